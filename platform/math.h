#pragma once
// Vectors, rotations and colours with the game's conventions: y up, left-handed
// (x right, z forward), Euler angles in degrees applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color Black(float alpha = 1) { return {0, 0, 0, alpha}; }
};

inline Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vec3& v) { return glm::length(v); }

// Moves `current` toward `target` by at most `maxDelta`; never overshoots.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up);
Quat LookRotation(const Vec3& forward);  // up is (0, 1, 0)

// Component-wise lerp of the quaternions the short way, then normalised; t clamped to 0..1.
Quat NLerp(const Quat& from, const Quat& to, float t);

// NLerp(from, LookRotation(forward), t) in one call: a swimmer's or walker's turn toward its way.
// `from` comes by value, in registers (it is mostly a rotation just read).
Quat TurnToward(Quat from, const Vec3& forward, float t);

// LookRotation for a level `forward` (y == 0, up +y): a turn about the vertical, worked out from
// the half angle in two square roots side by side instead of a basis turned into a quaternion.
// Within a few units in the last place of LookRotation's value, in the same hemisphere; any
// other forward gets LookRotation itself, to the bit.
Quat LevelLookRotation(const Vec3& forward);
// TurnToward with LevelLookRotation's look: for a school's fish, which always swim level. The
// forward comes by value, in registers: it is mostly a difference just worked out.
Quat LevelTurnToward(const Quat& from, Vec3 forward, float t);

// Euler angles in degrees, applied z, then x, then y.
Quat Euler(const Vec3& degrees);
Vec3 ToEuler(const Quat& q);

inline const Quat kIdentity = Quat(1, 0, 0, 0);

}  // namespace eng
