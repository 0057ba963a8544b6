// The minimal rigid body: velocity and gravity integrated by the physics world.
#include "engine/physics_world.h"
#include "platform/physics.h"
#include "platform/registry.h"

namespace eng {
namespace {

bool HasEnabledNavMeshAgent(GameObject& object) {
    // Matches the agent by its registered type name, so renaming that registration would silently
    // end the match. Disabled agents do not count.
    for (const auto& c : object.components())
        if (c->enabled() && c->type().name == "NavMeshAgent") return true;
    return false;
}

Rigidbody::DrivenCheck g_drivenCheck = &HasEnabledNavMeshAgent;

}  // namespace

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::Fields(eng::Fields& f) {
    f("velocity", velocity);
    f("useGravity", useGravity);
    f("isKinematic", isKinematic);
}

void Rigidbody::OnEnable() {
    // A set physics_ means the body is already registered, so it is not entered twice.
    if (!physics_) world().Service<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

// Null restores the default check, so g_drivenCheck is never null and IsDriven can call it
// untested.
void Rigidbody::SetDrivenCheck(DrivenCheck check) { g_drivenCheck = check ? check : &HasEnabledNavMeshAgent; }

bool Rigidbody::IsDriven(GameObject& object) { return g_drivenCheck(object); }

}  // namespace eng
