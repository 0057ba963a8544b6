#include "autopilot/steering.h"

#include <cmath>
#include <cstring>

namespace {

// How far from a point its nearest mesh point is searched before searching everywhere.
const eng::Vec3 kNearSearch{3, 6, 3};
// A path that ends this far from the goal does not get there.
constexpr float kReachSlack = 2.5f;

eng::Vec2 FlatDirection(eng::Vec3 from, eng::Vec3 to) {
    eng::Vec2 d(to.x - from.x, to.z - from.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 1e-4f ? d / length : eng::Vec2(0, 0);
}

bool Locate(const eng::NavMesh& mesh, eng::Vec3 point, eng::NavLocation& out) {
    return mesh.FindNearest(point, kNearSearch, out) || mesh.FindNearestAnywhere(point, out);
}

}  // namespace

float FlatDistance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

void Steering::Reset() {
    nextPlan_ = -1;
    stillSince_ = -1;
    sidestepUntil_ = -1;
    corners_.count = 0;
    corner_ = 0;
}

eng::Vec2 Steering::Toward(const eng::NavMesh* mesh, eng::Vec3 from, eng::Vec3 goal, double now) {
    if (now >= nextPlan_ || FlatDistance(goal, goal_) > 0.5f) {
        Plan(mesh, from, goal);
        nextPlan_ = now + kReplanPeriod;
    }
    while (corner_ < corners_.count && FlatDistance(from, corners_.points[corner_]) < kCornerReached) ++corner_;
    // Past the last corner, straight at the goal itself: a stand's volume may stick out past
    // the mesh's edge.
    const eng::Vec3 target = corner_ < corners_.count ? corners_.points[corner_] : goal;
    return Unblock(from, FlatDirection(from, target), now);
}

eng::Vec2 Steering::Unblock(eng::Vec3 from, eng::Vec2 stick, double now) {
    if (now < sidestepUntil_) return sidestep_;
    if (FlatDistance(from, lastFrom_) > 0.05f) {
        lastFrom_ = from;
        stillSince_ = now;
        return stick;
    }
    if (now - stillSince_ < kBlockedAfter) return stick;
    sidestep_ = glm::normalize(eng::Vec2(-stick.y, stick.x) * side_ - stick * 0.5f);
    side_ = -side_;
    sidestepUntil_ = now + kSidestepTime;
    stillSince_ = sidestepUntil_;
    nextPlan_ = sidestepUntil_;  // plan afresh from wherever the step ends
    return sidestep_;
}

bool Steering::LocateGoal(const eng::NavMesh& mesh, eng::Vec3 goal, eng::NavLocation& out) {
    // The very same bits: a search box around -0 and +0 is the same, but nothing is assumed.
    if (goalMesh_ != mesh.buildId() || std::memcmp(&goalPoint_, &goal, sizeof goal) != 0) {
        goalLocation_ = eng::NavLocation{};
        goalLocated_ = Locate(mesh, goal, goalLocation_);
        goalMesh_ = mesh.buildId();
        goalPoint_ = goal;
    }
    out = goalLocation_;
    return goalLocated_;
}

void Steering::Plan(const eng::NavMesh* mesh, eng::Vec3 from, eng::Vec3 goal) {
    goal_ = goal;
    corners_.count = 0;
    corner_ = 0;
    remaining_ = FlatDistance(from, goal);
    reachable_ = true;
    if (!mesh || mesh->empty()) return;
    eng::NavLocation start, end;
    if (!Locate(*mesh, from, start) || !LocateGoal(*mesh, goal, end)) return;
    if (!mesh->FindPath(start, end, path_) || !mesh->FindCorners(start.position, path_, corners_)) {
        corners_.count = 0;
        reachable_ = false;
        return;
    }
    const eng::Vec3 last = corners_.count > 0 ? corners_.points[corners_.count - 1] : start.position;
    remaining_ = corners_.Length(from) + FlatDistance(last, goal);
    reachable_ = path_.complete && FlatDistance(path_.end, goal) < kReachSlack;
}
