#pragma once
// Chooses the autopilot's goal from what the game shows: the tutorial's stage while it runs,
// then the loop a player plays: fish until the carried load is full, sail in, sell, collect
// the pile, take the fish the worker boats left on their berths, and buy the best purchase
// the money carried pays for.
#include "autopilot/goal.h"

class FishPart;
class GameView;

class Planner {
public:
    Goal Choose(const GameView& view, double now);

private:
    Goal Ashore(const GameView& view, const Purchase& best) const;
    Goal Afloat(const GameView& view, double now);
    Goal Board(const GameView& view) const;
    Goal DockIn(const GameView& view) const;
    Goal Fish(const GameView& view, FishPart& school) const;
    Goal Booth(const GameView& view, const Purchase& purchase) const;
    // The school it fishes at: the one it chose until it has had no fish to catch for a few
    // seconds (a cast may still bring one back) or brought nothing for a while, then the
    // nearest with fish to catch outside the octopus's water.
    FishPart* ChooseSchool(const GameView& view, double now);
    FishPart* NearestSchool(const GameView& view, const FishPart* except) const;

    FishPart* school_ = nullptr;
    double schoolEmptySince_ = -1;
    int lastCarried_ = -1;   // the load when it last changed, and when
    double lastCatch_ = 0;
};

// Money the avatar can pay a stand with: the carried money, never more than the banked money.
int SpendableMoney(const GameView& view);
