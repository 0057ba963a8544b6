#pragma once
// The quadratic curve that hooks, flying tokens and the diving character follow.
#include "platform/math.h"

class CurveManager {
public:
    // The point on the quadratic Bezier curve from `a` to `c` with control point `b`;
    // t is clamped to 0..1.
    static eng::Vec3 Curve(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, float t);
    // The same without the clamp: values outside 0..1 extrapolate the curve.
    static eng::Vec3 CurveUnclamped(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, float t);
};
