#include <algorithm>
#include <cmath>

#include "platform/navigation.h"

namespace eng {
namespace {

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }

}  // namespace

bool NavAgentMotion::Place(const NavMesh& mesh, const Vec3& position) {
    ResetPath();
    NavLocation at;
    if (!mesh.FindNearestAnywhere(position, at)) {
        location_ = {};
        return false;
    }
    location_ = at;
    return true;
}

void NavAgentMotion::Unplace() {
    ResetPath();
    location_ = {};
}

namespace {

bool Same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const NavLocation& a, const NavLocation& b) { return a.poly == b.poly && Same(a.position, b.position); }

bool SamePath(const NavPath& a, const NavPath& b) {
    return a.polyCount == b.polyCount && a.complete == b.complete && a.truncated == b.truncated && Same(a.end, b.end) &&
           std::equal(a.polys.begin(), a.polys.begin() + a.polyCount, b.polys.begin());
}

}  // namespace

bool NavAgentMotion::SetDestination(const NavMesh& mesh, const Vec3& goal) {
    if (!placed()) return false;
    const std::uint64_t meshId = mesh.buildId();
    if (plan_.mesh == meshId && meshId != 0 && Same(plan_.from, location_) && Same(plan_.goal, goal)) {
        // The same trip from the same place: the plan it made then.
        path_ = plan_.path;
        corners_ = plan_.corners;
        remaining_ = plan_.remaining;
        measured_ = plan_.measured;
        measuredMesh_ = meshId;
        destination_ = goal;
        hasPath_ = true;
        arrived_ = false;
        return true;
    }
    if (goalMesh_ != meshId || meshId == 0 || !Same(goal_, goal)) {
        goalMesh_ = 0;
        if (!mesh.FindNearestAnywhere(goal, goalOnMesh_)) {
            ResetPath();
            return false;
        }
        goalMesh_ = meshId;
        goal_ = goal;
    }
    // A boat under way mostly gets back the corridor it is on; its corners from here are
    // then the ones it measured after its last step.
    const bool measuredHere = measured_ && measuredMesh_ == meshId;
    if (!mesh.FindPath(location_, goalOnMesh_, plan_.path)) {
        ResetPath();
        return false;
    }
    if (!measuredHere || !SamePath(plan_.path, path_)) {
        Moved();
        path_ = plan_.path;
    }
    destination_ = goal;
    hasPath_ = true;
    arrived_ = false;
    if (!MeasureRemaining(mesh)) remaining_ = glm::length(path_.end - location_.position);
    plan_.mesh = meshId;
    plan_.from = location_;
    plan_.goal = goal;
    plan_.path = path_;
    plan_.corners = corners_;
    plan_.remaining = remaining_;
    plan_.measured = measured_;
    return true;
}

void NavAgentMotion::ResetPath() {
    Moved();
    plan_.mesh = 0;
    path_.Clear();
    corners_.count = 0;
    hasPath_ = false;
    arrived_ = false;
    remaining_ = 0;
    velocity_ = Vec3(0);
}

void NavAgentMotion::Step(const NavMesh& mesh, const NavAgentParams& params, float dt) {
    if (!placed() || dt <= 0 || !mesh.Contains(location_.poly)) return;
    if (params.isStopped) {
        velocity_ = Vec3(0);
        return;
    }
    if (hasPath_) {
        FollowPath(mesh, params, dt);
        return;
    }
    if (SqrMagnitude(velocity_) > 0) {
        Moved();
        location_ = mesh.MoveAlongSurface(location_, location_.position + velocity_ * dt);
    }
}

void NavAgentMotion::Push(const NavMesh& mesh, const Vec3& offset) {
    if (!placed() || !mesh.Contains(location_.poly)) return;
    Moved();
    location_ = mesh.MoveAlongSurface(location_, location_.position + Flat(offset), hasPath_ ? &path_ : nullptr);
}

bool NavAgentMotion::MeasureRemaining(const NavMesh& mesh) {
    if (measured_ && measuredMesh_ == mesh.buildId()) return true;  // nothing moved since
    measured_ = false;
    if (path_.empty() || path_.polys[0] != location_.poly) return false;
    // After stepping over a tile corner the corridor may bend back on itself; in plain sight
    // of a near end, the straight line is the way.
    if (path_.polyCount > 1 && glm::length(path_.end - location_.position) < kShortcutRange)
        mesh.ShortcutCorridor(location_, path_.end, path_);
    if (!mesh.FindCorners(location_.position, path_, corners_, portals_)) return false;
    remaining_ = corners_.Length(location_.position);
    if (!corners_.reachesEnd && corners_.count > 0)
        remaining_ += glm::length(path_.end - corners_.points[corners_.count - 1]);
    // Measuring again from here would give the same: the shortcut is to the corridor's own end,
    // so a second look finds the same line and leaves the corridor as the first one did.
    measured_ = true;
    measuredMesh_ = mesh.buildId();
    return true;
}

void NavAgentMotion::Arrive() {
    arrived_ = true;
    velocity_ = Vec3(0);
}

void NavAgentMotion::FollowPath(const NavMesh& mesh, const NavAgentParams& p, float dt) {
    // Off the corridor, or near the end of a corridor that was cut short: plan again.
    const float arriveAt = std::max(0.0f, p.stoppingDistance) + kArriveEpsilon;
    bool measured = MeasureRemaining(mesh);
    if (!measured || (path_.truncated && remaining_ <= arriveAt + kResumeDistance)) {
        const Vec3 velocity = velocity_;
        if (!SetDestination(mesh, destination_)) return;  // no way on: the path is dropped, the agent halts
        velocity_ = velocity;
    }
    if (arrived_ && remaining_ <= arriveAt + kResumeDistance) {
        velocity_ = Vec3(0);
        return;
    }
    arrived_ = false;
    if (remaining_ <= arriveAt) {
        Arrive();
        return;
    }

    // Steer at the first corner that is not underfoot, braking to stop at the end.
    Vec3 toCorner(0);
    for (int i = 0; i < corners_.count; ++i) {
        toCorner = Flat(corners_.points[i] - location_.position);
        if (SqrMagnitude(toCorner) > 1e-8f) break;
    }
    const float cornerDistance = glm::length(toCorner);
    const float room = remaining_ - std::max(0.0f, p.stoppingDistance);
    float desiredSpeed = std::max(0.0f, p.speed);
    if (p.acceleration > 0) {
        // The fastest speed v from which, after this frame's step of v·dt, it can still stop in
        // the room left: v² = 2a(room - v·dt).
        const float a = p.acceleration, adt = p.acceleration * dt;
        desiredSpeed = std::min(desiredSpeed, std::sqrt(adt * adt + 2.0f * a * room) - adt);
    }
    const Vec3 desired = cornerDistance > 0 ? toCorner / cornerDistance * desiredSpeed : Vec3(0);
    velocity_ = p.acceleration > 0 ? MoveTowards(velocity_, desired, p.acceleration * dt) : desired;

    Vec3 step = velocity_ * dt;
    const float stepLength = glm::length(step);
    if (stepLength > room) step *= room / stepLength;  // never overshoot the stop
    Moved();
    location_ = mesh.MoveAlongSurface(location_, location_.position + step, &path_);
    if (MeasureRemaining(mesh) && remaining_ <= arriveAt) Arrive();
}

}  // namespace eng
