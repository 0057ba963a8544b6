/*
 * Deterministic random numbers drawn from one shared 64-bit state. Each draw advances it, so equal
 * seeds followed by the same calls give equal results.
 */
#include "platform/random.h"

namespace eng::Random {
namespace {
// splitmix64 seeding + xoshiro-style xorshift; our own so results match on every platform.
std::uint64_t g_state = 0x9E3779B97F4A7C15ull;

std::uint64_t Next() {
    std::uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Seed(std::uint64_t seed) { g_state = seed; }

int Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives back its lower bound and uses up no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits first, since the full int span overflows an int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Next() % span));
}

float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace eng::Random
