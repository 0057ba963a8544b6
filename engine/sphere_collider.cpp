#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace eng {

void SphereCollider::Fields(eng::Fields& f) {
    Collider::Fields(f);
    f("radius", radius);
}

Shape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    Vec3 scale = glm::abs(t.lossyScale());
    // Under uneven scale the sphere stays a sphere, sized by the largest axis.
    float largest = std::max({scale.x, scale.y, scale.z});
    return Shape::Of(SphereShape{WorldCenter(), std::fabs(radius) * largest});
}

float SphereCollider::LocalReach() const { return std::fabs(radius); }

Collider::ShapeInputs SphereCollider::Inputs() const {
    ShapeInputs in;
    in.center = center;
    in.radius = radius;
    return in;
}

}  // namespace eng
