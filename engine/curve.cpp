/*
 * Keeps keys sorted by time and evaluates them as a cubic Hermite spline, holding the first and
 * last values outside the key range.
 */
#include "platform/curve.h"

#include <algorithm>

namespace eng {

Curve::Curve(std::vector<Key> keys) { SetKeys(std::move(keys)); }

Curve Curve::Constant(float value) { return Curve({{0, value, 0, 0}}); }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void Curve::SetKeys(std::vector<Key> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // With t strictly between the end times, this finds the first key later than t, so `it - 1`
    // exists too.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *it;
    const Key& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per unit of time,
    // hence the factor dt.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace eng
