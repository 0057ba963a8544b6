#pragma once
#include <cstdint>

// One seedable generator for the whole game (--seed).
namespace eng::Random {

void Seed(std::uint64_t seed);
// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [min, max], both ends included.
float Range(float min, float max);
// Float in [0, 1].
float Value();

}  // namespace eng::Random
