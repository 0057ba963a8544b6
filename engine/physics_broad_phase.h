#pragma once
// The physics step's broad phase: which collider bounds are close enough to test.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics_shape.h"

namespace eng {

struct IndexPair {
    std::uint32_t a = 0;  // a < b
    std::uint32_t b = 0;
};

// Sweep and prune along x. The flagged items (triggers) and the others are kept in two lists
// sorted by their low x; only items whose x ranges overlap are compared, and two unflagged
// items never are. The order is kept from one call to the next: colliders move little
// between steps, so re-sorting is a short insertion sort. Buffers are kept too, so a steady
// step allocates nothing.
class BroadPhase {
public:
    // Every pair whose bounds intersect and of which at least one is flagged, each once,
    // into `out` (cleared first). Bounds that are not finite never pair.
    void FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged, std::vector<IndexPair>& out);

private:
    struct Item {
        Bounds bounds;
        std::uint32_t index = 0;
    };
    // What the sweep reads of each candidate first, packed side by side.
    struct Key {
        float lowX, lowZ, highZ;
    };
    enum Role : std::uint8_t { kLeftOut, kOther, kFlagged };

    // True when every item keeps the role it had last call, so the kept order still holds
    // the same items.
    bool SameRoles(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged);
    void Rebuild(std::span<const Bounds> bounds);
    static void Refresh(std::vector<Item>& items, std::span<const Bounds> bounds);
    static bool LowXBefore(const Item& x, const Item& y);
    static void SortByLowX(std::vector<Item>& items);
    void SweepFlagged(std::vector<IndexPair>& out) const;
    void SweepFlaggedAgainstOthers(std::vector<IndexPair>& out) const;
    // Each item of `from` against the items of `into` whose low x lies in its x range; on
    // equal low x only when `tiesFromHere`.
    static void SweepInto(std::span<const Item> from, std::span<const Item> into, std::span<const Key> keys,
                          bool tiesFromHere, std::vector<IndexPair>& out);
    static void KeysOf(std::span<const Item> items, std::vector<Key>& keys);

    std::vector<std::uint8_t> roles_;  // per item, as of the last call
    std::vector<Item> flaggedItems_;   // sorted by bounds.min.x
    std::vector<Item> otherItems_;     // sorted by bounds.min.x
    std::vector<Key> flaggedKeys_;     // of flaggedItems_, in their order
    std::vector<Key> otherKeys_;
};

}  // namespace eng
