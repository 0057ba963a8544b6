#pragma once
// Plays the game as a player would, through the joystick and the pointer only: each frame it
// reads the world (GameView), picks a goal (Planner), steers toward it (Steering) and taps
// the upgrade panel's buttons, writing the same input the front ends and input files write.
// It never changes game state itself. A game minute without progress makes it stuck: it
// then says where it is, what it was after and what it waited for.
#include <string>

#include "autopilot/game_view.h"
#include "autopilot/goal.h"
#include "autopilot/planner.h"
#include "autopilot/pointer_taps.h"
#include "autopilot/steering.h"
#include "autopilot/stuck_watch.h"

namespace eng {
class World;
}

class Autopilot {
public:
    // Sets this frame's joystick and pointer from what the world shows; call it before every
    // World::Step, where an input file would be fed.
    void Feed(eng::World& world);

    bool stuck() const { return stuck_; }
    // Where it stands, its goal and what it waited for; empty while not stuck.
    const std::string& stuckReport() const { return stuckReport_; }
    bool everythingBought() const { return everythingBought_; }
    const Bought& bought() const { return bought_; }

private:
    void Steer(double now);
    void UseBooth(double now);
    void StepOutWhenNothingHappens(double now);
    void NoteProgress(double now);
    void ReportStuck(double now);
    float DistanceToGoal() const;

    GameView view_;
    Planner planner_;
    Steering steering_;
    StuckWatch watch_;
    PointerTaps taps_;
    Goal goal_;
    Bought bought_;
    bool haveBought_ = false;  // the counts above have been read once
    bool tutorialDone_ = false;
    bool stuck_ = false;
    bool everythingBought_ = false;
    std::string stuckReport_;
    // A stand it has just bought at (or a booth it has just closed): the volume must be left
    // before entering it again counts.
    eng::Vec3 leaveFrom_{0, 0, 0};
    bool mustLeave_ = false;
    double lastStepOut_ = -1e9;
};
