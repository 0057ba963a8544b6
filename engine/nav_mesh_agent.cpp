#include <cmath>
#include <cstring>
#include <typeinfo>
#include <glm/gtc/quaternion.hpp>

#include "engine/navigation_service.h"
#include "platform/navigation.h"

namespace eng {
namespace {

// Moved by something else than the agent when the object is further than this from where
// the agent last put it.
constexpr float kMovedElsewhere = 1e-3f;

// Turns `from` toward `to` about the shortest arc by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(from, to)));
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

// Turns the object toward where it is heading, when it is moving.
void TurnToward(Transform& t, const Vec3& velocity, float maxDegrees) {
    const Vec3 flat(velocity.x, 0, velocity.z);
    if (SqrMagnitude(flat) < 1e-6f) return;
    t.SetRotation(RotateTowards(t.rotation(), LookRotation(flat), maxDegrees));
}

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

}  // namespace

// Asked of every moving body in every physics step, mostly of objects with no agent: a type
// compare finds the agent as GetComponent's cast would (nothing derives from NavMeshAgent).
bool IsDrivenByAgent(GameObject& object) {
    for (const auto& c : object.components()) {
        const Component& component = *c;
        if (!component.destroyed() && typeid(component) == typeid(NavMeshAgent))
            return component.isActiveAndEnabled();
    }
    return false;
}

Vec3 NavMeshAgent::velocity() const { return motion_.velocity(); }

NavAgentParams NavMeshAgent::params() const {
    NavAgentParams p;
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.isStopped = isStopped;
    return p;
}

bool NavMeshAgent::SetDestination(const Vec3& goal) {
    if (!isActiveAndEnabled() || !EnsurePlaced()) return false;
    return motion_.SetDestination(surface_->navMesh(), goal);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!isActiveAndEnabled() || !service_) return false;
    NavLocation nearest;
    NavMeshSurface* surface = service_->NearestSurface(agentTypeID, position, nearest);
    if (!surface || !motion_.Place(surface->navMesh(), position)) {
        Unbind();
        return false;
    }
    surface_ = surface;
    generation_ = surface->meshGeneration();
    ApplyToTransform(0);
    return true;
}

bool NavMeshAgent::EnsurePlaced() {
    if (!service_) return false;
    const bool sameType = surface_ && surface_->agentTypeID == agentTypeID;
    if (sameType && motion_.placed() && generation_ == surface_->meshGeneration()) return true;
    const Vec3 feet = transform().position() - Vec3(0, baseOffset, 0);
    if (sameType && motion_.placed() && surface_->hasNavMesh()) {
        // The mesh was rebuilt: stand where we stood on the new one and plan the same trip.
        const Vec3 at = motion_.location().position;
        const Vec3 velocity = motion_.velocity();
        const bool hadPath = motion_.hasPath();
        const Vec3 goal = motion_.destination();
        generation_ = surface_->meshGeneration();
        if (!motion_.Place(surface_->navMesh(), at)) return false;
        motion_.SetVelocity(velocity);
        if (hadPath) motion_.SetDestination(surface_->navMesh(), goal);
        return true;
    }
    NavLocation nearest;
    NavMeshSurface* surface = service_->NearestSurface(agentTypeID, feet, nearest);
    // A velocity set before the first placement (this frame's joystick) still moves the agent.
    const Vec3 velocity = motion_.velocity();
    if (!surface || !motion_.Place(surface->navMesh(), feet)) {
        Unbind();
        return false;
    }
    motion_.SetVelocity(velocity);
    surface_ = surface;
    generation_ = surface->meshGeneration();
    hasWritten_ = false;
    return true;
}

void NavMeshAgent::Unbind() {
    surface_ = nullptr;
    generation_ = -1;
    hasWritten_ = false;
    motion_.Unplace();
}

void NavMeshAgent::Simulate(float dt) {
    if (!EnsurePlaced()) return;
    const NavMesh& mesh = surface_->navMesh();
    if (hasWritten_ && glm::length(transform().position() - written_) > kMovedElsewhere) {
        // Moved by game code: continue from the new place, same trip.
        const Vec3 velocity = motion_.velocity();
        const bool hadPath = motion_.hasPath();
        const Vec3 goal = motion_.destination();
        if (!motion_.Place(mesh, transform().position() - Vec3(0, baseOffset, 0))) return;
        motion_.SetVelocity(velocity);
        if (hadPath) motion_.SetDestination(mesh, goal);
    }
    motion_.Step(mesh, params(), dt);
}

void NavMeshAgent::ApplyToTransform(float dt) {
    if (!surface_ || !motion_.placed()) return;
    // Turned first: neither write changes what the other sets, and the place read back below
    // then works the object's world matrix out once for both.
    if (updateRotation && dt > 0) TurnToward(transform(), motion_.velocity(), angularSpeed * dt);
    const Vec3 target = motion_.location().position + Vec3(0, baseOffset, 0);
    if (!hasWritten_ || !SameBits(target, writtenTarget_) || transform().worldVersion() != writtenVersion_) {
        transform().SetPosition(target);
        written_ = transform().position();
        writtenTarget_ = target;
        writtenVersion_ = transform().worldVersion();
        hasWritten_ = true;
    }
}


void NavMeshAgent::OnEnable() {
    service_ = &world().Service<NavigationService>();
    service_->AddAgent(*this);
    // Back onto the nearest mesh point in the next navigation step (or the first query), so
    // fields set right after AddComponent (the agent type) are honoured.
    Unbind();
}

void NavMeshAgent::OnDisable() {
    if (service_) service_->RemoveAgent(*this);
    service_ = nullptr;
    Unbind();
}

void NavMeshAgent::Fields(eng::Fields& f) {
    f("agentTypeID", agentTypeID);
    f("speed", speed);
    f("acceleration", acceleration);
    f("angularSpeed", angularSpeed);
    f("stoppingDistance", stoppingDistance);
    f("baseOffset", baseOffset);
    f("avoidancePriority", avoidancePriority);
    f("radius", radius);
    f("height", height);
    f("updateRotation", updateRotation);
}

void NavMeshAgent::Operations(eng::Operations<NavMeshAgent>& ops) {
    ops("ResetPath", &NavMeshAgent::ResetPath);
    ops.Custom("Stop", [](NavMeshAgent& a, const OpArg&) { a.isStopped = true; });
    ops.Custom("Resume", [](NavMeshAgent& a, const OpArg&) { a.isStopped = false; });
}

}  // namespace eng
