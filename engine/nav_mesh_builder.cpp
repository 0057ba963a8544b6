#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/nav_mesh_builder.h"

#include "engine/nav_build_crew.h"
#include "engine/nav_level_cover.h"
#include "engine/nav_mesh_impl.h"
#include "engine/nav_tile_raster.h"

namespace eng {
namespace {

// More voxels than this in one build is a mistake in the settings (a sea at walker resolution).
constexpr long long kMaxGridCells = 4096LL * 4096LL;
// Tiles keep each region's contour short: Recast's polygon step grows steeply with contour
// length, and one big island with holes in it is one very long contour. Small tiles also
// keep a local change cheap: a dock shown on the shore rebuilds a few 13 m tiles at walker
// resolution, and a whole build costs no more than with tiles four times the area.
constexpr int kTileCells = 64;
// Tiles are voxelised on as many threads as the machine has, up to this many: a build is
// a wait (loading, a dock appearing), and the tiles share nothing but the read-only input.
constexpr unsigned kMaxBuildThreads = 16;
// Detour packs tile, polygon and salt into 32 bits and needs 10 for the salt.
constexpr int kMaxTileAndPolyBits = 22;

// Keeps Recast's own error text so a refusal can say why.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(len));
    }
};

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool Positive(float v) { return std::isfinite(v) && v > 0; }

bool CheckSettings(const NavBuildSettings& s, std::string& error) {
    if (!Positive(s.agentRadius) || !Positive(s.agentHeight) || !Positive(s.cellSize) || !Positive(s.cellHeight)) {
        error = "agent radius, agent height and cell sizes must be positive";
        return false;
    }
    if (!std::isfinite(s.stepHeight) || s.stepHeight < 0 || !std::isfinite(s.minRegionArea) || s.minRegionArea < 0) {
        error = "step height and minimum region area must not be negative";
        return false;
    }
    if (!(s.maxSlope > 0 && s.maxSlope < 90)) {
        error = "max slope must lie between 0 and 90 degrees";
        return false;
    }
    return true;
}

// The settings every tile shares; bounds and size are set per tile.
rcConfig MakeConfig(const NavBuildSettings& s) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / s.cellHeight));
    // Clearance from obstacles is the radius rounded up to whole cells; from a drop it is a
    // cell more, as the ledge filter drops the rim.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-3f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    cfg.tileSize = kTileCells;
    // Voxels beyond the tile's edge, so erosion and regions agree across tile seams.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = kTileCells + 2 * cfg.borderSize;
    return cfg;
}

// The tile grid over the geometry. Tiles sit on a grid anchored at the world origin, so a
// tile keeps its place (and can be reused) when the geometry grows elsewhere.
struct TileGrid {
    float tileWidth;
    int firstX, firstZ;  // world tile index of the grid's first tile
    int countX, countZ;
};

TileGrid MakeGrid(const float* bmin, const float* bmax, float cellSize) {
    TileGrid grid;
    grid.tileWidth = kTileCells * cellSize;
    grid.firstX = static_cast<int>(std::floor(bmin[0] / grid.tileWidth));
    grid.firstZ = static_cast<int>(std::floor(bmin[2] / grid.tileWidth));
    const int lastX = static_cast<int>(std::floor(bmax[0] / grid.tileWidth));
    const int lastZ = static_cast<int>(std::floor(bmax[2] / grid.tileWidth));
    grid.countX = lastX - grid.firstX + 1;
    grid.countZ = lastZ - grid.firstZ + 1;
    return grid;
}

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof(v));
    }
};

// A shape's extent on the ground plane.
struct FlatBounds {
    float minX, maxX, minZ, maxZ;
    void Add(float x, float z) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    bool Reaches(const rcConfig& cfg) const {
        return !(maxX < cfg.bmin[0] || minX > cfg.bmax[0] || maxZ < cfg.bmin[2] || minZ > cfg.bmax[2]);
    }
};

FlatBounds TriangleBounds(const NavGeometry& g, int t) {
    const float* v = g.vertices().data();
    const int* tri = g.triangles().data() + 3 * t;
    FlatBounds b{v[3 * tri[0]], v[3 * tri[0]], v[3 * tri[0] + 2], v[3 * tri[0] + 2]};
    for (int k = 1; k < 3; ++k) b.Add(v[3 * tri[k]], v[3 * tri[k] + 2]);
    return b;
}

FlatBounds ObstacleBounds(const NavGeometry::Obstacle& o) {
    FlatBounds b{o.footprint[0].x, o.footprint[0].x, o.footprint[0].z, o.footprint[0].z};
    for (int i = 1; i < o.count; ++i) b.Add(o.footprint[i].x, o.footprint[i].z);
    return b;
}

// What may reach each tile, sorted out once a build so no tile scans all the geometry.
// Candidates are found a tile wider each way, so rounding never loses one; each tile still
// tests them against its own bounds.
struct TileBins {
    std::vector<std::vector<int>> triangles;  // per tile: walkable ones first, then the rest
    std::vector<std::vector<int>> obstacles;
    std::vector<FlatBounds> triangleBounds;   // per triangle
    std::vector<FlatBounds> obstacleBounds;   // per obstacle

    TileBins(const NavGeometry& g, const TileGrid& grid, float border) {
        const auto tiles = static_cast<std::size_t>(grid.countX) * static_cast<std::size_t>(grid.countZ);
        triangles.resize(tiles);
        obstacles.resize(tiles);
        for (int t = 0; t < g.triangleCount(); ++t) triangleBounds.push_back(TriangleBounds(g, t));
        for (const NavGeometry::Obstacle& o : g.obstacles()) obstacleBounds.push_back(ObstacleBounds(o));
        // Walkable triangles first, then the rest: where spans merge an obstacle's top must win.
        for (int pass = 0; pass < 2; ++pass)
            for (int t = 0; t < g.triangleCount(); ++t)
                if ((g.walkable()[static_cast<std::size_t>(t)] != 0) == (pass == 0))
                    Add(grid, border, triangleBounds[static_cast<std::size_t>(t)], t, triangles);
        for (int o = 0; o < static_cast<int>(g.obstacles().size()); ++o)
            Add(grid, border, obstacleBounds[static_cast<std::size_t>(o)], o, obstacles);
    }

private:
    static void Add(const TileGrid& grid, float border, const FlatBounds& b, int item,
                    std::vector<std::vector<int>>& bins) {
        auto range = [&](float lo, float hi, int first, int count, int& from, int& to) {
            from = std::max(0, static_cast<int>(std::floor((lo - border) / grid.tileWidth)) - 1 - first);
            to = std::min(count - 1, static_cast<int>(std::floor((hi + border) / grid.tileWidth)) + 1 - first);
        };
        int x0, x1, z0, z1;
        range(b.minX, b.maxX, grid.firstX, grid.countX, x0, x1);
        range(b.minZ, b.maxZ, grid.firstZ, grid.countZ, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bins[static_cast<std::size_t>(z * grid.countX + x)].push_back(item);
    }
};

// The obstacles of a tile's bin that reach into it.
void ObstaclesForTile(const TileBins& bins, std::size_t bin, const rcConfig& cfg, std::vector<int>& obstacles) {
    obstacles.clear();
    for (int o : bins.obstacles[bin])
        if (bins.obstacleBounds[static_cast<std::size_t>(o)].Reaches(cfg)) obstacles.push_back(o);
}

// Everything a tile is built from: the settings, its bounds, its triangles and obstacles.
std::uint64_t TileInputHash(const NavGeometry& g, const NavBuildSettings& s, const rcConfig& cfg,
                            const std::vector<int>& tris, const std::vector<unsigned char>& areas,
                            const std::vector<int>& obstacles) {
    Fnv fnv;
    fnv.Value(s);
    fnv.Bytes(cfg.bmin, sizeof(cfg.bmin));
    fnv.Bytes(cfg.bmax, sizeof(cfg.bmax));
    for (int index : tris) fnv.Bytes(g.vertices().data() + 3 * index, 3 * sizeof(float));
    fnv.Bytes(areas.data(), areas.size());
    for (int index : obstacles) {
        const NavGeometry::Obstacle& o = g.obstacles()[static_cast<std::size_t>(index)];
        fnv.Bytes(o.footprint.data(), static_cast<std::size_t>(o.count) * sizeof(Vec3));
        fnv.Value(o.minY);
        fnv.Value(o.maxY);
    }
    return fnv.h;
}

// The triangles of a tile's bin whose bounds reach into the tile (border included), in the
// bin's order.
void TrianglesForTile(const NavGeometry& g, const std::vector<unsigned char>& slopeOk, const TileBins& bins,
                      std::size_t bin, const rcConfig& cfg, std::vector<int>& tris, std::vector<unsigned char>& areas) {
    tris.clear();
    areas.clear();
    for (int t : bins.triangles[bin]) {
        if (!bins.triangleBounds[static_cast<std::size_t>(t)].Reaches(cfg)) continue;
        const int* tri = g.triangles().data() + 3 * t;
        tris.insert(tris.end(), tri, tri + 3);
        const bool walkable = g.walkable()[static_cast<std::size_t>(t)] != 0;
        areas.push_back(walkable ? slopeOk[static_cast<std::size_t>(t)] : RC_NULL_AREA);
    }
}

bool AnyWalkable(const std::vector<unsigned char>& areas) {
    return std::any_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; });
}

// Narrows one axis of the tile's heightfield to the cells from `lo` to `hi` (world units)
// and a border beyond, in whole cells so the voxels stay where the full tile has them.
void ClipAxis(float lo, float hi, float cellSize, int borderCells, float& bmin, float& bmax, int& cells) {
    const int first = std::max(0, static_cast<int>(std::floor((lo - bmin) / cellSize)) - borderCells - 1);
    const int last = std::min(cells, static_cast<int>(std::ceil((hi - bmin) / cellSize)) + borderCells + 1);
    if (first >= last) return;
    bmin += static_cast<float>(first) * cellSize;
    cells = last - first;
    bmax = bmin + static_cast<float>(cells) * cellSize;
}

// A tile's heightfield reaches only a border beyond the triangles on it, so a dock sticking
// out into the sea voxelises its own few metres and not the whole tile. Nothing walkable
// can lie in the cut-off cells: the border keeps erosion and regions as they were.
// Its top is the agent's height above its own highest triangle, so something rising on
// another tile leaves this one (and its hash) as it was. The bottom stays the whole
// geometry's, the one height grid every tile's voxels sit on.
void FitToTriangles(const NavGeometry& g, const NavBuildSettings& s, const std::vector<int>& tris, rcConfig& cfg) {
    const float* v = g.vertices().data();
    float minX = cfg.bmax[0], maxX = cfg.bmin[0], minZ = cfg.bmax[2], maxZ = cfg.bmin[2];
    float maxY = v[3 * tris[0] + 1];
    for (int index : tris) {
        minX = std::min(minX, v[3 * index]);
        maxX = std::max(maxX, v[3 * index]);
        maxY = std::max(maxY, v[3 * index + 1]);
        minZ = std::min(minZ, v[3 * index + 2]);
        maxZ = std::max(maxZ, v[3 * index + 2]);
    }
    ClipAxis(minX, maxX, cfg.cs, cfg.borderSize, cfg.bmin[0], cfg.bmax[0], cfg.width);
    ClipAxis(minZ, maxZ, cfg.cs, cfg.borderSize, cfg.bmin[2], cfg.bmax[2], cfg.height);
    cfg.bmax[1] = maxY + s.agentHeight;
}

void CutObstacles(BuildContext& ctx, const NavGeometry& g, const NavBuildSettings& s,
                  const std::vector<int>& obstacles, rcCompactHeightfield& chf) {
    for (int index : obstacles) {
        const NavGeometry::Obstacle& o = g.obstacles()[static_cast<std::size_t>(index)];
        std::array<float, 8 * 3> verts{};
        for (int i = 0; i < o.count; ++i) {
            verts[3 * i] = o.footprint[i].x;
            verts[3 * i + 1] = o.minY;
            verts[3 * i + 2] = o.footprint[i].z;
        }
        // Floor a step below the obstacle is under it too; floor up to two cells above its top
        // is the floor it was laid into (voxel floors sit up to a cell high).
        const float low = o.minY - s.stepHeight - s.cellHeight;
        const float high = o.maxY + 2.0f * s.cellHeight;
        rcMarkConvexPolyArea(&ctx, verts.data(), o.count, low, high, RC_NULL_AREA, chf);
    }
}

bool Fail(std::string& error, const std::string& what, const BuildContext& ctx) {
    error = what;
    if (!ctx.lastError.empty()) error += " (" + ctx.lastError + ")";
    return false;
}

// A tile's voxels as rasterised, written out flat: the heightfield's size and height range,
// then each column's span count and spans. Tiles without obstacles whose voxels are the same
// come to the same polygons (every later step works in cells), only at another place.
using VoxelPrint = std::vector<std::uint32_t>;

void PrintVoxels(const rcHeightfield& hf, VoxelPrint& out) {
    out.clear();
    auto word = [](float f) {
        std::uint32_t w;
        std::memcpy(&w, &f, sizeof(w));
        return w;
    };
    out.insert(out.end(), {static_cast<std::uint32_t>(hf.width), static_cast<std::uint32_t>(hf.height),
                           word(hf.bmin[1]), word(hf.bmax[1])});
    for (int i = 0; i < hf.width * hf.height; ++i) {
        const std::size_t count = out.size();
        out.push_back(0);
        for (const rcSpan* s = hf.spans[i]; s; s = s->next) {
            out.push_back(s->smin | s->smax << RC_SPAN_HEIGHT_BITS | static_cast<std::uint32_t>(s->area) << 26);
            ++out[count];
        }
    }
}

std::uint64_t HashPrint(const VoxelPrint& print) {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::uint32_t w : print) h = (h ^ w) * 1099511628211ull;
    return h;
}

// The first tile of the build to come up with each distinct set of voxels; later tiles with
// the same voxels take its polygons.
class SameVoxels {
public:
    explicit SameVoxels(std::size_t jobs) : prints_(jobs) {}

    // The job that already has these voxels, or -1 once `job` is made the one.
    std::ptrdiff_t FindOrAdd(std::size_t job, VoxelPrint& print) {
        const std::uint64_t hash = HashPrint(print);
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto [from, to] = byHash_.equal_range(hash);
        for (auto it = from; it != to; ++it)
            if (prints_[it->second] == print) return static_cast<std::ptrdiff_t>(it->second);
        byHash_.emplace(hash, job);
        prints_[job].swap(print);
        return -1;
    }

private:
    std::mutex mutex_;
    std::unordered_multimap<std::uint64_t, std::size_t> byHash_;
    std::vector<VoxelPrint> prints_;  // per job; kept for the ones in byHash_
};

// What a tile's voxels come to. Detail vertices are kept relative to the polygon mesh's
// corner, so the same polygons can be laid at another tile's place to the bit.
struct TilePolygons {
    std::unique_ptr<rcPolyMesh, PolyMeshFree> poly;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail;
    bool empty() const { return !poly || !detail; }
};

// The polygon mesh's corners for a tile's heightfield, as Recast sets them: the border taken
// off, and the agent's height above the top.
void MeshBounds(const rcConfig& cfg, float* bmin, float* bmax) {
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    bmin[0] = cfg.bmin[0] + border;
    bmin[1] = cfg.bmin[1];
    bmin[2] = cfg.bmin[2] + border;
    bmax[0] = cfg.bmax[0] - border;
    bmax[1] = cfg.bmax[1] + static_cast<float>(cfg.walkableHeight) * cfg.ch;
    bmax[2] = cfg.bmax[2] - border;
}

bool SameBounds(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

// Rasterised voxels to polygons; `out` stays empty when nothing on them can be walked.
bool BuildPolygons(BuildContext& ctx, const NavGeometry& g, const NavBuildSettings& s, const rcConfig& cfg,
                   const std::vector<int>& obstacles, std::unique_ptr<rcHeightfield, HeightfieldFree> hf,
                   TilePolygons& out, std::string& error) {
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return Fail(error, "could not build the compact heightfield", ctx);
    hf.reset();
    // Cut obstacles before eroding, so the agent radius keeps clear of them as of walls.
    CutObstacles(ctx, g, s, obstacles, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(error, "could not erode the walkable area", ctx);
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "could not build the distance field", ctx);
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "could not build regions", ctx);

    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Fail(error, "could not build contours", ctx);
    if (contours->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return Fail(error, "could not build the polygon mesh", ctx);
    if (poly->npolys == 0) return true;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail) return Fail(error, "could not build the detail mesh", ctx);
    // Recast adds the mesh's corner to the detail vertices last; with it at zero on the ground
    // plane they come out relative, and the corner is added when the tile is laid.
    const float corner[3] = {poly->bmin[0], poly->bmin[1], poly->bmin[2]};
    poly->bmin[0] = poly->bmin[2] = 0;
    const bool built =
        rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
    rcVcopy(poly->bmin, corner);
    if (!built) return Fail(error, "could not build the detail mesh", ctx);
    // A flat floor voxelises one cell thick, so the mesh lies a cell above it; Recast lifts the
    // detail vertices a further cell. Lower both (corners below, through the tile's bounds) so
    // agents stand on floors laid at whole cells, and within a cell of any other.
    for (int i = 0; i < detail->nverts; ++i) detail->verts[3 * i + 1] -= 2.0f * cfg.ch;
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;
    out.poly = std::move(poly);
    out.detail = std::move(detail);
    return true;
}

// Lays polygons at a tile's place as Detour tile data; `worldDetail` is scratch room.
bool LayTile(BuildContext& ctx, const NavBuildSettings& s, const TilePolygons& polygons, const float* meshMin,
             const float* meshMax, int tileX, int tileZ, std::vector<float>& worldDetail,
             std::vector<unsigned char>& out, std::string& error) {
    const rcPolyMesh& poly = *polygons.poly;
    const rcPolyMeshDetail& detail = *polygons.detail;
    worldDetail.assign(detail.verts, detail.verts + 3 * detail.nverts);
    for (int i = 0; i < detail.nverts; ++i) {
        worldDetail[3 * i] += meshMin[0];
        worldDetail[3 * i + 2] += meshMin[2];
    }
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = poly.polys;
    params.polyAreas = poly.areas;
    params.polyFlags = poly.flags;
    params.polyCount = poly.npolys;
    params.nvp = poly.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = worldDetail.data();
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.stepHeight;
    params.tileX = tileX;
    params.tileY = tileZ;
    rcVcopy(params.bmin, meshMin);
    rcVcopy(params.bmax, meshMax);
    params.bmin[1] -= poly.ch;
    params.bmax[1] -= poly.ch;
    params.cs = poly.cs;
    params.ch = poly.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return Fail(error, "Detour refused a tile (" + std::to_string(poly.nverts) + " vertices)", ctx);
    out.assign(data, data + size);
    dtFree(data);
    return true;
}

// One tile to voxelise: its input, and what comes out.
struct TileJob {
    rcConfig cfg;
    int worldX = 0, worldZ = 0;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<int> obstacles;
    std::size_t tile = 0;        // index of the mesh tile it fills
    std::ptrdiff_t sameAs = -1;  // the level job whose tile this one is, moved to its own place
    std::ptrdiff_t sameVoxelsAs = -1;  // the job whose polygons this one lays at its own place
    TilePolygons kept;                 // polygons other jobs may lay at their place
    std::vector<unsigned char> data;
    int polygons = 0;
    std::string error;
};

// Builds one tile's Detour data, or finds an earlier tile with the same voxels whose
// polygons it will take (sameVoxelsAs). `data` stays empty when nothing on it can be walked.
void BuildTile(BuildContext& ctx, const NavGeometry& g, const NavBuildSettings& s, std::size_t index,
               TileJob& job, SameVoxels& same, VoxelPrint& print, std::vector<float>& scratch, bool mayShare) {
    const rcConfig& cfg = job.cfg;
    std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail(job.error, "could not create the heightfield", ctx);
        return;
    }
    if (!RasterizeTileTriangles(ctx, g, job.tris, job.areas, cfg, *hf)) {
        Fail(job.error, "could not rasterize the geometry", ctx);
        return;
    }
    const bool shareable = mayShare && job.obstacles.empty();
    if (shareable) {
        PrintVoxels(*hf, print);
        job.sameVoxelsAs = same.FindOrAdd(index, print);
        if (job.sameVoxelsAs >= 0) return;
    }
    TilePolygons polygons;
    if (!BuildPolygons(ctx, g, s, cfg, job.obstacles, std::move(hf), polygons, job.error) || polygons.empty())
        return;
    if (!LayTile(ctx, s, polygons, polygons.poly->bmin, polygons.poly->bmax, job.worldX, job.worldZ, scratch,
                 job.data, job.error))
        return;
    job.polygons = polygons.poly->npolys;
    if (shareable) job.kept = std::move(polygons);
}

// Lays the polygons of the tile with the same voxels at this one's place.
void LayTileAlike(BuildContext& ctx, const NavGeometry& g, const NavBuildSettings& s, std::size_t index,
                  std::vector<TileJob>& jobs, SameVoxels& same, VoxelPrint& print, std::vector<float>& scratch) {
    TileJob& job = jobs[index];
    const TileJob& source = jobs[static_cast<std::size_t>(job.sameVoxelsAs)];
    if (!source.error.empty() || source.kept.empty()) return;  // its error is reported; nothing to lay
    float meshMin[3], meshMax[3], sourceMin[3], sourceMax[3];
    MeshBounds(job.cfg, meshMin, meshMax);
    MeshBounds(source.cfg, sourceMin, sourceMax);
    if (!SameBounds(sourceMin, source.kept.poly->bmin) || !SameBounds(sourceMax, source.kept.poly->bmax)) {
        // Recast placed the mesh otherwise than expected: this tile is built on its own.
        job.sameVoxelsAs = -1;
        BuildTile(ctx, g, s, index, job, same, print, scratch, false);
        return;
    }
    if (LayTile(ctx, s, source.kept, meshMin, meshMax, job.worldX, job.worldZ, scratch, job.data, job.error))
        job.polygons = source.kept.poly->npolys;
}

// A tile made only of level floors that each cover all of it or none of it (one triangle,
// or the two halves of a box's top), with no obstacle, voxelises cell for cell like any other
// such tile with the same heights, areas and height range: the key says which. False for
// any other tile.
bool LevelTileKey(const NavGeometry& g, const TileJob& job, std::string& key) {
    if (!job.obstacles.empty()) return false;
    std::vector<std::pair<float, unsigned char>> floors;  // height and area of each cover
    std::vector<std::size_t> halves;                      // triangles that cover part of it
    for (std::size_t t = 0; t < job.areas.size(); ++t) {
        const LevelTriangle tri = TriangleOf(g, job.tris, t);
        if (!tri.level()) return false;
        const Cover cover = OutlineCover(tri.corners, 3, job.cfg);
        if (cover == Cover::Whole) floors.emplace_back(tri.y(), job.areas[t]);
        if (cover == Cover::Part) halves.push_back(t);
    }
    while (!halves.empty()) {
        const std::size_t t = halves.back();
        halves.pop_back();
        const LevelTriangle tri = TriangleOf(g, job.tris, t);
        auto joins = [&](std::size_t u) {
            const float* quad[4];
            const LevelTriangle other = TriangleOf(g, job.tris, u);
            return job.areas[u] == job.areas[t] && other.y() == tri.y() && JoinedOutline(tri, other, quad) &&
                   OutlineCover(quad, 4, job.cfg) == Cover::Whole;
        };
        const auto partner = std::find_if(halves.begin(), halves.end(), joins);
        if (partner == halves.end()) return false;
        halves.erase(partner);
        floors.emplace_back(tri.y(), job.areas[t]);
    }
    // Spans merge the same in any order, so the floors are keyed sorted.
    std::sort(floors.begin(), floors.end());
    key.clear();
    auto add = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
    add(job.cfg.width);
    add(job.cfg.height);
    add(job.cfg.bmin[1]);
    add(job.cfg.bmax[1]);
    for (const auto& [y, area] : floors) {
        add(y);
        add(area);
    }
    return true;
}

// Moves built tile data by whole tiles: its grid place, bounds and every vertex.
void MoveTileData(std::vector<unsigned char>& data, int tilesX, int tilesZ, float dx, float dz) {
    if (data.empty()) return;
    auto* header = reinterpret_cast<dtMeshHeader*>(data.data());
    header->x += tilesX;
    header->y += tilesZ;
    header->bmin[0] += dx;
    header->bmax[0] += dx;
    header->bmin[2] += dz;
    header->bmax[2] += dz;
    // The data's sections, laid out as Detour lays them out.
    const int headerSize = dtAlign4(static_cast<int>(sizeof(dtMeshHeader)));
    const int vertsSize = dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->vertCount);
    const int polysSize = dtAlign4(static_cast<int>(sizeof(dtPoly)) * header->polyCount);
    const int linksSize = dtAlign4(static_cast<int>(sizeof(dtLink)) * header->maxLinkCount);
    const int detailMeshesSize = dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * header->detailMeshCount);
    auto move = [&](int offset, int count) {
        auto* p = reinterpret_cast<float*>(data.data() + offset);
        for (int i = 0; i < count; ++i) {
            p[3 * i] += dx;
            p[3 * i + 2] += dz;
        }
    };
    move(headerSize, header->vertCount);
    move(headerSize + vertsSize + polysSize + linksSize + detailMeshesSize, header->detailVertCount);
}

unsigned ThreadCount(unsigned limit) {
    return limit > 0 ? limit : std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), kMaxBuildThreads);
}

// Runs the jobs on a few threads, the biggest heightfields first so no big one is left
// running alone at the end; each job writes only to itself. Tiles whose voxels match an
// earlier tile's are laid once every tile has been through.
bool BuildTiles(const NavGeometry& g, const NavBuildSettings& s, std::vector<TileJob>& jobs, unsigned threadLimit,
                BuildCrew& crew, std::string& error) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].sameAs < 0) order.push_back(i);
    if (order.empty()) return true;
    auto cells = [&jobs](std::size_t i) { return jobs[i].cfg.width * jobs[i].cfg.height; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cells(a) > cells(b); });
    const std::size_t threads =
        crew.started() ? crew.helpers() + 1 : std::min<std::size_t>(order.size(), ThreadCount(threadLimit));
    SameVoxels same(jobs.size());
    std::atomic<std::size_t> next{0}, nextAlike{0};
    std::barrier<> allBuilt(static_cast<std::ptrdiff_t>(threads));
    auto work = [&] {
        BuildContext ctx;
        VoxelPrint print;
        std::vector<float> scratch;
        // A thread's context outlives its jobs: an earlier tile's Recast error must not reach
        // this tile's message (which thread took which tile is down to the scheduler).
        for (std::size_t i = next++; i < order.size(); i = next++) {
            ctx.lastError.clear();
            BuildTile(ctx, g, s, order[i], jobs[order[i]], same, print, scratch, true);
        }
        allBuilt.arrive_and_wait();
        for (std::size_t i = nextAlike++; i < order.size(); i = nextAlike++) {
            if (jobs[order[i]].sameVoxelsAs < 0) continue;
            ctx.lastError.clear();
            LayTileAlike(ctx, g, s, order[i], jobs, same, print, scratch);
        }
    };
    crew.Run(threads - 1, work);
    for (const TileJob& job : jobs)
        if (!job.error.empty()) {
            error = job.error;
            return false;
        }
    return true;
}

int Bits(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

}  // namespace

bool NavMeshBuilder::Build(const NavGeometry& geometry, const NavBuildSettings& settings, NavMesh& out,
                           std::string& error, const NavMesh* previous, unsigned threads) {
    if (!CheckSettings(settings, error)) return false;
    if (!geometry.HasWalkableTriangle()) {
        error = "no walkable geometry to build from";
        return false;
    }
    const int nverts = static_cast<int>(geometry.vertices().size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(geometry.vertices().data(), nverts, bmin, bmax);
    // Room above the highest floor for the agent, so its clearance is voxelised too.
    bmax[1] += settings.agentHeight;
    int cellsX = 0, cellsZ = 0;
    rcCalcGridSize(bmin, bmax, settings.cellSize, &cellsX, &cellsZ);
    if (static_cast<long long>(cellsX) * cellsZ > kMaxGridCells) {
        error = "area too large for cell size " + std::to_string(settings.cellSize) + " (" + std::to_string(cellsX) +
                " x " + std::to_string(cellsZ) + " cells); raise the cell size";
        return false;
    }

    BuildContext ctx;
    rcConfig cfg = MakeConfig(settings);
    const TileGrid grid = MakeGrid(bmin, bmax, settings.cellSize);
    // A first build voxelises nearly every tile: its threads start while the tiles are
    // gathered. A rebuild learns how few tiles changed first. The threads end while the mesh
    // is put together.
    BuildCrew crew;
    if (!previous || !previous->impl_) {
        const auto tiles = static_cast<std::size_t>(grid.countX) * static_cast<std::size_t>(grid.countZ);
        crew.Start(std::min<std::size_t>(tiles, ThreadCount(threads)) - 1);
    }
    std::vector<unsigned char> slopeOk(static_cast<std::size_t>(geometry.triangleCount()), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices().data(), nverts,
                            geometry.triangles().data(), geometry.triangleCount(), slopeOk.data());

    // The previous mesh's tiles by input hash (which covers the tile's bounds too).
    std::unordered_map<std::uint64_t, const NavMesh::Impl::Tile*> previousTiles;
    if (previous && previous->impl_)
        for (const NavMesh::Impl::Tile& t : previous->impl_->tiles) previousTiles.emplace(t.inputHash, &t);
    auto reusable = [&previousTiles](int worldX, int worldZ, std::uint64_t hash) -> const NavMesh::Impl::Tile* {
        const auto found = previousTiles.find(hash);
        if (found == previousTiles.end()) return nullptr;
        const NavMesh::Impl::Tile* t = found->second;
        return t->worldX == worldX && t->worldZ == worldZ ? t : nullptr;
    };
    // Gather each tile's input and take unchanged tiles from the previous mesh...
    auto impl = std::make_unique<NavMesh::Impl>();
    std::vector<TileJob> jobs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    const TileBins bins(geometry, grid, border);
    for (int tz = 0; tz < grid.countZ; ++tz) {
        for (int tx = 0; tx < grid.countX; ++tx) {
            // From the world index alone, so a tile's bounds are bit-for-bit the same in every build.
            const int worldX = grid.firstX + tx, worldZ = grid.firstZ + tz;
            TileJob job;
            job.cfg = cfg;
            job.worldX = worldX;
            job.worldZ = worldZ;
            job.cfg.bmin[0] = static_cast<float>(worldX) * grid.tileWidth - border;
            job.cfg.bmin[1] = bmin[1];
            job.cfg.bmin[2] = static_cast<float>(worldZ) * grid.tileWidth - border;
            job.cfg.bmax[0] = static_cast<float>(worldX + 1) * grid.tileWidth + border;
            job.cfg.bmax[2] = static_cast<float>(worldZ + 1) * grid.tileWidth + border;
            const auto bin = static_cast<std::size_t>(tz * grid.countX + tx);
            TrianglesForTile(geometry, slopeOk, bins, bin, job.cfg, job.tris, job.areas);
            // Only obstacles, or floors too steep or facing down: nothing can be walked on.
            if (!AnyWalkable(job.areas)) continue;
            job.tile = impl->tiles.size();
            NavMesh::Impl::Tile tile;
            tile.worldX = worldX;
            tile.worldZ = worldZ;
            ObstaclesForTile(bins, bin, job.cfg, job.obstacles);
            FitToTriangles(geometry, settings, job.tris, job.cfg);
            tile.inputHash = TileInputHash(geometry, settings, job.cfg, job.tris, job.areas, job.obstacles);
            if (const NavMesh::Impl::Tile* same = reusable(tile.worldX, tile.worldZ, tile.inputHash)) {
                tile.data = same->data;
                tile.polygons = same->polygons;
            } else {
                jobs.push_back(std::move(job));
            }
            impl->tiles.push_back(std::move(tile));
        }
    }
    // ...and voxelise the rest side by side: tiles share nothing but the read-only input.
    // Level tiles alike but for their place are voxelised once and copied to the others.
    std::unordered_map<std::string, std::size_t> firstLevelTile;
    std::string key;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!LevelTileKey(geometry, jobs[i], key)) continue;
        const auto [first, added] = firstLevelTile.emplace(key, i);
        if (!added) jobs[i].sameAs = static_cast<std::ptrdiff_t>(first->second);
    }
    impl->tilesBuilt = static_cast<int>(jobs.size());
    if (!BuildTiles(geometry, settings, jobs, threads, crew, error)) return false;
    for (TileJob& job : jobs) {
        if (job.sameAs < 0) continue;
        const TileJob& source = jobs[static_cast<std::size_t>(job.sameAs)];
        const int tilesX = job.worldX - source.worldX, tilesZ = job.worldZ - source.worldZ;
        job.data = source.data;
        MoveTileData(job.data, tilesX, tilesZ, static_cast<float>(tilesX) * grid.tileWidth,
                     static_cast<float>(tilesZ) * grid.tileWidth);
        job.polygons = source.polygons;
    }
    for (TileJob& job : jobs) {
        impl->tiles[job.tile].data = std::move(job.data);
        impl->tiles[job.tile].polygons = job.polygons;
    }
    int mostPolygons = 0, nonEmpty = 0;
    for (const NavMesh::Impl::Tile& tile : impl->tiles) {
        if (tile.data.empty()) continue;
        ++nonEmpty;
        mostPolygons = std::max(mostPolygons, tile.polygons);
        impl->polygonCount += tile.polygons;
    }
    if (nonEmpty == 0) {
        error = "no walkable polygon: the walkable area is too small, too steep or fully covered for this agent";
        return false;
    }
    const int tileBits = Bits(nonEmpty), polyBits = Bits(mostPolygons);
    if (tileBits + polyBits > kMaxTileAndPolyBits) {
        error = "too many tiles or polygons for one mesh (" + std::to_string(nonEmpty) + " tiles, up to " +
                std::to_string(mostPolygons) + " polygons each); raise the cell size";
        return false;
    }

    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh) return Fail(error, "could not allocate the Detour mesh", ctx);
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // Tiles are placed by their world index, so a reused tile lands where it was built.
    params.orig[0] = params.orig[1] = params.orig[2] = 0;
    params.tileWidth = params.tileHeight = grid.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (dtStatusFailed(impl->mesh->init(&params))) return Fail(error, "Detour refused the mesh layout", ctx);
    impl->boundsMin = Vec3(bmax[0], bmax[1], bmax[2]);
    impl->boundsMax = Vec3(bmin[0], bmin[1], bmin[2]);
    for (const NavMesh::Impl::Tile& tile : impl->tiles) {
        if (tile.data.empty()) continue;
        // Detour links tiles by writing into their data: it gets its own copy to keep.
        const int size = static_cast<int>(tile.data.size());
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
        if (!data) return Fail(error, "could not allocate a tile", ctx);
        std::memcpy(data, tile.data.data(), tile.data.size());
        const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
        impl->boundsMin = glm::min(impl->boundsMin, Vec3(header->bmin[0], header->bmin[1], header->bmin[2]));
        impl->boundsMax = glm::max(impl->boundsMax, Vec3(header->bmax[0], header->bmax[1], header->bmax[2]));
        if (dtStatusFailed(impl->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return Fail(error, "Detour refused a tile", ctx);
        }
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kNavQueryNodes)))
        return Fail(error, "could not set up the mesh query", ctx);
    out.impl_ = std::move(impl);
    return true;
}

}  // namespace eng
