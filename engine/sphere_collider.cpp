/*
 * Turns an authored centre and radius into the world-space sphere and its bounds, with the radius
 * made non-negative wherever a size is worked out from it.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace eng {

void SphereCollider::Fields(eng::Fields& f) {
    Collider::Fields(f);
    f("radius", radius);
}

void SphereCollider::PlaceShape(const Transform& t, Shape& out, Bounds& bounds) const {
    Vec3 scale = glm::abs(t.lossyScale());
    // Under uneven scale the sphere stays a sphere, sized by the largest axis.
    float largest = std::max({scale.x, scale.y, scale.z});
    out.kind = ShapeKind::Sphere;
    // A negative radius or mirrored axis still gives a positive size: radius -0.5 under scale (1,
    // -3, 2) becomes 0.5 * 3 = 1.5.
    out.sphere = SphereShape{WorldCenter(t), std::fabs(radius) * largest};
    bounds = BoundsOf(out.sphere);
}

float SphereCollider::LocalReach() const { return std::fabs(radius); }

float SphereCollider::ReachOf(const ShapeInputs& in) { return std::fabs(in.radius); }

void SphereCollider::ReadInputs(ShapeInputs& in) const {
    in.center = center;
    in.radius = radius;
}

}  // namespace eng
