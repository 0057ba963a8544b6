#pragma once
// Four floats in one register, for the engine's hottest vector and quaternion arithmetic: the
// compiler leaves glm's per-component code scalar, and these do the same multiplies, adds and
// divides per lane, so every value stays the same to the bit.
#include <cstdint>
#include <cmath>
#include <cstring>

#include "platform/math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace eng {

typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t SignMask __attribute__((vector_size(16)));  // per lane: 0 or kSignBit

inline constexpr std::int32_t kSignBit = INT32_MIN;

// std::sqrt's correctly rounded value without its errno check (a compare and a branch on the
// value at every square root of a long chain). Written as the one instruction: _mm_set_ss's
// zeroed upper lanes cost GCC a trip through a general register (about 6 cycles) before every
// root, and sqrtss only reads the low lane.
inline float SquareRoot(float x) {
#if defined(__SSE__) && (defined(__GNUC__) || defined(__clang__))
    asm("sqrtss %0, %0" : "+x"(x));
    return x;
#elif defined(__SSE__)
    return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x)));
#else
    return std::sqrt(x);
#endif
}

// SquareRoot in every lane at once (two roots side by side cost one).
inline Lanes SquareRoots(Lanes l) {
#if defined(__SSE__)
    const __m128 roots = _mm_sqrt_ps(reinterpret_cast<const __m128&>(l));
    std::memcpy(&l, &roots, sizeof l);
    return l;
#else
    for (int i = 0; i < 4; ++i) l[i] = std::sqrt(l[i]);
    return l;
#endif
}

// -l in the lanes whose mask holds the sign bit (negation is exactly that bit's flip).
inline Lanes FlipSigns(Lanes l, SignMask mask) {
    SignMask bits;
    std::memcpy(&bits, &l, sizeof bits);
    bits ^= mask;
    std::memcpy(&l, &bits, sizeof l);
    return l;
}

inline Lanes Load(const Vec4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof l);
    return l;
}

// x, y, z, w as glm keeps them. Read as two 8-byte halves: a quaternion passed or returned by
// value travels in two registers and is mostly spilled as two halves, and one 16-byte load of
// those cannot be forwarded from the two stores (it waits for them to reach the cache); a half
// is forwarded from a whole 16-byte store as well.
inline Lanes Load(const Quat& q) {
#if defined(__SSE2__)
    const __m64* halves = reinterpret_cast<const __m64*>(&q);  // __m64 may alias anything
    const __m128 pair = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), halves), halves + 1);
    Lanes l;
    std::memcpy(&l, &pair, sizeof l);
    return l;
#else
    Lanes l;
    std::memcpy(&l, &q, sizeof l);
    return l;
#endif
}

inline void Store(Vec4& to, Lanes l) { std::memcpy(&to, &l, sizeof l); }

inline Quat ToQuat(Lanes l) {
    Quat q;
    std::memcpy(&q, &l, sizeof l);
    return q;
}

// a in the lanes whose mask is set (all ones), b elsewhere: bits moved, never rounded.
inline Lanes Blend(SignMask mask, Lanes a, Lanes b) {
    SignMask ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    const SignMask bits = (ia & mask) | (ib & ~mask);
    Lanes out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

// glm's quaternion product p * q to the bit, four lanes at once: each lane sums its four
// products left to right as glm does, a subtracted product being the negated one added.
inline Lanes QuatProduct(Lanes p, Lanes q) {  // lanes x, y, z, w
    const Lanes t0 = __builtin_shufflevector(p, p, 3, 3, 3, 3) * q;
    const Lanes t1 = __builtin_shufflevector(p, p, 0, 1, 2, 0) * __builtin_shufflevector(q, q, 3, 3, 3, 0);
    const Lanes t2 = __builtin_shufflevector(p, p, 1, 2, 0, 1) * __builtin_shufflevector(q, q, 2, 0, 1, 1);
    const Lanes t3 = __builtin_shufflevector(p, p, 2, 0, 1, 2) * __builtin_shufflevector(q, q, 1, 2, 0, 2);
    return ((t0 + FlipSigns(t1, SignMask{0, 0, 0, kSignBit})) + FlipSigns(t2, SignMask{0, 0, 0, kSignBit})) +
           FlipSigns(t3, SignMask{kSignBit, kSignBit, kSignBit, kSignBit});
}

// glm::mat3_cast's columns of the rotation q to the bit, lanes 0-2 (lane 3 is left over): each
// entry is glm's sum or difference of two products, doubled, and taken from 1 on the diagonal.
struct RotationMatrixLanes {
    Lanes x, y, z;
};
inline RotationMatrixLanes RotationColumns(Lanes q) {  // lanes x, y, z, w
    // (yy + zz, xy + wz, xz - wy), (xy - wz, xx + zz, yz + wx), (xz + wy, yz - wx, xx + yy)
    const Lanes sumX = __builtin_shufflevector(q, q, 1, 0, 0, 3) * __builtin_shufflevector(q, q, 1, 1, 2, 3) +
                       FlipSigns(__builtin_shufflevector(q, q, 2, 3, 3, 3) * __builtin_shufflevector(q, q, 2, 2, 1, 3),
                                 SignMask{0, 0, kSignBit, 0});
    const Lanes sumY = __builtin_shufflevector(q, q, 0, 0, 1, 3) * __builtin_shufflevector(q, q, 1, 0, 2, 3) +
                       FlipSigns(__builtin_shufflevector(q, q, 3, 2, 3, 3) * __builtin_shufflevector(q, q, 2, 2, 0, 3),
                                 SignMask{kSignBit, 0, 0, 0});
    const Lanes sumZ = __builtin_shufflevector(q, q, 0, 1, 0, 3) * __builtin_shufflevector(q, q, 2, 2, 0, 3) +
                       FlipSigns(__builtin_shufflevector(q, q, 3, 3, 1, 3) * __builtin_shufflevector(q, q, 1, 0, 1, 3),
                                 SignMask{0, kSignBit, 0, 0});
    const Lanes twiceX = 2.0f * sumX, twiceY = 2.0f * sumY, twiceZ = 2.0f * sumZ;
    return {Blend(SignMask{-1, 0, 0, 0}, 1.0f - twiceX, twiceX), Blend(SignMask{0, -1, 0, 0}, 1.0f - twiceY, twiceY),
            Blend(SignMask{0, 0, -1, 0}, 1.0f - twiceZ, twiceZ)};
}

// glm::normalize of a quaternion to the bit: its dot (w w + x x) + (y y + z z), one divide,
// four multiplies; a zero length gives the identity.
inline Lanes QuatNormalize(Lanes q) {
    const Lanes sq = q * q;
    const float len = SquareRoot((sq[3] + sq[0]) + (sq[1] + sq[2]));
    if (len <= 0.0f) return Lanes{0, 0, 0, 1};
    return q * (1.0f / len);
}

}  // namespace eng
