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

void Collider::MakeShapeAnew() const {
    // A moved transform needs a new shape whatever the fields say: only record them then.
    const Transform& t = transform();
    PlaceShape(t, keptShape_, keptBounds_);  // reads the transform, which keeps its version
    keptVersion_ = t.worldVersion();
    ReadInputs(keptInputs_);
    keptTransform_ = &t;
    ++shapesWorkedOut_;
}

void Collider::OnEnable() {
    if (!physics_) world().Service<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace eng
