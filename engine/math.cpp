#include "platform/math.h"

#include <cmath>

#include "engine/lanes.h"

namespace eng {

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return kIdentity;
    const Lanes fl = Lanes{forward.x, forward.y, forward.z, 0} / len;  // one divide for three
    Vec3 f(fl[0], fl[1], fl[2]);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: pick any right axis.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat NLerp(const Quat& from, const Quat& to, float t) {
    t = Clamp01(t);
    const Lanes a = Load(from);
    Lanes b = Load(to);
    if (glm::dot(from, to) < 0) b = -b;
    const Lanes q = a + (b - a) * t;  // lanes x, y, z, w
    float len = std::sqrt(q[3] * q[3] + q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (len < 1e-9f) return kIdentity;
    return ToQuat(q / len);
}

Quat Euler(const Vec3& degrees) {
    // Most rotations (animation keys, authored turns) are about one axis: an axis at zero
    // is the identity, and leaving it out of the product gives the same quaternion.
    Vec3 r = glm::radians(degrees);
    Quat q = degrees.y != 0 ? glm::angleAxis(r.y, Vec3(0, 1, 0)) : kIdentity;
    if (degrees.x != 0) q = q * glm::angleAxis(r.x, Vec3(1, 0, 0));
    if (degrees.z != 0) q = q * glm::angleAxis(r.z, Vec3(0, 0, 1));
    return q;
}

Vec3 ToEuler(const Quat& q) {
    // Inverse of Euler() for the y * x * z order.
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

}  // namespace eng
