// What every collider shape shares: registration with the physics world while it is
// enabled on an active object, and the trigger / centre fields.
#include "engine/physics_world.h"
#include "platform/physics.h"

namespace eng {

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::Fields(eng::Fields& f) {
    f("isTrigger", isTrigger);
    f("center", center);
}

Vec3 Collider::WorldCenter() const {
    // Most colliders sit at their object's origin: skip building the matrix for them.
    if (center == Vec3(0, 0, 0)) return transform().position();
    return transform().TransformPoint(center);
}

void Collider::OnEnable() {
    if (!physics_) world().Service<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace eng
