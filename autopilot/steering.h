#pragma once
// Turns "go to this point" into a joystick deflection: along the string-pulled path over a
// navigation mesh when there is one, in a straight line otherwise. The path is planned again
// a few times a second (the avatar's and the boat's meshes change as docks are built), and
// steering between plans only walks the corners, so a frame costs next to nothing.
#include <cstdint>

#include "platform/math.h"
#include "platform/navigation.h"

class Steering {
public:
    static constexpr double kReplanPeriod = 0.25;  // game seconds between two plans
    static constexpr float kCornerReached = 0.4f;  // metres: on to the next corner
    static constexpr double kBlockedAfter = 0.75;  // game seconds pushing without moving
    static constexpr double kSidestepTime = 0.6;   // game seconds of a sidestep

    // Forgets the plan: the next call plans from scratch.
    void Reset();
    // The stick for this frame from `from` toward `goal` over `mesh` (nullptr: straight).
    eng::Vec2 Toward(const eng::NavMesh* mesh, eng::Vec3 from, eng::Vec3 goal, double now);

    // From the last plan: how far the goal is along the path, and whether the path gets there
    // (false: the goal lies off the mesh or cut off from the start; the path ends nearest it).
    float remaining() const { return remaining_; }
    bool reachable() const { return reachable_; }

private:
    void Plan(const eng::NavMesh* mesh, eng::Vec3 from, eng::Vec3 goal);
    // The goal's nearest mesh point; the goal stands still between most plans, so the last
    // answer is kept for the same point on the same build of the mesh.
    bool LocateGoal(const eng::NavMesh& mesh, eng::Vec3 goal, eng::NavLocation& out);
    // Pushing against something the mesh does not show (a boat at its berth, an edge the
    // agent slid into): a short step to one side, then the other side the next time.
    eng::Vec2 Unblock(eng::Vec3 from, eng::Vec2 stick, double now);

    eng::Vec3 lastFrom_{0, 0, 0};
    double stillSince_ = -1;
    double sidestepUntil_ = -1;
    eng::Vec2 sidestep_{0, 0};
    float side_ = 1;

    eng::NavPath path_;
    eng::NavCorners corners_;
    int corner_ = 0;
    double nextPlan_ = -1;
    eng::Vec3 goal_{0, 0, 0};
    float remaining_ = 0;
    bool reachable_ = true;

    std::uint64_t goalMesh_ = 0;  // the build the kept goal location is on; 0: none kept
    eng::Vec3 goalPoint_{0, 0, 0};
    eng::NavLocation goalLocation_;
    bool goalLocated_ = false;
};

// The horizontal distance between two points.
float FlatDistance(eng::Vec3 a, eng::Vec3 b);
