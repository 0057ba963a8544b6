#pragma once
#include <vector>

namespace eng {

// An authored curve: keys with tangents, Hermite between keys, end values held outside.
class Curve {
public:
    struct Key {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
    };
    Curve() = default;
    explicit Curve(std::vector<Key> keys);
    static Curve Constant(float value);
    static Curve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }
    void SetKeys(std::vector<Key> keys);

private:
    std::vector<Key> keys_;
};

}  // namespace eng
