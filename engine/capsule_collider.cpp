#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace eng {
namespace {
constexpr const char* kDirectionNames[] = {"X", "Y", "Z"};
}

void CapsuleCollider::Fields(eng::Fields& f) {
    Collider::Fields(f);
    f("radius", radius);
    f("height", height);
    f.Enum("direction", direction, kDirectionNames);
}

Shape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    int axis = direction >= 0 && direction <= 2 ? direction : 1;
    Vec3 scale = glm::abs(t.lossyScale());
    // The radius follows the larger of the two cross axes, the height its own axis.
    float r = std::fabs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float halfHeight = std::fabs(height) * scale[axis] * 0.5f;
    float halfSegment = std::max(0.0f, halfHeight - r);
    Vec3 local(0);
    local[axis] = 1;
    Vec3 along = glm::normalize(t.rotation() * local);
    Vec3 c = WorldCenter();
    return Shape::Of(CapsuleShape{c - along * halfSegment, c + along * halfSegment, r});
}

float CapsuleCollider::LocalReach() const { return std::max(std::fabs(height) * 0.5f, std::fabs(radius)); }

Collider::ShapeInputs CapsuleCollider::Inputs() const {
    ShapeInputs in;
    in.center = center;
    in.radius = radius;
    in.height = height;
    in.direction = direction;
    return in;
}

}  // namespace eng
