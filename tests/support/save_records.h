#pragma once
// Save records for tests, built by walking the record's own member list, so a field added
// to the save is covered here without an edit.
#include <cstdint>
#include <type_traits>

#include "core/save_data.h"

namespace test {

// Every field set away from its fresh value, each counter to a value of its own that
// spans several bytes: a copy that misses a field, swaps two or turns the byte order
// shows. The bar fill stays inside 0..1, where a loaded save keeps it.
inline StandardAssets::SaveData DistinctSaveRecord() {
    StandardAssets::SaveData d;
    std::int32_t next = 0x01020300;
    StandardAssets::ForEachSaveMember(d, [&](const char*, auto& member) {
        using T = std::remove_reference_t<decltype(member)>;
        if constexpr (std::is_same_v<T, bool>) {
            member = true;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            member = next;
            next += 0x01010101;
        } else if constexpr (std::is_same_v<T, float>) {
            member = 0.75f;
        } else {
            member.tutorialStage = TutorialStage::sellFish;
        }
    });
    return d;
}

}  // namespace test
