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

// Uniform grid of columns (cells over x and z) over the bounds of one step. The flagged items (the triggers, usually few) are
// hashed into cells with a counting sort; every other item looks up the cells it covers. Only
// items sharing a cell are compared, so the cost follows the number of close items. Items
// spanning too many cells are compared against everything. Buffers are kept between calls,
// so a steady step allocates nothing.
class BroadPhase {
public:
    explicit BroadPhase(float cellSize = 2.0f) { SetCellSize(cellSize); }
    void SetCellSize(float cellSize);
    float cellSize() const { return cellSize_; }

    // Every pair whose bounds intersect and of which at least one is flagged, each once,
    // into `out` (cleared first). Bounds that are not finite never pair.
    void FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged, std::vector<IndexPair>& out);

    static constexpr int kMaxCellsPerItem = 64;

private:
    struct Entry {
        std::int32_t x, y, z;
        std::uint32_t item;
    };
    struct CellRange {
        std::int32_t lo[3];
        std::int32_t hi[3];
    };
    enum Placement : std::uint8_t { kInGrid, kLarge, kLeftOut };

    bool CellsOf(const Bounds& b, CellRange& out) const;
    std::uint32_t Bucket(std::int32_t x, std::int32_t y, std::int32_t z) const;
    void BuildFlaggedGrid(std::span<const std::uint8_t> flagged, std::size_t entryCount);
    void CompareFlagged(std::span<const Bounds> bounds, std::vector<IndexPair>& out) const;
    void LookUpOthers(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                      std::vector<IndexPair>& out) const;
    void CompareLarge(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                      std::vector<IndexPair>& out) const;
    // The pair's overlap starts in cell (x, y, z): each pair is reported from that cell only.
    bool StartsIn(std::uint32_t a, std::uint32_t b, std::int32_t x, std::int32_t y, std::int32_t z) const;

    float cellSize_ = 2.0f;
    float inverseCell_ = 0.5f;
    std::uint32_t bucketMask_ = 0;
    std::vector<CellRange> ranges_;           // per item
    std::vector<std::uint8_t> placement_;     // per item
    std::vector<std::uint32_t> large_;        // items over kMaxCellsPerItem cells
    std::vector<std::uint32_t> bucketStart_;  // entries of bucket b: [start[b], start[b + 1])
    std::vector<std::uint32_t> cursor_;
    std::vector<Entry> entries_;              // flagged items' cells, grouped by bucket
};

}  // namespace eng
