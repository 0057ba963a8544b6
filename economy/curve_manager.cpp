#include "economy/curve_manager.h"

eng::Vec3 CurveManager::Curve(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, float t) {
    return CurveUnclamped(a, b, c, eng::Clamp01(t));
}

eng::Vec3 CurveManager::CurveUnclamped(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, float t) {
    // Two lerps and a lerp between them: the same rounding everywhere the curve is used.
    eng::Vec3 p = a + (b - a) * t;
    eng::Vec3 q = b + (c - b) * t;
    return p + (q - p) * t;
}
