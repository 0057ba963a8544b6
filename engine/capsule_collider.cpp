/*
 * Places a capsule collider in the world as a segment with a radius, from a local radius, height
 * and axis number plus the object's transform. Height is measured tip to tip, so the round caps
 * are part of it.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace eng {
namespace {
constexpr const char* kDirectionNames[] = {"X", "Y", "Z"};
const Vec3 kAxes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

void CapsuleCollider::Fields(eng::Fields& f) {
    Collider::Fields(f);
    f("radius", radius);
    f("height", height);
    f.Enum("direction", direction, kDirectionNames);
}

void CapsuleCollider::PlaceShape(const Transform& t, Shape& out, Bounds& bounds) const {
    // A direction outside 0..2 falls back to Y, which also keeps the array lookups below in range.
    int axis = direction >= 0 && direction <= 2 ? direction : 1;
    Vec3 scale = glm::abs(t.lossyScale());
    // The radius follows the larger of the two cross axes, the height its own axis.
    float r = std::fabs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float halfHeight = std::fabs(height) * scale[axis] * 0.5f;
    // A capsule no taller than its diameter becomes a sphere: half height 0.5 and radius 1 would
    // give -0.5, so the segment shrinks to a point.
    float halfSegment = std::max(0.0f, halfHeight - r);
    Vec3 along = glm::normalize(t.rotation() * kAxes[axis]);
    Vec3 c = WorldCenter(t);
    out.kind = ShapeKind::Capsule;
    out.capsule = CapsuleShape{c - along * halfSegment, c + along * halfSegment, r};
    bounds = BoundsOf(out.capsule);
}

float CapsuleCollider::LocalReach() const { return std::max(std::fabs(height) * 0.5f, std::fabs(radius)); }

float CapsuleCollider::ReachOf(const ShapeInputs& in) {
    return std::max(std::fabs(in.height) * 0.5f, std::fabs(in.radius));
}

void CapsuleCollider::ReadInputs(ShapeInputs& in) const {
    in.center = center;
    in.radius = radius;
    in.height = height;
    in.direction = direction;
}

}  // namespace eng
