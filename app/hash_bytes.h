#pragma once
// A 64-bit FNV-1a hash over raw bytes: enough to tell "same as last time" for caches.
#include <cstddef>
#include <cstdint>

constexpr std::uint64_t kHashStart = 14695981039346656037ull;

inline std::uint64_t HashBytes(std::uint64_t hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}
