#include "platform/math.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/lanes.h"

namespace eng {

namespace {

// v v summed as glm::dot sums a Vec3: (x x + y y) + z z.
inline float Dot3(Lanes v) {
    const Lanes sq = v * v;
    return sq[0] + sq[1] + sq[2];
}

}  // namespace

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Lanes from{current.x, current.y, current.z, 0};
    const Lanes d = Lanes{target.x, target.y, target.z, 0} - from;
    const float dist = SquareRoot(Dot3(d));
    if (dist <= maxDelta || dist == 0.0f) return target;
    const Lanes to = from + d / dist * maxDelta;  // one divide for three
    return Vec3(to[0], to[1], to[2]);
}

namespace {

// a x b as glm::cross sums it, lane by lane (a.y b.z - b.y a.z, ...); lane 3 is left as 0 - 0.
inline Lanes Cross(Lanes a, Lanes b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(b, b, 1, 2, 0, 3) * __builtin_shufflevector(a, a, 2, 0, 1, 3);
}

inline float Larger(float a, float b) { return a > b ? a : b; }  // b when they tie or a is NaN

// glm::quat_cast of the basis with columns r, u, f, to the bit, without its switch: which
// component holds the largest term changes whenever a swimmer turns past 90 degrees, and that
// branch, mispredicted, sat at the end of a long chain of divides. The lanes are picked from the
// differences and sums while the square root runs, and only scaled and blended after it.
[[gnu::always_inline]] inline Lanes QuatFromBasis(Lanes r, Lanes u, Lanes f) {
    const float fourX = r[0] - u[1] - f[2];
    const float fourY = u[1] - r[0] - f[2];
    const float fourZ = f[2] - r[0] - u[1];
    const float fourW = r[0] + u[1] + f[2];
    // The first largest in the order w, x, y, z, as glm's chain of ifs picks it.
    const float afterX = Larger(fourX, fourW);
    const float afterY = Larger(fourY, afterX);
    const float biggest = Larger(fourZ, afterY);
    const unsigned x = fourX > fourW, y = fourY > afterX, z = fourZ > afterY;
    unsigned index = x;
    index ^= (index ^ 2u) & (0u - y);
    index ^= (index ^ 3u) & (0u - z);
    // m12 - m21, m20 - m02, m01 - m10, m01 + m10, m20 + m02, m12 + m21; the largest goes in lane 6.
    const float terms[8] = {u[2] - f[1], f[0] - r[2], r[1] - u[0], r[1] + u[0], f[0] + r[2], u[2] + f[1], 0, 0};
    // Where x, y, z and w come from in `terms` for each largest component (w, x, y, z).
    static constexpr unsigned char kFrom[4][4] = {{0, 1, 2, 6}, {6, 3, 4, 0}, {3, 6, 5, 1}, {4, 5, 6, 2}};
    static constexpr SignMask kBigLane[4] = {{0, 0, 0, -1}, {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}};
    const unsigned char* from = kFrom[index];
    const Lanes picked = Lanes{terms[from[0]], terms[from[1]], terms[from[2]], terms[from[3]]};
    // glm's 0.25 / (root * 0.5) is 0.5 / root to the bit (halving a root of at least 2^-75 is
    // exact), and so need not wait for the halving.
    const float root = SquareRoot(biggest + 1.0f);
    const float big = root * 0.5f;
    const float mult = 0.5f / root;
    return Blend(kBigLane[index], Lanes{big, big, big, big}, picked * mult);
}

// The right axis when up and forward are (nearly) parallel: z x f, else the x axis.
[[gnu::noinline]] Lanes FallbackRight(Lanes f) {
    const Lanes r = Cross(Lanes{0, 0, 1, 0}, f);
    if (SquareRoot(Dot3(r)) < 1e-6f) return Lanes{1, 0, 0, 0};
    return r;
}

constexpr Lanes kIdentityLanes{0, 0, 0, 1};

// Inline so that the usual up (0, 1, 0) folds into its cross product.
[[gnu::always_inline]] inline Lanes Look(const Vec3& forward, Lanes up) {
    const Lanes ahead = Lanes{forward.x, forward.y, forward.z, 0};
    const float len = SquareRoot(Dot3(ahead));
    if (len < 1e-6f) return kIdentityLanes;
    const Lanes f = ahead / len;
    Lanes r = Cross(up, f);
    float rightLength = SquareRoot(Dot3(r));
    if (rightLength < 1e-6f) {
        // Looking straight up or down: pick any right axis.
        r = FallbackRight(f);
        rightLength = SquareRoot(Dot3(r));
    }
    r = r * (1.0f / rightLength);  // glm::normalize: times the inverse square root
    const Lanes u = Cross(f, r);
    return QuatNormalize(QuatFromBasis(r, u, f));
}

// The turn about +y from +z to a level forward: its half angle's cosine and sine are
// sqrt((1 + cos) / 2) and sqrt((1 - cos) / 2), the larger one from its square root and the other
// from sin = 2 sin(h) cos(h). Both roots run side by side; the larger is w while the turn is less
// than a right angle and y after, as LookRotation's largest component is.
[[gnu::always_inline]] inline Lanes LevelLook(const Vec3& forward) {
    if (forward.y != 0) return Look(forward, Lanes{0, 1, 0, 0});
    const float len = SquareRoot(forward.x * forward.x + forward.z * forward.z);
    if (len < 1e-6f) return kIdentityLanes;
    const Lanes unit = Lanes{forward.z, forward.x, 0, 0} / len;  // both divides in one
    const float cosine = unit[0], sine = unit[1];
    // |cosine| <= 1: the rounded root of a rounded sum of squares is never below |z|.
    const Lanes halves = SquareRoots(0.5f * (Lanes{1, 1, 0, 0} + Lanes{cosine, -cosine, 0, 0}));
    const float big = Larger(halves[0], halves[1]);
    const float other = sine / (2 * big);
    const std::int32_t wIsBig = 0 - static_cast<std::int32_t>(cosine >= 0);
    return Blend(SignMask{0, ~wIsBig, 0, wIsBig}, Lanes{0, big, 0, big}, Lanes{0, other, 0, other});
}

[[gnu::always_inline]] inline Lanes NLerpLanes(Lanes a, Lanes b, float t) {
    t = Clamp01(t);
    // The short way: toward -b (b with its signs flipped) when b lies in the other hemisphere. A
    // swimmer's next look is mostly on its own side, so the branch is taken rarely and predicted,
    // and the chain of divides does not wait for the dot (glm's (w w + x x) + (y y + z z)).
    const Lanes ab = a * b;
    if (__builtin_expect((ab[3] + ab[0]) + (ab[1] + ab[2]) < 0, 0))
        b = FlipSigns(b, SignMask{kSignBit, kSignBit, kSignBit, kSignBit});
    const Lanes q = a + (b - a) * t;
    const Lanes sq = q * q;
    const float len = SquareRoot(sq[3] + sq[0] + sq[1] + sq[2]);  // left to right, as glm's length
    if (len < 1e-9f) return kIdentityLanes;
    return q / len;
}

}  // namespace

Quat LookRotation(const Vec3& forward, const Vec3& up) { return ToQuat(Look(forward, Lanes{up.x, up.y, up.z, 0})); }

Quat LookRotation(const Vec3& forward) { return ToQuat(Look(forward, Lanes{0, 1, 0, 0})); }

Quat NLerp(const Quat& from, const Quat& to, float t) { return ToQuat(NLerpLanes(Load(from), Load(to), t)); }

Quat TurnToward(Quat from, const Vec3& forward, float t) {
    return ToQuat(NLerpLanes(Load(from), Look(forward, Lanes{0, 1, 0, 0}), t));
}

Quat LevelLookRotation(const Vec3& forward) { return ToQuat(LevelLook(forward)); }

Quat LevelTurnToward(const Quat& from, const Vec3& forward, float t) {
    return ToQuat(NLerpLanes(Load(from), LevelLook(forward), t));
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
