/*
 * Gathers the geometry under a surface's object, hashes it with the build settings and has
 * NavMeshBuilder make a mesh from it. BuildNavMesh rebuilds unconditionally, while UpdateNavMesh
 * first compares the hash with that of the last attempt. Both end in Build, which swaps the new
 * mesh in only on success. The first build comes from Start or, if a search needs the surface
 * earlier, from BuildIfStartPending; attempted_ keeps the two from both building.
 */
#include <algorithm>
#include <cstring>

#include "engine/nav_mesh_builder.h"
#include "engine/navigation_service.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/rendering.h"

namespace eng {
namespace {

std::vector<NavGeometryCollector>& Collectors() {
    static std::vector<NavGeometryCollector> collectors;
    return collectors;
}

// Box and plane renderers are floor (or, by their slope, wall); a NavMeshSource on the same
// object says what the object is instead.
void AddMeshRenderers(GameObject& root, NavGeometry& out) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers) {
        if (!r->enabled()) continue;
        if (const NavMeshSource* source = r->GetComponent<NavMeshSource>(); source && source->enabled()) continue;
        const Mat4 toWorld = r->transform().localToWorldMatrix();
        // Sizes are in local units and toWorld brings in the object's scale. A renderer with any
        // other mesh adds nothing.
        if (r->mesh == PrimitiveMesh::Box) out.AddBox(toWorld, Vec3(0), Vec3(1), true);
        if (r->mesh == PrimitiveMesh::Plane) out.AddPlane(toWorld, Vec3(0), Vec3(10, 0, 10), true);
    }
}

std::string PathOf(const GameObject& object) {
    std::string path = object.name;
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// Continues the geometry hash over the raw bytes of the settings, FNV-1a style, so a change to
// either gives a new value. A setting left out of this array would not make UpdateNavMesh rebuild.
std::uint64_t HashWithSettings(std::uint64_t geometryHash, const NavBuildSettings& s) {
    const float values[] = {s.agentRadius, s.agentHeight, s.maxSlope, s.stepHeight,
                            s.cellSize,    s.cellHeight,  s.minRegionArea};
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    std::uint64_t h = geometryHash;
    for (std::size_t i = 0; i < sizeof(values); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace

void AddNavGeometryCollector(NavGeometryCollector collector) {
    auto& all = Collectors();
    // Null and already registered collectors are ignored, so each runs once per Gather, in
    // registration order.
    if (collector && std::find(all.begin(), all.end(), collector) == all.end()) all.push_back(collector);
}

void RemoveNavGeometryCollector(NavGeometryCollector collector) { std::erase(Collectors(), collector); }

NavBuildSettings NavMeshSurface::settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxSlope = maxSlope;
    s.stepHeight = stepHeight;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.minRegionArea = minRegionArea;
    return s;
}

void NavMeshSurface::Gather(NavGeometry& out) const {
    // Callers reuse geometry_ between builds, so the previous contents must go first.
    out.Clear();
    std::vector<NavMeshSource*> sources;
    gameObject().GetComponentsInChildren(sources);
    for (const NavMeshSource* s : sources)
        if (s->enabled()) s->AddTo(out);
    AddMeshRenderers(gameObject(), out);
    for (NavGeometryCollector collect : Collectors()) collect(gameObject(), out);
}

bool NavMeshSurface::BuildNavMesh() {
    Gather(geometry_);
    return Build(HashWithSettings(geometry_.Hash(), settings()));
}

bool NavMeshSurface::UpdateNavMesh() {
    Gather(geometry_);
    const std::uint64_t hash = HashWithSettings(geometry_.Hash(), settings());
    // The same input gives the last result back, failure included: a failed build is not retried
    // here until geometry or settings change.
    if (attempted_ && hash == lastHash_) return lastBuildOk_;
    return Build(hash);
}

// Records the attempt before building, so a failure is remembered with its hash. On failure mesh_
// and generation_ stay as they were while buildCount_ still rises.
bool NavMeshSurface::Build(std::uint64_t hash) {
    ++buildCount_;
    attempted_ = true;
    lastHash_ = hash;
    lastBuildOk_ = false;
    NavMesh fresh;
    std::string error;
    // Tiles whose input is unchanged come from the current mesh.
    if (!NavMeshBuilder::Build(geometry_, settings(), fresh, error, &mesh_)) {
        Log::Error("NavMeshSurface on '" + PathOf(gameObject()) + "' (agent type " + std::to_string(agentTypeID) +
                   "): " + error + (hasNavMesh() ? "; keeping the previous mesh" : "; it has no mesh"));
        return false;
    }
    mesh_ = std::move(fresh);
    ++generation_;
    lastBuildOk_ = true;
    return true;
}

void NavMeshSurface::BuildIfStartPending() {
    // Unlike Start, this can be called from outside at any time, so it checks that the surface is
    // active and enabled.
    if (buildOnStart && !attempted_ && isActiveAndEnabled()) BuildNavMesh();
}

void NavMeshSurface::OnEnable() {
    service_ = &world().Service<NavigationService>();
    service_->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (service_) service_->RemoveSurface(*this);
    service_ = nullptr;
}

void NavMeshSurface::Start() {
    if (buildOnStart && !attempted_) BuildNavMesh();
}

void NavMeshSurface::Fields(eng::Fields& f) {
    f("agentTypeID", agentTypeID);
    f("agentRadius", agentRadius);
    f("agentHeight", agentHeight);
    f("maxSlope", maxSlope);
    f("stepHeight", stepHeight);
    f("cellSize", cellSize);
    f("cellHeight", cellHeight);
    f("minRegionArea", minRegionArea);
    f("buildOnStart", buildOnStart);
}

void NavMeshSurface::Operations(eng::Operations<NavMeshSurface>& ops) {
    ops.Custom("BuildNavMesh", [](NavMeshSurface& s, const OpArg&) { s.BuildNavMesh(); });
    ops.Custom("UpdateNavMesh", [](NavMeshSurface& s, const OpArg&) { s.UpdateNavMesh(); });
}

}  // namespace eng
