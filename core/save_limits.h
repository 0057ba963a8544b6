#pragma once
// The ranges a loaded save is kept in. A save file is outside input: a counter near the
// int32 limit would overflow in the game's own arithmetic (the next island level, the
// level number shown, a money gain), and a bar fill outside 0..1 would reach the bar.
#include <cstdint>
#include <string>
#include <vector>

#include "core/save_data.h"

namespace StandardAssets {

// Far beyond any real play, far below the int32 limit: a counter kept within it can take
// every step the game adds without overflowing.
constexpr std::int32_t kMaxSavedCounter = 1'000'000'000;

// One field that was brought into range, with its value before and after, as text.
struct KeptInRange {
    std::string field, was, kept;
};

// Brings every counter into -kMaxSavedCounter..kMaxSavedCounter and gameProgressValue into
// 0..1 (0 when it is not a number); returns the fields it changed.
std::vector<KeptInRange> KeepInPlayableRange(SaveData& save);

}  // namespace StandardAssets
