#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/nav_mesh_impl.h"

namespace eng {
namespace {

// More voxels than this in one build is a mistake in the settings (a sea at walker resolution).
constexpr long long kMaxGridCells = 4096LL * 4096LL;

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

rcConfig MakeConfig(const NavBuildSettings& s, const float* bmin, const float* bmax) {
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
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Room above the highest floor for the agent, so its clearance is voxelised too.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Walkable triangles first, then obstacles: where spans merge, an obstacle's top must win.
bool Rasterize(BuildContext& ctx, const NavGeometry& g, const rcConfig& cfg, rcHeightfield& hf) {
    const int nverts = static_cast<int>(g.vertices().size() / 3);
    const int ntris = g.triangleCount();
    std::vector<unsigned char> slopeOk(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices().data(), nverts, g.triangles().data(), ntris,
                            slopeOk.data());
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        for (int t = 0; t < ntris; ++t) {
            const bool walkable = g.walkable()[static_cast<std::size_t>(t)] != 0;
            if (walkable != (pass == 0)) continue;
            tris.insert(tris.end(), g.triangles().begin() + 3 * t, g.triangles().begin() + 3 * t + 3);
            areas.push_back(walkable ? slopeOk[static_cast<std::size_t>(t)] : RC_NULL_AREA);
        }
        if (tris.empty()) continue;
        if (!rcRasterizeTriangles(&ctx, g.vertices().data(), nverts, tris.data(), areas.data(),
                                  static_cast<int>(areas.size()), hf, cfg.walkableClimb))
            return false;
    }
    return true;
}

void CutObstacles(BuildContext& ctx, const NavGeometry& g, const NavBuildSettings& s, rcCompactHeightfield& chf) {
    for (const NavGeometry::Obstacle& o : g.obstacles()) {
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

}  // namespace

bool NavMeshBuilder::Build(const NavGeometry& geometry, const NavBuildSettings& settings, NavMesh& out,
                           std::string& error) {
    if (!CheckSettings(settings, error)) return false;
    if (!geometry.HasWalkableTriangle()) {
        error = "no walkable geometry to build from";
        return false;
    }
    BuildContext ctx;
    float bmin[3], bmax[3];
    rcCalcBounds(geometry.vertices().data(), static_cast<int>(geometry.vertices().size() / 3), bmin, bmax);
    rcConfig cfg = MakeConfig(settings, bmin, bmax);
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells) {
        error = "area too large for cell size " + std::to_string(settings.cellSize) + " (" + std::to_string(cfg.width) +
                " x " + std::to_string(cfg.height) + " cells); raise the cell size";
        return false;
    }

    std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "could not create the heightfield", ctx);
    if (!Rasterize(ctx, geometry, cfg, *hf)) return Fail(error, "could not rasterize the geometry", ctx);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return Fail(error, "could not build the compact heightfield", ctx);
    hf.reset();
    // Cut obstacles before eroding, so the agent radius keeps clear of them as of walls.
    CutObstacles(ctx, geometry, settings, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(error, "could not erode the walkable area", ctx);
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "could not build the distance field", ctx);
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "could not build regions", ctx);

    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Fail(error, "could not build contours", ctx);
    std::unique_ptr<rcPolyMesh, PolyMeshFree> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return Fail(error, "could not build the polygon mesh", ctx);
    if (poly->npolys == 0) {
        error = "no walkable polygon: the walkable area is too small, too steep or fully covered for this agent";
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return Fail(error, "could not build the detail mesh", ctx);
    chf.reset();
    contours.reset();

    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.stepHeight;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail(error, "Detour refused the mesh data (" + std::to_string(poly->nverts) + " vertices)", ctx);

    auto impl = std::make_unique<NavMesh::Impl>();
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh) {
        dtFree(data);
        return Fail(error, "could not allocate the Detour mesh", ctx);
    }
    // The mesh owns `data` once init succeeds.
    if (dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail(error, "Detour refused the mesh", ctx);
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kNavQueryNodes)))
        return Fail(error, "could not set up the mesh query", ctx);
    impl->polygonCount = poly->npolys;
    impl->boundsMin = Vec3(poly->bmin[0], poly->bmin[1], poly->bmin[2]);
    impl->boundsMax = Vec3(poly->bmax[0], poly->bmax[1], poly->bmax[2]);
    out.impl_ = std::move(impl);
    return true;
}

}  // namespace eng
