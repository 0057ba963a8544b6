#pragma once
// World-space collider shapes and their bounds: what a collider is, where it is now.
#include <cstdint>

#include "platform/math.h"

namespace eng {

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& other) const;  // touching counts
};

struct SphereShape {
    Vec3 center{0, 0, 0};
    float radius = 0;
};

// The segment a..b swept by `radius`; a == b makes a sphere.
struct CapsuleShape {
    Vec3 a{0, 0, 0};
    Vec3 b{0, 0, 0};
    float radius = 0;
};

// Oriented box: unit axes and the half size along each.
struct BoxShape {
    Vec3 center{0, 0, 0};
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 halfSize{0.5f, 0.5f, 0.5f};
};

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box };

// One world-space collider shape; only the member named by `kind` is meaningful.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    SphereShape sphere;
    CapsuleShape capsule;
    BoxShape box;

    static Shape Of(const SphereShape& s);
    static Shape Of(const CapsuleShape& c);
    static Shape Of(const BoxShape& b);
};

// Each kind's bounds, inline: every moved collider's are worked out in the physics step.
inline Bounds BoundsOf(const SphereShape& s) {
    Vec3 r(s.radius);
    return {s.center - r, s.center + r};
}
inline Bounds BoundsOf(const CapsuleShape& c) {
    Vec3 r(c.radius);
    return {glm::min(c.a, c.b) - r, glm::max(c.a, c.b) + r};
}
inline Bounds BoundsOf(const BoxShape& b) {
    Vec3 e = glm::abs(b.axis[0]) * b.halfSize.x + glm::abs(b.axis[1]) * b.halfSize.y + glm::abs(b.axis[2]) * b.halfSize.z;
    return {b.center - e, b.center + e};
}
Bounds BoundsOf(const Shape& shape);

}  // namespace eng
