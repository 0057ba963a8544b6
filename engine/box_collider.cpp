/*
 * Places a box collider in the world as a centre, three unit axes and half edges, together with
 * the bounds around them. The reach functions use only the local size, so neither rotation nor
 * scale enters them.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics.h"

namespace eng {

void BoxCollider::Fields(eng::Fields& f) {
    Collider::Fields(f);
    f("size", size);
}

void BoxCollider::PlaceShape(const Transform& t, Shape& out, Bounds& bounds) const {
    Quat rotation = t.rotation();
    out.kind = ShapeKind::Box;
    BoxShape& box = out.box;
    box.center = WorldCenter(t);
    // The absolute values keep mirrored objects valid: size (2, 1, 1) under scale (-3, 1, 1) gives
    // half edges (3, 0.5, 0.5).
    box.halfSize = glm::abs(size) * glm::abs(t.lossyScale()) * 0.5f;
    box.axis[0] = glm::normalize(rotation * Vec3(1, 0, 0));
    box.axis[1] = glm::normalize(rotation * Vec3(0, 1, 0));
    box.axis[2] = glm::normalize(rotation * Vec3(0, 0, 1));
    bounds = BoundsOf(box);
}

float BoxCollider::LocalReach() const { return glm::length(size) * 0.5f; }

// The half diagonal, as the sum of the half edges: glm::length underflows on tiny sizes.
float BoxCollider::ReachOf(const ShapeInputs& in) {
    return (std::fabs(in.size.x) + std::fabs(in.size.y) + std::fabs(in.size.z)) * 0.5f;
}

void BoxCollider::ReadInputs(ShapeInputs& in) const {
    in.center = center;
    in.size = size;
}

}  // namespace eng
