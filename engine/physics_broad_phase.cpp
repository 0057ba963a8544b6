// Sweep and prune: items sorted by their low x, each compared only with the items whose low x
// lies inside its own x range.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/physics_broad_phase.h"

namespace eng {
namespace {

void Emit(std::uint32_t a, std::uint32_t b, std::vector<IndexPair>& out) {
    out.push_back(a < b ? IndexPair{a, b} : IndexPair{b, a});
}

}  // namespace

void BroadPhase::FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                           std::vector<IndexPair>& out) {
    FindPairsTakenChanges(TakeChanges(bounds, flagged, nullptr), bounds, out);
}

void BroadPhase::FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                           std::span<const std::uint32_t> mayHaveChanged, std::vector<IndexPair>& out) {
    FindPairsTakenChanges(TakeChanges(bounds, flagged, &mayHaveChanged), bounds, out);
}

void BroadPhase::FindPairsTakenChanges(bool sameRoles, std::span<const Bounds> bounds, std::vector<IndexPair>& out) {
    out.clear();
    if (!sameRoles) {
        Rebuild(bounds);
        KeysOf(flaggedItems_, flaggedKeys_);
        KeysOf(otherItems_, otherKeys_);
        loosePairs_.clear();
        SweepFlagged(loosePairs_);
        SweepFlaggedAgainstOthers(loosePairs_);
    } else if (Refit(bounds)) {
        // A refitted item costs a search and a look both ways; past a share of them one
        // sweep of everything is cheaper.
        std::vector<IndexPair>& found = scratch_;
        found.clear();
        if (refitList_.size() * kLookUpShare <= flaggedItems_.size() + otherItems_.size()) {
            KeepAndLookUpRefitted(found);
        } else {
            SweepFlagged(found);
            SweepFlaggedAgainstOthers(found);
        }
        loosePairs_.swap(found);
        for (const std::uint32_t i : refitList_) refit_[i] = 0;
    }
    // Loose boxes hold the bounds, so every meeting pair is among theirs.
    for (const IndexPair& p : loosePairs_)
        if (BoundsMeet(bounds[p.a], bounds[p.b])) out.push_back(p);
}

Bounds BroadPhase::Loosened(const Bounds& b) {
    const Vec3 size = glm::abs(b.max - b.min);
    const float margin = kLooseShare * std::max({size.x, size.y, size.z});
    return {b.min - Vec3(margin), b.max + Vec3(margin)};
}

bool BroadPhase::Refit(std::span<const Bounds> bounds) {
    refitList_.clear();
    // Each list is in order but for the item being refitted: moving it to its place keeps
    // it so. Colliders move little between steps; when many jumped far (a teleport of the
    // lot) one full sort is cheaper.
    const std::size_t budget = 8 * (flaggedItems_.size() + otherItems_.size()) + 64;
    std::size_t moves = 0;
    Span flaggedMoved, otherMoved;
    for (const std::uint32_t i : std::span(changedList_).first(changedCount_)) {
        const bool isFlagged = roles_[i] == kFlagged;
        std::vector<Item>& items = isFlagged ? flaggedItems_ : otherItems_;
        const std::size_t from = place_[i];
        Item& item = items[from];
        const Bounds& b = bounds[i];
        const Bounds& loose = item.bounds;
        const bool inside = (loose.min.x <= b.min.x) & (loose.min.y <= b.min.y) & (loose.min.z <= b.min.z) &
                            (b.max.x <= loose.max.x) & (b.max.y <= loose.max.y) & (b.max.z <= loose.max.z);
        if (inside) continue;
        item.bounds = Loosened(b);
        refit_[i] = 1;
        refitList_.push_back(i);
        if (moves > budget) continue;  // all of it is sorted below
        const std::size_t to = MoveIntoOrder(items, from);
        moves += to > from ? to - from : from - to;
        (isFlagged ? flaggedMoved : otherMoved).Add(std::min(from, to), std::max(from, to));
    }
    if (refitList_.empty()) return false;
    if (moves > budget) {
        for (std::vector<Item>* items : {&flaggedItems_, &otherItems_}) {
            std::sort(items->begin(), items->end(), LowXBefore);
            NotePlaces(*items);
        }
        KeysOf(flaggedItems_, flaggedKeys_);
        KeysOf(otherItems_, otherKeys_);
    } else {
        KeysOver(flaggedItems_, flaggedMoved, flaggedKeys_);
        KeysOver(otherItems_, otherMoved, otherKeys_);
    }
    return true;
}

std::size_t BroadPhase::MoveIntoOrder(std::vector<Item>& items, std::size_t p) {
    const Item item = items[p];
    const float lowX = item.bounds.min.x;
    for (; p > 0 && lowX < items[p - 1].bounds.min.x; --p) {
        items[p] = items[p - 1];
        place_[items[p].index] = std::uint32_t(p);
    }
    for (; p + 1 < items.size() && items[p + 1].bounds.min.x < lowX; ++p) {
        items[p] = items[p + 1];
        place_[items[p].index] = std::uint32_t(p);
    }
    items[p] = item;
    place_[item.index] = std::uint32_t(p);
    return p;
}

void BroadPhase::KeysOver(std::span<const Item> items, Span moved, std::vector<Key>& keys) {
    if (moved.first > moved.last) return;
    // The keys before the first moved place stand; past the last one they stand again once
    // the running reach is what it was.
    float reach = moved.first > 0 ? keys[moved.first - 1].reachX : -std::numeric_limits<float>::infinity();
    for (std::size_t i = moved.first; i < items.size(); ++i) {
        const Bounds& b = items[i].bounds;
        reach = std::max(reach, b.max.x);
        if (i > moved.last && keys[i].reachX == reach) break;
        keys[i] = {b.min.x, b.min.z, b.max.z, reach};
    }
}

BroadPhase::Role BroadPhase::RoleOf(const Bounds& b, std::uint8_t flagged) {
    return !FiniteBounds(b) ? kLeftOut : flagged ? kFlagged : kOther;
}

bool BroadPhase::TakeChanges(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                             const std::span<const std::uint32_t>* candidates) {
    changedCount_ = 0;
    const std::size_t n = bounds.size();
    if (roles_.size() != n) {
        roles_.resize(n);
        last_.resize(n);
        refit_.assign(n, 0);
        changedList_.resize(n);
        // Room enough that a steady step never grows them (pairs seldom outnumber items).
        refitList_.reserve(n);
        loosePairs_.reserve(n);
        scratch_.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            roles_[i] = RoleOf(bounds[i], flagged[i]);
            last_[i] = bounds[i];
        }
        return false;
    }
    // Which items changed is a coin toss each: list them without a branch, then look at them.
    std::size_t count = 0;
    auto note = [&](std::uint32_t i) {
        // Same bits, same answers; a -0 turned +0 counts as a change, which is only ever safe.
        const bool moved = std::memcmp(&bounds[i], &last_[i], sizeof(Bounds)) != 0;
        // Unmoved bounds keep their finiteness: only the flag can have turned.
        const bool turned = unsigned(roles_[i] != kLeftOut) & unsigned((roles_[i] == kFlagged) != (flagged[i] != 0));
        changedList_[count] = i;
        count += unsigned(moved | turned);
    };
    if (candidates && candidates->size() <= n) {
        for (const std::uint32_t i : *candidates) note(i);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) note(i);
    }
    bool same = true;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = changedList_[k];
        last_[i] = bounds[i];
        const Role role = RoleOf(bounds[i], flagged[i]);
        if (role != roles_[i]) {
            roles_[i] = role;
            same = false;
        } else if (role != kLeftOut) {
            changedList_[changedCount_++] = i;
        }
    }
    return same;
}

void BroadPhase::Rebuild(std::span<const Bounds> bounds) {
    flaggedItems_.clear();
    otherItems_.clear();
    for (std::uint32_t i = 0; i < roles_.size(); ++i) {
        if (roles_[i] == kFlagged) flaggedItems_.push_back({Loosened(bounds[i]), i});
        if (roles_[i] == kOther) otherItems_.push_back({Loosened(bounds[i]), i});
    }
    place_.resize(roles_.size());
    std::sort(flaggedItems_.begin(), flaggedItems_.end(), LowXBefore);
    std::sort(otherItems_.begin(), otherItems_.end(), LowXBefore);
    NotePlaces(flaggedItems_);
    NotePlaces(otherItems_);
}

bool BroadPhase::LowXBefore(const Item& x, const Item& y) { return x.bounds.min.x < y.bounds.min.x; }

void BroadPhase::NotePlaces(std::span<const Item> items) {
    for (std::uint32_t p = 0; p < items.size(); ++p) place_[items[p].index] = p;
}

void BroadPhase::KeysOf(std::span<const Item> items, std::vector<Key>& keys) {
    keys.resize(items.size());
    float reach = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Bounds& b = items[i].bounds;
        reach = std::max(reach, b.max.x);
        keys[i] = {b.min.x, b.min.z, b.max.z, reach};
    }
}

void BroadPhase::SweepFlagged(std::vector<IndexPair>& out) const {
    const std::span<const Item> items(flaggedItems_);  // local views: pushing to `out` cannot move them
    const std::span<const Key> keys(flaggedKeys_);
    for (std::size_t p = 0; p < items.size(); ++p) {
        const Bounds& a = items[p].bounds;
        for (std::size_t q = p + 1; q < keys.size() && keys[q].lowX <= a.max.x; ++q)
            if (unsigned(keys[q].lowZ <= a.max.z) & unsigned(keys[q].highZ >= a.min.z))
                if (BoundsMeet(a, items[q].bounds)) Emit(items[p].index, items[q].index, out);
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
                if (BoundsMeet(f.bounds, into[q].bounds)) Emit(f.index, into[q].index, out);
    }
}

void BroadPhase::KeepAndLookUpRefitted(std::vector<IndexPair>& out) const {
    for (const IndexPair& p : loosePairs_)
        if (!refit_[p.a] && !refit_[p.b]) out.push_back(p);
    const std::span<const Item> flagged(flaggedItems_), others(otherItems_);
    for (const std::uint32_t i : refitList_) {
        const std::uint32_t place = place_[i];
        if (roles_[i] == kFlagged) {
            LookUp(flagged[place], flagged, flaggedKeys_, place, out);
            LookUp(flagged[place], others, otherKeys_, kNoPlace, out);
        } else {
            LookUp(others[place], flagged, flaggedKeys_, kNoPlace, out);
        }
    }
}

void BroadPhase::LookUp(const Item& item, std::span<const Item> items, std::span<const Key> keys, std::size_t self,
                        std::vector<IndexPair>& out) const {
    const Bounds& b = item.bounds;
    auto consider = [&](std::size_t q) {
        if (!(unsigned(keys[q].lowZ <= b.max.z) & unsigned(keys[q].highZ >= b.min.z))) return;
        const Item& other = items[q];
        if (refit_[other.index] && other.index < item.index) return;  // the other side finds it
        if (BoundsMeet(b, other.bounds)) Emit(item.index, other.index, out);
    };
    // The items from `split` on have a low x not below ours: they meet us only while it lies in
    // our x range. Those before it only while one of them still reaches our low x.
    std::size_t split = self;
    if (self == kNoPlace) {
        const auto first = std::partition_point(keys.begin(), keys.end(), [&](const Key& k) { return k.lowX < b.min.x; });
        split = std::size_t(first - keys.begin());
    }
    for (std::size_t q = self == kNoPlace ? split : self + 1; q < keys.size() && keys[q].lowX <= b.max.x; ++q)
        consider(q);
    for (std::size_t q = split; q-- > 0 && keys[q].reachX >= b.min.x;) consider(q);
}

}  // namespace eng
