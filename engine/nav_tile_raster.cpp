#include "engine/nav_tile_raster.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/nav_level_cover.h"

namespace eng {
namespace {

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};

// The span a level floor at `y` gives every column it covers, snapped as Recast snaps it;
// false when the floor lies outside the heightfield's height range.
bool LevelSpan(float y, const rcHeightfield& hf, unsigned short& smin, unsigned short& smax) {
    const float inverseHeight = 1.0f / hf.ch;
    const float top = hf.bmax[1] - hf.bmin[1];
    const float height = y - hf.bmin[1];
    // Recast skips a triangle outside the bounds, then a span outside the height range.
    if (y < hf.bmin[1] || y > hf.bmax[1] || height < 0.0f || height > top) return false;
    smin = static_cast<unsigned short>(rcClamp(static_cast<int>(std::floor(height * inverseHeight)), 0, RC_SPAN_MAX_HEIGHT));
    smax = static_cast<unsigned short>(
        rcClamp(static_cast<int>(std::ceil(height * inverseHeight)), static_cast<int>(smin) + 1, RC_SPAN_MAX_HEIGHT));
    return true;
}

// Lays one span in every column of a heightfield. Where a column holds nothing within a cell of
// the new span, the span goes straight into its list, from pools the heightfield frees with
// itself (Recast would only walk the list and add it there); anywhere else Recast adds it, as
// it merges spans.
class FloorLayer {
public:
    FloorLayer(rcContext& ctx, rcHeightfield& hf, int flagMergeThreshold)
        : ctx_(ctx), hf_(hf), flagMergeThreshold_(flagMergeThreshold) {}

    bool Lay(unsigned short smin, unsigned short smax, unsigned char area) {
        for (int z = 0; z < hf_.height; ++z)
            for (int x = 0; x < hf_.width; ++x)
                if (!LayAt(x, z, smin, smax, area)) return false;
        return true;
    }

    bool LayAt(int x, int z, unsigned short smin, unsigned short smax, unsigned char area) {
        rcSpan** link = &hf_.spans[x + z * hf_.width];
        while (*link && (*link)->smax + 1 < smin) link = &(*link)->next;
        if (*link && (*link)->smin <= smax + 1u) return rcAddSpan(&ctx_, hf_, x, z, smin, smax, area, flagMergeThreshold_);
        rcSpan* span = NewSpan();
        if (!span) return false;
        span->smin = smin;
        span->smax = smax;
        span->area = area;
        span->next = *link;
        *link = span;
        return true;
    }

private:
    rcSpan* NewSpan() {
        if (!pool_ || used_ == RC_SPANS_PER_POOL) {
            pool_ = static_cast<rcSpanPool*>(rcAlloc(sizeof(rcSpanPool), RC_ALLOC_PERM));
            if (!pool_) return nullptr;
            pool_->next = hf_.pools;
            hf_.pools = pool_;
            used_ = 0;
        }
        return &pool_->items[used_++];
    }

    rcContext& ctx_;
    rcHeightfield& hf_;
    int flagMergeThreshold_;
    rcSpanPool* pool_ = nullptr;
    int used_ = 0;
};

// How many triangles from `t` on lie as one level floor over the whole heightfield with a cell
// to spare: 1 for a triangle alone, 2 for the halves of a box's top next to each other in the
// list (every column gets the span once or twice, and the same span twice merges into one),
// 0 for none.
std::size_t WholeFloorAt(const NavGeometry& g, const std::vector<int>& tris, const std::vector<unsigned char>& areas,
                         std::size_t t, const rcConfig& cfg) {
    const LevelTriangle tri = TriangleOf(g, tris, t);
    if (!tri.level()) return 0;
    const Cover cover = OutlineCover(tri.corners, 3, cfg);
    if (cover == Cover::Whole) return 1;
    if (cover == Cover::None || t + 1 >= areas.size() || areas[t + 1] != areas[t]) return 0;
    const LevelTriangle other = TriangleOf(g, tris, t + 1);
    const float* quad[4];
    if (!other.level() || other.y() != tri.y() || !JoinedOutline(tri, other, quad)) return 0;
    return OutlineCover(quad, 4, cfg) == Cover::Whole ? 2 : 0;
}

// The cells (from 0) below which every cell within two of an edge of `tri` lies, on each axis;
// -1 when no edge comes near the heightfield.
void CellsNearEdges(const LevelTriangle& tri, const rcHeightfield& hf, int& lastX, int& lastZ) {
    lastX = lastZ = -1;
    const double margin = 2.0 * hf.cs;
    const double lo[2] = {hf.bmin[0] - margin, hf.bmin[2] - margin};
    const double hi[2] = {hf.bmin[0] + hf.width * static_cast<double>(hf.cs) + margin,
                          hf.bmin[2] + hf.height * static_cast<double>(hf.cs) + margin};
    for (int e = 0; e < 3; ++e) {
        const float* a = tri.corners[e];
        const float* b = tri.corners[(e + 1) % 3];
        const double from[2] = {a[0], a[2]}, step[2] = {static_cast<double>(b[0]) - a[0], static_cast<double>(b[2]) - a[2]};
        double t0 = 0, t1 = 1;  // the edge's part within the grown heightfield
        for (int k = 0; k < 2 && t0 <= t1; ++k) {
            if (step[k] == 0) {
                if (from[k] < lo[k] || from[k] > hi[k]) t0 = 2;
                continue;
            }
            double ta = (lo[k] - from[k]) / step[k], tb = (hi[k] - from[k]) / step[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (t0 > t1) continue;
        const double farX = std::max(from[0] + step[0] * t0, from[0] + step[0] * t1);
        const double farZ = std::max(from[1] + step[1] * t0, from[1] + step[1] * t1);
        lastX = std::max(lastX, std::min(hf.width - 1, static_cast<int>(std::floor((farX - hf.bmin[0]) / hf.cs)) + 2));
        lastZ = std::max(lastZ, std::min(hf.height - 1, static_cast<int>(std::floor((farZ - hf.bmin[2]) / hf.cs)) + 2));
    }
}

bool CentreInside(const LevelTriangle& tri, double x, double z) {
    double sides[3];
    for (int e = 0; e < 3; ++e) {
        const float* p = tri.corners[e];
        const float* q = tri.corners[(e + 1) % 3];
        sides[e] = (static_cast<double>(q[0]) - p[0]) * (z - p[2]) - (static_cast<double>(q[2]) - p[2]) * (x - p[0]);
    }
    return (sides[0] > 0 && sides[1] > 0 && sides[2] > 0) || (sides[0] < 0 && sides[1] < 0 && sides[2] < 0);
}

// Columns of a heightfield that Recast's clipping of one triangle leaves a span in, worked out
// on a heightfield with the same corners and only the first `width` x `height` cells: Recast
// clips from the first row and column on, so such a heightfield gets the same spans in all
// but its last row and column (kept out of `width` and `height` by one).
class CornerClip {
public:
    CornerClip(rcContext& ctx, const rcHeightfield& hf, const LevelTriangle& tri, unsigned char area, int width,
               int height, int flagMergeThreshold, bool& ok)
        : width_(std::min(width + 1, hf.width)), height_(std::min(height + 1, hf.height)), clip_(rcAllocHeightfield()) {
        ok = clip_ && rcCreateHeightfield(&ctx, *clip_, width_, height_, hf.bmin, hf.bmax, hf.cs, hf.ch) &&
             rcRasterizeTriangle(&ctx, tri.corners[0], tri.corners[1], tri.corners[2], area, *clip_, flagMergeThreshold);
    }
    bool Has(int x, int z) const { return clip_->spans[x + z * width_] != nullptr; }

private:
    int width_, height_;
    std::unique_ptr<rcHeightfield, HeightfieldFree> clip_;
};

// A level triangle that only an edge or two near the heightfield's low corner cut (a shore
// along its low x or z side): Recast clips it over the few cells near those edges and along
// the first row and column (which also get whatever of it lies beyond them), and every other
// cell, two cells and more clear of each edge, is wholly in it or out. False when that would
// not save much; Recast clips it whole then.
bool LayNearCornerFloor(rcContext& ctx, const LevelTriangle& tri, unsigned char area, rcHeightfield& hf,
                        FloorLayer& floors, int flagMergeThreshold, bool& failed) {
    const int w = hf.width, h = hf.height;
    // Only a triangle over most of the heightfield costs Recast much.
    float minX = tri.corners[0][0], maxX = minX, minZ = tri.corners[0][2], maxZ = minZ;
    for (const float* c : tri.corners) {
        minX = std::min(minX, c[0]);
        maxX = std::max(maxX, c[0]);
        minZ = std::min(minZ, c[2]);
        maxZ = std::max(maxZ, c[2]);
    }
    const double coverX = std::min<double>(maxX, hf.bmax[0]) - std::max<double>(minX, hf.bmin[0]);
    const double coverZ = std::min<double>(maxZ, hf.bmax[2]) - std::max<double>(minZ, hf.bmin[2]);
    const double cells = static_cast<double>(w) * h;
    if (coverX <= 0 || coverZ <= 0 || coverX * coverZ < 0.5 * cells * hf.cs * hf.cs) return false;
    int lastX = 0, lastZ = 0;
    CellsNearEdges(tri, hf, lastX, lastZ);
    if (lastX < 0 || lastZ < 0) return false;
    if (4.0 * ((lastX + 2) * (lastZ + 2) + 2 * (w + h)) > cells) return false;
    unsigned short smin = 0, smax = 0;
    if (!LevelSpan(tri.y(), hf, smin, smax)) return true;  // Recast gives it no span anywhere
    bool ok = false;
    const CornerClip nearEdges(ctx, hf, tri, area, lastX + 1, lastZ + 1, flagMergeThreshold, ok);
    bool okRow = false, okColumn = false;
    const CornerClip firstRow(ctx, hf, tri, area, w, 1, flagMergeThreshold, okRow);
    const CornerClip firstColumn(ctx, hf, tri, area, 1, h, flagMergeThreshold, okColumn);
    if (!ok || !okRow || !okColumn) {
        failed = true;
        return true;
    }
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            bool has;
            if (z == 0)
                has = firstRow.Has(x, 0);
            else if (x == 0)
                has = firstColumn.Has(0, z);
            else if (x <= lastX && z <= lastZ)
                has = nearEdges.Has(x, z);
            else
                has = CentreInside(tri, hf.bmin[0] + (x + 0.5) * static_cast<double>(hf.cs),
                                   hf.bmin[2] + (z + 0.5) * static_cast<double>(hf.cs));
            if (has && !floors.LayAt(x, z, smin, smax, area)) {
                failed = true;
                return true;
            }
        }
    return true;
}

}  // namespace

// Recast clips every triangle against every cell it may touch, which for a floor spanning the
// island is every cell of the tile. A level floor that covers the whole heightfield with a
// cell to spare gives every column the same span: only the rest are clipped. (One that reaches
// none of it is clipped too: Recast gives the first row and column of a heightfield whatever
// of a triangle lies beyond them, so it may still leave a span there.) Triangles keep their
// order, as spans merge by it.
bool RasterizeTileTriangles(rcContext& ctx, const NavGeometry& g, const std::vector<int>& tris,
                        const std::vector<unsigned char>& areas, const rcConfig& cfg, rcHeightfield& hf) {
    const float* vertices = g.vertices().data();
    const int vertexCount = static_cast<int>(g.vertices().size() / 3);
    FloorLayer floors(ctx, hf, cfg.walkableClimb);
    std::size_t clipFrom = 0;  // first triangle not yet rasterized
    auto clipUpTo = [&](std::size_t end) {
        const int count = static_cast<int>(end - clipFrom);
        const bool ok = count == 0 || rcRasterizeTriangles(&ctx, vertices, vertexCount, tris.data() + 3 * clipFrom,
                                                           areas.data() + clipFrom, count, hf, cfg.walkableClimb);
        clipFrom = end;
        return ok;
    };
    for (std::size_t t = 0; t < areas.size(); ++t) {
        const std::size_t floor = WholeFloorAt(g, tris, areas, t, cfg);
        if (floor == 0) {
            const LevelTriangle tri = TriangleOf(g, tris, t);
            if (!tri.level()) continue;
            if (!clipUpTo(t)) return false;
            bool failed = false;
            if (LayNearCornerFloor(ctx, tri, areas[t], hf, floors, cfg.walkableClimb, failed)) clipFrom = t + 1;
            if (failed) return false;
            continue;
        }
        if (!clipUpTo(t)) return false;
        clipFrom = t + floor;
        unsigned short smin = 0, smax = 0;
        if (LevelSpan(TriangleOf(g, tris, t).y(), hf, smin, smax) && !floors.Lay(smin, smax, areas[t])) return false;
        t = clipFrom - 1;
    }
    return clipUpTo(areas.size());
}


}  // namespace eng
