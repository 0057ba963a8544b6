#pragma once
// The physics step's broad phase: which collider bounds are close enough to test.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics_shape.h"

namespace eng {

// Without a branch a coordinate: x - x is 0 for a finite x and NaN for an infinite or NaN
// one, so the sum is 0 only when all six are finite.
inline bool FiniteBounds(const Bounds& b) {
    const Vec3 d = (b.min - b.min) + (b.max - b.max);
    return d.x + d.y + d.z == 0;
}

// Bounds::Intersects, inline and without early outs: most candidates in a sweep fail on one
// axis or another at random, where branches only mispredict.
inline bool BoundsMeet(const Bounds& a, const Bounds& b) {
    return (a.min.x <= b.max.x) & (a.max.x >= b.min.x) & (a.min.y <= b.max.y) & (a.max.y >= b.min.y) &
           (a.min.z <= b.max.z) & (a.max.z >= b.min.z);
}

struct IndexPair {
    std::uint32_t a = 0;  // a < b
    std::uint32_t b = 0;
};

// Sweep and prune along x. The flagged items (triggers) and the others are kept in two lists
// sorted by their low x; only items whose x ranges overlap are compared, and two unflagged
// items never are. What the lists hold is a loose box round each item's bounds, kept while the
// bounds stay inside it, with the pairs of loose boxes that meet: a step then tests those
// pairs' own bounds, and only the items that left their loose box are looked up again and
// moved to their new places (colliders move little between steps). Buffers are kept,
// so a steady step allocates nothing.
class BroadPhase {
public:
    // Every pair whose bounds intersect and of which at least one is flagged, each once,
    // into `out` (cleared first). Bounds that are not finite never pair.
    void FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged, std::vector<IndexPair>& out);
    // The same, told that only the items listed in `mayHaveChanged` (each once) can have other
    // bounds or another flag than in the last call; with another count of items than last time
    // the list is not needed.
    void FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                   std::span<const std::uint32_t> mayHaveChanged, std::vector<IndexPair>& out);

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
    // Refitted items are looked up one by one while they are at most one in this many.
    static constexpr std::size_t kLookUpShare = 3;
    // A loose box reaches this share of the item's largest edge past its bounds on each side.
    static constexpr float kLooseShare = 0.25f;

    static Role RoleOf(const Bounds& b, std::uint8_t flagged);
    // Compares the bounds and flags with the last call's, noting the items whose bounds
    // changed; false when some item changed role, so the kept lists no longer hold the same
    // items.
    // Only the items in `candidates` are compared when it is given.
    bool TakeChanges(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                     const std::span<const std::uint32_t>* candidates);
    void FindPairsTakenChanges(bool sameRoles, std::span<const Bounds> bounds, std::vector<IndexPair>& out);
    void Rebuild(std::span<const Bounds> bounds);
    static Bounds Loosened(const Bounds& b);
    // The places from `first` to `last` in one list (none while first > last).
    struct Span {
        std::size_t first = kNoPlace, last = 0;
        void Add(std::size_t from, std::size_t to) {
            first = std::min(first, from);
            last = std::max(last, to);
        }
    };
    // Gives each changed item that left its loose box a new one, puts it in its place in its
    // list and brings the keys up to date; true when any did.
    bool Refit(std::span<const Bounds> bounds);
    // Moves the item at `p`, whose low x may have changed, to its place among the others (in
    // order); returns that place.
    std::size_t MoveIntoOrder(std::vector<Item>& items, std::size_t p);
    // The keys of `items` after the ones at the `moved` places changed.
    static void KeysOver(std::span<const Item> items, Span moved, std::vector<Key>& keys);
    void NotePlaces(std::span<const Item> items);
    static bool LowXBefore(const Item& x, const Item& y);
    void SweepFlagged(std::vector<IndexPair>& out) const;
    void SweepFlaggedAgainstOthers(std::vector<IndexPair>& out) const;
    // Each item of `from` against the items of `into` whose low x lies in its x range; on
    // equal low x only when `tiesFromHere`.
    static void SweepInto(std::span<const Item> from, std::span<const Item> into, std::span<const Key> keys,
                          bool tiesFromHere, std::vector<IndexPair>& out);
    static void KeysOf(std::span<const Item> items, std::vector<Key>& keys);
    // The kept loose pairs between items not refitted, and every pair with a refitted item.
    void KeepAndLookUpRefitted(std::vector<IndexPair>& out) const;
    // Every item of `items` meeting `item` (`self` being its place there, or none), each pair
    // once: with a refitted partner only from the lower index.
    void LookUp(const Item& item, std::span<const Item> items, std::span<const Key> keys, std::size_t self,
                std::vector<IndexPair>& out) const;

    // Per item: its role and bounds as of the last call, its place in its list, whether it was
    // refitted this call.
    std::vector<std::uint8_t> roles_;
    std::vector<Bounds> last_;
    std::vector<std::uint32_t> place_;
    std::vector<std::uint8_t> refit_;
    std::vector<std::uint32_t> changedList_;  // the first changedCount_: the items whose bounds
    std::size_t changedCount_ = 0;            // changed and kept their role
    std::vector<std::uint32_t> refitList_;    // those of them that left their loose box
    std::vector<Item> flaggedItems_;          // loose boxes, sorted by min.x
    std::vector<Item> otherItems_;            // loose boxes, sorted by min.x
    std::vector<Key> flaggedKeys_;            // of flaggedItems_, in their order
    std::vector<Key> otherKeys_;
    std::vector<IndexPair> loosePairs_;       // the loose boxes that meet
    std::vector<IndexPair> scratch_;
};

}  // namespace eng
