#pragma once
// What the economy does, as facts one observer hears: the economy report and the
// invariant checker build their books from it. The game raises each fact where it
// happens, through its world's GameEvents; nothing in the game listens.
#include <string_view>

class IEconomyWatch {
public:
    virtual ~IEconomyWatch() = default;
    // The game scene handed out the loaded progress: its economy is in play from here.
    virtual void GameLoaded() = 0;
    // The game scene is going away: nothing of it may be read any more.
    virtual void GameLeft() = 0;
    // A fisherman landed a fish: the player's counts it in the avatar's storage, a
    // worker in its boat's hold.
    virtual void FishCaught(bool byPlayer) = 0;
    // The fish market paid for `count` fish (one fish token landed).
    virtual void FishSold(int count) = 0;
    // A worker boat threw `count` fish toward its port `port`.
    virtual void WorkerDelivered(std::string_view port, int count) = 0;
    // Banked and carried money rose by `amount` (the market's pile, a chest).
    virtual void MoneyEarned(int amount) = 0;
    // The market's pile was collected: `amount` of its coins became money.
    virtual void PileCollected(int amount) = 0;
    // Banked money fell by `amount`: a stand was paid.
    virtual void MoneySpent(int amount) = 0;
    // A stand gave `amount` back to the avatar; `banked` when it had been taken from the
    // banked money too.
    virtual void MoneyReturned(int amount, bool banked) = 0;
    // Something was bought outright: `item` at `level` (the level it reaches) for `price`.
    virtual void Purchased(std::string_view item, int level, int price) = 0;
};
