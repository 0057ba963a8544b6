#pragma once
// Notices when the autopilot makes no progress: no fish caught, sold, money collected or
// purchase made, and no step closer to its goal, for a game minute.
#include "autopilot/purchase.h"

struct ProgressFacts {
    int carriedFish = 0;  // the avatar's load, the boat's deck included
    int soldFish = 0;
    int bankedMoney = 0;
    int bought = 0;
};

class StuckWatch {
public:
    static constexpr double kStuckAfter = 60;   // game seconds without progress
    static constexpr float kApproachStep = 0.5f;  // metres closer to the goal that count

    // A new goal: its distance is measured afresh (choosing one is not progress by itself).
    void NewGoal(float distance);
    void Observe(double now, const ProgressFacts& facts, float distanceToGoal);
    bool stuck(double now) const { return started_ && now - lastProgress_ >= kStuckAfter; }
    double lastProgress() const { return lastProgress_; }

private:
    ProgressFacts last_;
    float closest_ = 0;
    double lastProgress_ = 0;
    bool started_ = false;
};
