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

Vec3 Collider::WorldCenter(const Transform& t) const {
    // Most colliders sit at their object's origin: skip building the matrix for them.
    if (center == Vec3(0, 0, 0)) return t.position();
    return t.TransformPoint(center);
}

Shape Collider::WorldShape() const {
    Shape shape;
    Bounds bounds;
    PlaceShape(transform(), shape, bounds);
    return shape;
}

const Shape& Collider::CurrentShape() const {
    const Transform& t = transform();
    const std::uint64_t version = t.worldVersion();
    if (shapeKept_ && version == keptVersion_ && InputsAre(keptInputs_)) return keptShape_;
    // A moved transform needs a new shape whatever the fields say: only record them then.
    PlaceShape(t, keptShape_, keptBounds_);  // reads the transform, which keeps its version
    keptVersion_ = t.worldVersion();
    ReadInputs(keptInputs_);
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
