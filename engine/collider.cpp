// What every collider shape shares: registration with the physics world while it is
// enabled on an active object, and the trigger / centre fields.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics_broad_phase.h"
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

void Collider::TakeInputs() const {
    keptTransform_ = &transform();
    ReadInputs(keptInputs_);
    const ShapeInputs& in = keptInputs_;
    const bool finite = FiniteBounds({in.center, in.size}) && std::isfinite(in.radius) && std::isfinite(in.height);
    keptReach_ = !finite                        ? std::numeric_limits<float>::quiet_NaN()
                 : kind_ == ShapeKind::Sphere  ? SphereCollider::ReachOf(in)
                 : kind_ == ShapeKind::Capsule ? CapsuleCollider::ReachOf(in)
                                               : BoxCollider::ReachOf(in);
    shapeVersion_ = kNoVersion;
    reachVersion_ = kNoVersion;
}

void Collider::MakeShapeAnew() const {
    if (!keptTransform_ || !InputsHold()) TakeInputs();
    const Transform& t = *keptTransform_;
    PlaceShape(t, keptShape_, keptBounds_);  // reads the transform, which keeps its version
    shapeVersion_ = t.worldVersion();
    ++boxesWorkedOut_;
}

namespace {
// The exact bounds round each coordinate a few times, by a few units in the last place of
// the reach and of the centre at most: the reach box stands off by a far larger share. A
// rotation of any length turns a unit axis into a vector that is either 0 or no shorter than
// about 1e-8, which normalises to unit length within rounding (or to NaN); a box's corner
// is bounded by the sum of its half edges whatever the axes. So the reach box needs no
// rotation.
constexpr float kReachSlack = 1.0f / 4096;
constexpr float kReachFloor = 1e-30f;  // for what underflow loses
}  // namespace

void Collider::MakeReachAnew() const {
    if (!keptTransform_ || !InputsHold()) TakeInputs();
    const Transform& t = *keptTransform_;
    const Vec3 scale = t.lossyScale();
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y), sz = std::fabs(scale.z);
    // 0 * the sum is NaN when a scale is not finite, which max would pass over.
    const float largest = std::max(std::max(sx, sy), sz) + 0.0f * (sx + sy + sz);
    const float reach = keptReach_ * largest;
    const Vec3 c = WorldCenter(t);
    const Vec3 margin = Vec3(reach + reach * kReachSlack + kReachFloor) +
                        Vec3(std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)) * kReachSlack;
    const Bounds box{c - margin, c + margin};
    // Past the finite the bound proves nothing: then the exact bounds themselves, which the
    // broad phase leaves out the same way when they are not finite.
    if (FiniteBounds(box)) {
        reachBounds_ = box;
    } else {
        CurrentShape();
        reachBounds_ = keptBounds_;
    }
    reachVersion_ = t.worldVersion();
    ++boxesWorkedOut_;
}

void Collider::OnEnable() {
    if (!physics_) world().Service<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace eng
