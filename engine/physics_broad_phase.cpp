// Grid broad phase: hash the flagged items into cells, let every other item look up the
// cells it covers, and compare only items that share a cell.
#include <algorithm>
#include <cmath>

#include "engine/physics_broad_phase.h"

#include "platform/physics.h"

namespace eng {
namespace {

// Cell coordinates stay far from integer overflow however far out a bound is. Shifting by a
// bias makes every value positive, so truncation floors it without a branch.
constexpr double kCellLimit = double(1 << 28);

std::int32_t CellCoordinate(float v, float inverseCell) {
    double scaled = std::clamp(double(v) * inverseCell, -kCellLimit, kCellLimit);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(scaled + 2 * kCellLimit) - std::int64_t(2 * kCellLimit));
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::size_t CellCount(const std::int32_t lo[3], const std::int32_t hi[3]) {
    return std::size_t(hi[0] - lo[0] + 1) * std::size_t(hi[1] - lo[1] + 1) * std::size_t(hi[2] - lo[2] + 1);
}

}  // namespace

void BroadPhase::SetCellSize(float cellSize) {
    cellSize_ = cellSize > 1e-3f ? cellSize : 1e-3f;
    inverseCell_ = 1.0f / cellSize_;
}

bool BroadPhase::CellsOf(const Bounds& b, CellRange& out) const {
    // Cells are columns over x and z: the world is flat (a sea, an island), and cutting it
    // by height too would only split items that stand across a level (a fish at the surface)
    // into more cells.
    for (int axis = 0; axis < 3; axis += 2) {
        out.lo[axis] = CellCoordinate(b.min[axis], inverseCell_);
        out.hi[axis] = CellCoordinate(b.max[axis], inverseCell_);
    }
    out.lo[1] = out.hi[1] = 0;
    std::int64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis) cells *= std::int64_t(out.hi[axis]) - out.lo[axis] + 1;
    return cells <= kMaxCellsPerItem;
}

std::uint32_t BroadPhase::Bucket(std::int32_t x, std::int32_t y, std::int32_t z) const {
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(z) * 83492791u;
    return h & bucketMask_;
}

bool BroadPhase::StartsIn(std::uint32_t a, std::uint32_t b, std::int32_t x, std::int32_t y, std::int32_t z) const {
    // Both items list every cell of their overlap; its low corner lies in exactly one.
    const CellRange& ra = ranges_[a];
    const CellRange& rb = ranges_[b];
    return std::max(ra.lo[0], rb.lo[0]) == x && std::max(ra.lo[1], rb.lo[1]) == y && std::max(ra.lo[2], rb.lo[2]) == z;
}

void BroadPhase::FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                           std::vector<IndexPair>& out) {
    out.clear();
    large_.clear();
    const std::size_t n = bounds.size();
    ranges_.resize(n);
    placement_.assign(n, kInGrid);
    std::size_t flaggedEntries = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Bounds& b = bounds[i];
        if (!Finite(b.min) || !Finite(b.max)) {
            placement_[i] = kLeftOut;
        } else if (!CellsOf(b, ranges_[i])) {
            placement_[i] = kLarge;
            large_.push_back(i);
        } else if (flagged[i]) {
            flaggedEntries += CellCount(ranges_[i].lo, ranges_[i].hi);
        }
    }
    BuildFlaggedGrid(flagged, flaggedEntries);
    CompareFlagged(bounds, out);
    LookUpOthers(bounds, flagged, out);
    CompareLarge(bounds, flagged, out);
}

void BroadPhase::BuildFlaggedGrid(std::span<const std::uint8_t> flagged, std::size_t entryCount) {
    // Counting sort by bucket: count, running sum, place.
    std::uint32_t buckets = 64;
    while (buckets < 2 * entryCount) buckets *= 2;
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);
    cursor_.resize(buckets);
    entries_.resize(entryCount);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t i = 0; i < placement_.size(); ++i) {
            if (placement_[i] != kInGrid || !flagged[i]) continue;
            const CellRange& r = ranges_[i];
            for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
                for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                    for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                        std::uint32_t b = Bucket(x, y, z);
                        if (pass == 0)
                            bucketStart_[b + 1]++;
                        else
                            entries_[cursor_[b]++] = {x, y, z, i};
                    }
        }
        if (pass == 0) {
            for (std::uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
            std::copy(bucketStart_.begin(), bucketStart_.end() - 1, cursor_.begin());
        }
    }
}

void BroadPhase::CompareFlagged(std::span<const Bounds> bounds, std::vector<IndexPair>& out) const {
    for (std::uint32_t b = 0; b + 1 < bucketStart_.size(); ++b) {
        const std::uint32_t end = bucketStart_[b + 1];
        for (std::uint32_t p = bucketStart_[b]; p + 1 < end; ++p) {
            const Entry& e = entries_[p];
            for (std::uint32_t q = p + 1; q < end; ++q) {
                const Entry& f = entries_[q];
                if (f.x != e.x || f.y != e.y || f.z != e.z) continue;  // another cell, same bucket
                if (!StartsIn(e.item, f.item, e.x, e.y, e.z) || !bounds[e.item].Intersects(bounds[f.item])) continue;
                out.push_back(e.item < f.item ? IndexPair{e.item, f.item} : IndexPair{f.item, e.item});
            }
        }
    }
}

void BroadPhase::LookUpOthers(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                              std::vector<IndexPair>& out) const {
    if (entries_.empty()) return;
    for (std::uint32_t i = 0; i < placement_.size(); ++i) {
        if (placement_[i] != kInGrid || flagged[i]) continue;
        const CellRange& r = ranges_[i];
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                    std::uint32_t b = Bucket(x, y, z);
                    for (std::uint32_t p = bucketStart_[b]; p < bucketStart_[b + 1]; ++p) {
                        const Entry& e = entries_[p];
                        if (e.x != x || e.y != y || e.z != z) continue;
                        if (!StartsIn(e.item, i, x, y, z) || !bounds[e.item].Intersects(bounds[i])) continue;
                        out.push_back(e.item < i ? IndexPair{e.item, i} : IndexPair{i, e.item});
                    }
                }
    }
}

void BroadPhase::CompareLarge(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                              std::vector<IndexPair>& out) const {
    for (std::uint32_t big : large_) {
        for (std::uint32_t j = 0; j < bounds.size(); ++j) {
            if (j == big || placement_[j] == kLeftOut) continue;
            if (placement_[j] == kLarge && j < big) continue;  // reported from j's turn
            if (!flagged[big] && !flagged[j]) continue;
            if (!bounds[big].Intersects(bounds[j])) continue;
            out.push_back(big < j ? IndexPair{big, j} : IndexPair{j, big});
        }
    }
}

}  // namespace eng
