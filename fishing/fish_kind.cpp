/*
 * Lists the species names in enum value order, so entry 4 is squid, and maps raw indices to
 * species.
 */
#include "fishing/fish_kind.h"

std::span<const char* const> EnumNames(Fish_Type) {
    static const char* const names[] = {"arowana", "carp", "salmon", "seahorse", "squid", "tuna", "turtle"};
    return names;
}

Fish_Type FishTypeFromIndex(int value) {
    if (value >= 1 && value < kFishTypeCount) return static_cast<Fish_Type>(value);
    return Fish_Type::arowana;
}
