#pragma once
// The books of the economy: every fact the game raises (fish caught and sold, money
// earned, spent and given back, purchases, worker deliveries) summed up, for the whole run
// and for the game scene in play. The economy report and the invariant checker both read
// it; a second observer (the report's event list) hears every fact after it.
#include <cstdint>

#include "core/i_economy_watch.h"
#include "platform/world.h"

struct EconomyBook {
    std::int64_t fishCaught = 0;
    std::int64_t fishCaughtByPlayer = 0;
    std::int64_t fishSold = 0;
    std::int64_t fishDelivered = 0;  // thrown by worker boats toward their ports
    std::int64_t deliveries = 0;
    std::int64_t moneyEarned = 0;
    std::int64_t pileCollected = 0;
    std::int64_t moneySpent = 0;
    std::int64_t moneyReturned = 0;        // given back to the avatar's carried money
    std::int64_t moneyReturnedBanked = 0;  // of which the banked money got back too
    std::int64_t purchases = 0;
    std::int64_t purchasesPrice = 0;       // what the completed purchases cost
};

class EconomyLedger : public IEconomyWatch {
public:
    // Listens to `world`'s GameEvents until destroyed; `next` hears every fact after it.
    explicit EconomyLedger(eng::World& world, IEconomyWatch* next = nullptr);
    ~EconomyLedger() override;
    EconomyLedger(const EconomyLedger&) = delete;
    EconomyLedger& operator=(const EconomyLedger&) = delete;

    const EconomyBook& run() const { return run_; }
    // Since the game scene in play loaded its progress.
    const EconomyBook& scene() const { return scene_; }
    // A game scene's progress is loaded and its objects are there to be read.
    bool inGame() const { return inGame_; }
    // Rises at every game-scene load: what was read of the last one is gone.
    int sceneGeneration() const { return sceneGeneration_; }

    void GameLoaded() override;
    void GameLeft() override;
    void FishCaught(bool byPlayer) override;
    void FishSold(int count) override;
    void WorkerDelivered(std::string_view port, int count) override;
    void MoneyEarned(int amount) override;
    void PileCollected(int amount) override;
    void MoneySpent(int amount) override;
    void MoneyReturned(int amount, bool banked) override;
    void Purchased(std::string_view item, int level, int price) override;

private:
    template <class F>
    void Book(F&& add) {
        add(run_);
        add(scene_);
    }

    eng::World& world_;
    IEconomyWatch* next_;
    EconomyBook run_, scene_;
    bool inGame_ = false;
    int sceneGeneration_ = 0;
};
