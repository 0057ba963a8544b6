#include <glm/gtc/quaternion.hpp>

#include "platform/physics.h"

namespace eng {

void BoxCollider::Fields(eng::Fields& f) {
    Collider::Fields(f);
    f("size", size);
}

Shape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    Quat rotation = t.rotation();
    BoxShape box;
    box.center = WorldCenter();
    box.halfSize = glm::abs(size) * glm::abs(t.lossyScale()) * 0.5f;
    box.axis[0] = glm::normalize(rotation * Vec3(1, 0, 0));
    box.axis[1] = glm::normalize(rotation * Vec3(0, 1, 0));
    box.axis[2] = glm::normalize(rotation * Vec3(0, 0, 1));
    return Shape::Of(box);
}

float BoxCollider::LocalReach() const { return glm::length(size) * 0.5f; }

Collider::ShapeInputs BoxCollider::Inputs() const {
    ShapeInputs in;
    in.center = center;
    in.size = size;
    return in;
}

}  // namespace eng
