// Sweep and prune: items sorted by their low x, each compared only with the items whose low x
// lies inside its own x range.
#include <algorithm>
#include <cmath>

#include "engine/physics_broad_phase.h"

namespace eng {
namespace {

// Without a branch a coordinate: x - x is 0 for a finite x and NaN for an infinite or NaN
// one, so the sum is 0 only when all six are finite.
bool Finite(const Bounds& b) {
    const Vec3 d = (b.min - b.min) + (b.max - b.max);
    return d.x + d.y + d.z == 0;
}

// Bounds::Intersects, inline and without early outs: most candidates in a sweep fail on one
// axis or another at random, where branches only mispredict.
inline bool Meet(const Bounds& a, const Bounds& b) {
    return (a.min.x <= b.max.x) & (a.max.x >= b.min.x) & (a.min.y <= b.max.y) & (a.max.y >= b.min.y) &
           (a.min.z <= b.max.z) & (a.max.z >= b.min.z);
}

void Emit(std::uint32_t a, std::uint32_t b, std::vector<IndexPair>& out) {
    out.push_back(a < b ? IndexPair{a, b} : IndexPair{b, a});
}

}  // namespace

void BroadPhase::FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                           std::vector<IndexPair>& out) {
    out.clear();
    if (SameRoles(bounds, flagged)) {
        Refresh(flaggedItems_, bounds);
        Refresh(otherItems_, bounds);
        SortByLowX(flaggedItems_);
        SortByLowX(otherItems_);
    } else {
        Rebuild(bounds);
    }
    KeysOf(flaggedItems_, flaggedKeys_);
    KeysOf(otherItems_, otherKeys_);
    SweepFlagged(out);
    SweepFlaggedAgainstOthers(out);
}

bool BroadPhase::SameRoles(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged) {
    bool same = roles_.size() == bounds.size();
    roles_.resize(bounds.size());
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const Role role = !Finite(bounds[i]) ? kLeftOut : flagged[i] ? kFlagged : kOther;
        if (roles_[i] == role) continue;
        roles_[i] = role;
        same = false;
    }
    return same;
}

void BroadPhase::Rebuild(std::span<const Bounds> bounds) {
    flaggedItems_.clear();
    otherItems_.clear();
    for (std::uint32_t i = 0; i < roles_.size(); ++i) {
        if (roles_[i] == kFlagged) flaggedItems_.push_back({bounds[i], i});
        if (roles_[i] == kOther) otherItems_.push_back({bounds[i], i});
    }
    std::sort(flaggedItems_.begin(), flaggedItems_.end(), LowXBefore);
    std::sort(otherItems_.begin(), otherItems_.end(), LowXBefore);
}

bool BroadPhase::LowXBefore(const Item& x, const Item& y) { return x.bounds.min.x < y.bounds.min.x; }

void BroadPhase::Refresh(std::vector<Item>& items, std::span<const Bounds> bounds) {
    for (Item& item : items) item.bounds = bounds[item.index];
}

void BroadPhase::KeysOf(std::span<const Item> items, std::vector<Key>& keys) {
    keys.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys[i] = {items[i].bounds.min.x, items[i].bounds.min.z, items[i].bounds.max.z};
}

void BroadPhase::SortByLowX(std::vector<Item>& items) {
    // Last step's order is nearly right: an insertion sort moves each item the few places it
    // swam. When many jumped far (a teleport of the lot), a full sort is cheaper.
    const std::size_t budget = 8 * items.size() + 64;
    std::size_t moves = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!(items[i].bounds.min.x < items[i - 1].bounds.min.x)) continue;
        const Item item = items[i];
        std::size_t j = i;
        for (; j > 0 && item.bounds.min.x < items[j - 1].bounds.min.x; --j) items[j] = items[j - 1];
        items[j] = item;
        moves += i - j;
        if (moves > budget) {
            std::sort(items.begin(), items.end(), LowXBefore);
            return;
        }
    }
}

void BroadPhase::SweepFlagged(std::vector<IndexPair>& out) const {
    const std::span<const Item> items(flaggedItems_);  // local views: pushing to `out` cannot move them
    const std::span<const Key> keys(flaggedKeys_);
    for (std::size_t p = 0; p < items.size(); ++p) {
        const Bounds& a = items[p].bounds;
        for (std::size_t q = p + 1; q < keys.size() && keys[q].lowX <= a.max.x; ++q)
            if (unsigned(keys[q].lowZ <= a.max.z) & unsigned(keys[q].highZ >= a.min.z))
                if (Meet(a, items[q].bounds)) Emit(items[p].index, items[q].index, out);
    }
}

void BroadPhase::SweepFlaggedAgainstOthers(std::vector<IndexPair>& out) const {
    // A pair is found from the side whose low x comes first (the flagged one on a tie): the
    // other's low x then lies inside its x range, as it must for the two to meet.
    SweepInto(flaggedItems_, otherItems_, otherKeys_, true, out);
    SweepInto(otherItems_, flaggedItems_, flaggedKeys_, false, out);
}

void BroadPhase::SweepInto(std::span<const Item> from, std::span<const Item> into, std::span<const Key> keys,
                           bool tiesFromHere, std::vector<IndexPair>& out) {
    std::size_t first = 0;
    for (const Item& f : from) {
        const float low = f.bounds.min.x, high = f.bounds.max.x;
        const float lowZ = f.bounds.min.z, highZ = f.bounds.max.z;
        while (first < keys.size() && (keys[first].lowX < low || (!tiesFromHere && keys[first].lowX == low))) ++first;
        // z first, from the packed keys: in a flat world it is what most candidates fail on.
        for (std::size_t q = first; q < keys.size() && keys[q].lowX <= high; ++q)
            if (unsigned(keys[q].lowZ <= highZ) & unsigned(keys[q].highZ >= lowZ))
                if (Meet(f.bounds, into[q].bounds)) Emit(f.index, into[q].index, out);
    }
}

}  // namespace eng
