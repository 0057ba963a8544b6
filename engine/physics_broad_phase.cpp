// Grid broad phase: sort items into cells, compare only items that share a cell.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/physics.h"

namespace eng {
namespace {

// Cell coordinates stay far from integer overflow however far out a bound is.
constexpr float kCellLimit = 1 << 28;

std::int32_t CellCoordinate(float v, float inverseCell) {
    return static_cast<std::int32_t>(Clamp(std::floor(v * inverseCell), -kCellLimit, kCellLimit));
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void BroadPhase::SetCellSize(float cellSize) {
    cellSize_ = cellSize > 1e-3f ? cellSize : 1e-3f;
    inverseCell_ = 1.0f / cellSize_;
}

bool BroadPhase::CellsOf(const Bounds& b, CellRange& out) const {
    for (int axis = 0; axis < 3; ++axis) {
        out.lo[axis] = CellCoordinate(b.min[axis], inverseCell_);
        out.hi[axis] = CellCoordinate(b.max[axis], inverseCell_);
    }
    std::int64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis) cells *= std::int64_t(out.hi[axis]) - out.lo[axis] + 1;
    return cells <= kMaxCellsPerItem;
}

void BroadPhase::FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                           std::vector<IndexPair>& out) {
    out.clear();
    entries_.clear();
    large_.clear();
    const std::size_t n = bounds.size();
    ranges_.resize(n);
    placement_.assign(n, kInGrid);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Bounds& b = bounds[i];
        if (!Finite(b.min) || !Finite(b.max)) {
            placement_[i] = kLeftOut;
            continue;
        }
        CellRange& r = ranges_[i];
        if (!CellsOf(b, r)) {
            placement_[i] = kLarge;
            large_.push_back(i);
            continue;
        }
        std::uint32_t order = flagged[i] ? 0u : 1u;
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z) entries_.push_back({x, y, z, order, i});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.x, a.y, a.z, a.flaggedFirst, a.item) < std::tie(b.x, b.y, b.z, b.flaggedFirst, b.item);
    });
    for (std::size_t begin = 0; begin < entries_.size();) {
        std::size_t end = begin + 1;
        const Entry& first = entries_[begin];
        while (end < entries_.size() && entries_[end].x == first.x && entries_[end].y == first.y &&
               entries_[end].z == first.z)
            ++end;
        CompareCell(begin, end, bounds, out);
        begin = end;
    }
    CompareLarge(bounds, flagged, out);
}

void BroadPhase::CompareCell(std::size_t begin, std::size_t end, std::span<const Bounds> bounds,
                             std::vector<IndexPair>& out) const {
    // Flagged items come first in the cell; a pair needs one, so the outer loop stops at the
    // first unflagged item.
    for (std::size_t p = begin; p < end && entries_[p].flaggedFirst == 0; ++p) {
        const Entry& e = entries_[p];
        const CellRange& rp = ranges_[e.item];
        for (std::size_t q = p + 1; q < end; ++q) {
            std::uint32_t other = entries_[q].item;
            if (!bounds[e.item].Intersects(bounds[other])) continue;
            // Both items list every cell of their overlap; report the pair only from the
            // cell holding the overlap's low corner, so it comes out once.
            const CellRange& rq = ranges_[other];
            if (std::max(rp.lo[0], rq.lo[0]) != e.x || std::max(rp.lo[1], rq.lo[1]) != e.y ||
                std::max(rp.lo[2], rq.lo[2]) != e.z)
                continue;
            out.push_back(e.item < other ? IndexPair{e.item, other} : IndexPair{other, e.item});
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
