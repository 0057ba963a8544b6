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
// between steps, so re-sorting is a short insertion sort. Most colliders stand still most
// steps, so the pairs are kept too: two items whose bounds did not change still meet or not,
// and only the items that changed are looked up again. Buffers are kept, so a steady step
// allocates nothing.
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
    // What the sweep reads of each candidate first, packed side by side; `reachX` is the
    // largest high x of this item and every one before it in the list.
    struct Key {
        float lowX, lowZ, highZ, reachX;
    };
    enum Role : std::uint8_t { kLeftOut, kOther, kFlagged };
    static constexpr std::size_t kNoPlace = ~std::size_t(0);
    // Changed items are looked up one by one while they are at most one in this many.
    static constexpr std::size_t kLookUpShare = 3;

    static Role RoleOf(const Bounds& b, std::uint8_t flagged);
    // Compares the bounds and flags with the last call's, noting the items whose bounds
    // changed; false when some item changed role, so the kept lists no longer hold the same
    // items.
    bool TakeChanges(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged);
    void Rebuild(std::span<const Bounds> bounds);
    void NotePlaces(std::span<const Item> items);
    static bool LowXBefore(const Item& x, const Item& y);
    void SortByLowX(std::vector<Item>& items);
    void SweepFlagged(std::vector<IndexPair>& out) const;
    void SweepFlaggedAgainstOthers(std::vector<IndexPair>& out) const;
    // Each item of `from` against the items of `into` whose low x lies in its x range; on
    // equal low x only when `tiesFromHere`.
    static void SweepInto(std::span<const Item> from, std::span<const Item> into, std::span<const Key> keys,
                          bool tiesFromHere, std::vector<IndexPair>& out);
    static void KeysOf(std::span<const Item> items, std::vector<Key>& keys);
    // The kept pairs between unchanged items, and every pair with a changed item.
    void KeepAndLookUpChanged(std::vector<IndexPair>& out) const;
    // Every item of `items` meeting `item` (`self` being its place there, or none), each pair
    // once: with a changed partner only from the lower index.
    void LookUp(const Item& item, std::span<const Item> items, std::span<const Key> keys, std::size_t self,
                std::vector<IndexPair>& out) const;

    // Per item, as of the last call: its role, bounds, place in its list, whether it changed.
    std::vector<std::uint8_t> roles_;
    std::vector<Bounds> last_;
    std::vector<std::uint32_t> place_;
    std::vector<std::uint8_t> changed_;
    std::vector<std::uint32_t> changedList_;  // the items that changed this call and kept their role
    std::vector<Item> flaggedItems_;   // sorted by bounds.min.x
    std::vector<Item> otherItems_;     // sorted by bounds.min.x
    std::vector<Key> flaggedKeys_;     // of flaggedItems_, in their order
    std::vector<Key> otherKeys_;
    std::vector<IndexPair> kept_;        // the pairs found by the last call
};

}  // namespace eng
