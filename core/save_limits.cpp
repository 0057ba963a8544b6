/*
 * Limits the numeric fields of a save and lists those it changed. Kept and Shown are overloaded
 * for int32 and float, so one generic walk over the members serves both.
 */
#include "core/save_limits.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace StandardAssets {

namespace {

std::string Shown(std::int32_t value) { return std::to_string(value); }

std::string Shown(float value) {
    if (std::isnan(value)) return "NaN";
    return std::to_string(value);
}

std::int32_t Kept(std::int32_t value) { return std::clamp(value, -kMaxSavedCounter, kMaxSavedCounter); }

// NaN is tested first, since it compares false with both bounds and std::clamp would hand it back.
float Kept(float fill) { return std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f); }

}  // namespace

std::vector<KeptInRange> KeepInPlayableRange(SaveData& save) {
    std::vector<KeptInRange> changed;
    ForEachSaveMember(save, [&](const char* name, auto& value) {
        using T = std::remove_reference_t<decltype(value)>;
        // Booleans and the stage pass through untouched.
        if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float>) {
            const T kept = Kept(value);
            // NaN is unequal to itself, so it counts as changed.
            if (!(kept == value)) changed.push_back({name, Shown(value), Shown(kept)});
            value = kept;
        }
    });
    return changed;
}

}  // namespace StandardAssets
