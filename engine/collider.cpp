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

const Shape& Collider::CurrentShape() const {
    const ShapeInputs inputs = Inputs();
    const std::uint64_t version = transform().worldVersion();
    if (shapeKept_ && version == keptVersion_ && inputs == keptInputs_) return keptShape_;
    keptShape_ = WorldShape();  // reads the transform, which keeps its version
    keptBounds_ = BoundsOf(keptShape_);
    keptVersion_ = transform().worldVersion();
    keptInputs_ = inputs;
    shapeKept_ = true;
    return keptShape_;
}

void Collider::OnEnable() {
    if (!physics_) world().Service<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace eng
