#pragma once
// The fish species. The numbers index each slot's and each token's model list.
#include <span>

enum class Fish_Type : int {
    arowana = 0,
    carp = 1,
    salmon = 2,
    seahorse = 3,
    squid = 4,
    tuna = 5,
    turtle = 6,
};

constexpr int kFishTypeCount = 7;

std::span<const char* const> EnumNames(Fish_Type);

// The species numbered `value`; anything outside 1..6 is an arowana.
Fish_Type FishTypeFromIndex(int value);
