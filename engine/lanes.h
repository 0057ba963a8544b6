#pragma once
// Four floats in one register, for the engine's hottest vector and quaternion arithmetic: the
// compiler leaves glm's per-component code scalar, and these do the same multiplies, adds and
// divides per lane, so every value stays the same to the bit.
#include <cstring>

#include "platform/math.h"

namespace eng {

typedef float Lanes __attribute__((vector_size(16)));

inline Lanes Load(const Vec4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof l);
    return l;
}

inline Lanes Load(const Quat& q) {  // x, y, z, w as glm keeps them
    Lanes l;
    std::memcpy(&l, &q, sizeof l);
    return l;
}

inline void Store(Vec4& to, Lanes l) { std::memcpy(&to, &l, sizeof l); }

inline Quat ToQuat(Lanes l) {
    Quat q;
    std::memcpy(&q, &l, sizeof l);
    return q;
}

}  // namespace eng
