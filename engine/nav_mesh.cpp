/*
 * Answers movement queries on a built navmesh through Detour. FindNearest turns a point into a
 * polygon and a position, FindPath joins two of those with a corridor of polygons, and FindCorners
 * pulls a string through it. As an agent moves, MoveAlongSurface and ShortcutCorridor rewrite the
 * front of that corridor so that it starts at the agent's polygon, and leave its end point alone.
 * The queries share the query object and filter held in impl_, which is null until there is a
 * mesh.
 */
#include <algorithm>
#include <cmath>

#include "engine/nav_mesh_impl.h"

namespace eng {
namespace {

constexpr int kMaxVisited = 16;

const float* Ptr(const Vec3& v) { return &v.x; }
float* Ptr(Vec3& v) { return &v.x; }

// Puts the polygons crossed by a move at the front of the corridor: from the polygon the
// agent now stands on back to the furthest corridor polygon it passed.
void MergeCorridorStart(NavPath& path, const dtPolyRef* visited, int visitedCount) {
    // Searches from the corridor's far end, so the first match is the furthest polygon reached.
    // With corridor A B C D and a move over A, B, X, the match is B: the prefix is X B, the kept
    // tail C D, and the result X B C D.
    int furthestPath = -1, furthestVisited = -1;
    for (int i = path.polyCount - 1; i >= 0 && furthestPath < 0; --i)
        for (int j = visitedCount - 1; j >= 0; --j)
            if (path.polys[i] == visited[j]) {
                furthestPath = i;
                furthestVisited = j;
                break;
            }
    if (furthestPath < 0) return;  // moved off the corridor entirely; the agent replans
    const int prefix = visitedCount - furthestVisited;
    const int keepFrom = furthestPath + 1;
    int keep = std::max(0, path.polyCount - keepFrom);
    // When both do not fit, the far end of the corridor is cut and the path marked truncated;
    // path.end stays as it was.
    if (prefix + keep > NavPath::kMaxPolys) {
        keep = NavPath::kMaxPolys - prefix;
        path.truncated = true;
    }
    std::copy(path.polys.begin() + keepFrom, path.polys.begin() + keepFrom + keep, path.polys.begin() + prefix);
    // Reversed, because the visited list runs from the old polygon to the new one, while the
    // corridor starts at the new one.
    for (int i = 0; i < prefix; ++i) path.polys[i] = visited[visitedCount - 1 - i];
    path.polyCount = prefix + keep;
}

// The nearest point of the polygons a box touches that lies inside the box. (Detour's own
// nearest-polygon search may answer with a point well outside it: a polygon counts when its
// bounds reach into the box.)
class NearestInBox : public dtPolyQuery {
public:
    NearestInBox(const dtNavMeshQuery& query, const Vec3& centre, const Vec3& halfExtents)
        : query_(query), centre_(centre), halfExtents_(halfExtents) {}
    // Detour may call this several times in one search, so the best find carries over between
    // batches.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            Vec3 closest(0);
            bool over = false;
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], Ptr(centre_), Ptr(closest), &over))) continue;
            const Vec3 offset = glm::abs(closest - centre_);
            if (offset.x > halfExtents_.x || offset.y > halfExtents_.y || offset.z > halfExtents_.z) continue;
            const float distance = SqrMagnitude(closest - centre_);
            // A zero poly means nothing has been found yet, so the initial bestDistance is not
            // compared. On a tie the earlier polygon stays.
            if (best.poly == 0 || distance < bestDistance) {
                best = {refs[i], closest};
                bestDistance = distance;
            }
        }
    }
    NavLocation best;

private:
    const dtNavMeshQuery& query_;
    Vec3 centre_, halfExtents_;
    float bestDistance = 0;
};

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&& other) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&& other) noexcept = default;

bool NavMesh::empty() const { return !impl_ || impl_->polygonCount == 0; }
int NavMesh::polygonCount() const { return impl_ ? impl_->polygonCount : 0; }
int NavMesh::tileCount() const {
    if (!impl_) return 0;
    int count = 0;
    // A slot without data holds no tile and is not counted.
    for (const Impl::Tile& t : impl_->tiles) count += t.data.empty() ? 0 : 1;
    return count;
}
int NavMesh::tilesBuilt() const { return impl_ ? impl_->tilesBuilt : 0; }
Vec3 NavMesh::boundsMin() const { return impl_ ? impl_->boundsMin : Vec3(0); }
Vec3 NavMesh::boundsMax() const { return impl_ ? impl_->boundsMax : Vec3(0); }

std::uint64_t NavMesh::buildId() const { return impl_ ? impl_->buildId : 0; }

// Detour checks the tile's salt in the ref, so a ref to a tile since removed or replaced is
// normally refused.
bool NavMesh::Contains(NavPolyRef poly) const { return impl_ && poly != 0 && impl_->mesh->isValidPolyRef(poly); }

// `out` is written only on success.
bool NavMesh::FindNearest(const Vec3& point, const Vec3& halfExtents, NavLocation& out) const {
    if (empty()) return false;
    NearestInBox search(*impl_->query, point, halfExtents);
    if (dtStatusFailed(impl_->query->queryPolygons(Ptr(point), Ptr(halfExtents), &impl_->filter, &search)) ||
        !search.best.valid())
        return false;
    out = search.best;
    return true;
}


// The first box with a find wins, even if a nearer point lies outside it: a floor 4 below is taken
// before one 2.5 to the side, which the first box does not reach.
bool NavMesh::FindNearestAnywhere(const Vec3& point, NavLocation& out) const {
    if (empty()) return false;
    if (FindNearest(point, Vec3(2, 4, 2), out)) return true;
    if (FindNearest(point, Vec3(20, 20, 20), out)) return true;
    // Far away: a box around the point that reaches every corner of the mesh.
    const Vec3 reach = glm::max(glm::abs(impl_->boundsMax - point), glm::abs(impl_->boundsMin - point)) + Vec3(1);
    return FindNearest(point, reach, out);
}

bool NavMesh::FindPath(const NavLocation& start, const NavLocation& goal, NavPath& out) const {
    // Cleared before the checks, so a failed search leaves no old path behind.
    out.Clear();
    if (!Contains(start.poly) || !Contains(goal.poly)) return false;
    int count = 0;
    const dtStatus status = impl_->query->findPath(start.poly, goal.poly, Ptr(start.position), Ptr(goal.position),
                                                   &impl_->filter, out.polys.data(), &count, NavPath::kMaxPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    out.polyCount = count;
    // Detour also succeeds with a partial path toward an unreachable goal; only the last polygon
    // tells the two apart.
    out.complete = out.polys[count - 1] == goal.poly;
    out.truncated = dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    out.end = goal.position;
    if (!out.complete) {
        // Unreachable (or cut short): aim for the point of the last polygon closest to the goal.
        bool over = false;
        impl_->query->closestPointOnPoly(out.polys[count - 1], Ptr(goal.position), Ptr(out.end), &over);
    }
    return true;
}

bool NavMesh::FindCorners(const Vec3& from, const NavPath& path, NavCorners& out) const {
    out.count = 0;
    out.reachesEnd = false;
    if (empty() || path.empty()) return false;
    std::array<unsigned char, NavCorners::kMax> flags{};
    int count = 0;
    const dtStatus status =
        impl_->query->findStraightPath(Ptr(from), Ptr(path.end), path.polys.data(), path.polyCount,
                                       Ptr(out.points[0]), flags.data(), nullptr, &count, NavCorners::kMax);
    if (dtStatusFailed(status) || count == 0) return false;
    // The first point is the start itself; keep only the corners ahead.
    int first = (flags[0] & DT_STRAIGHTPATH_START) ? 1 : 0;
    // The start takes one of the kMax places: four points give three corners. The last flag is
    // still read at count - 1 below, since the flags are not shifted with the points.
    out.count = count - first;
    std::copy(out.points.begin() + first, out.points.begin() + count, out.points.begin());
    out.reachesEnd = (flags[count - 1] & DT_STRAIGHTPATH_END) != 0;
    return true;
}

NavLocation NavMesh::MoveAlongSurface(const NavLocation& from, const Vec3& target, NavPath* corridor) const {
    if (!Contains(from.poly)) return from;
    Vec3 result = from.position;
    std::array<dtPolyRef, kMaxVisited> visited{};
    int visitedCount = 0;
    const dtStatus status = impl_->query->moveAlongSurface(from.poly, Ptr(from.position), Ptr(target), &impl_->filter,
                                                           Ptr(result), visited.data(), &visitedCount, kMaxVisited);
    // On failure the agent stays where it was and the corridor is untouched.
    if (dtStatusFailed(status) || visitedCount == 0) return from;
    const dtPolyRef poly = visited[visitedCount - 1];
    // The move keeps the start height; put the point back on the surface.
    float height = result.y;
    // getPolyHeight fails when the point is not over the polygon, which rounding at an edge can
    // cause; the closest point on the polygon then stands in.
    if (dtStatusSucceed(impl_->query->getPolyHeight(poly, Ptr(result), &height))) {
        result.y = height;
    } else {
        Vec3 closest = result;
        bool over = false;
        if (dtStatusSucceed(impl_->query->closestPointOnPoly(poly, Ptr(result), Ptr(closest), &over))) result = closest;
    }
    if (corridor) MergeCorridorStart(*corridor, visited.data(), visitedCount);
    return {poly, result};
}

// Replaces the front of the corridor with the polygons under a straight line to `target`. The path
// is changed only when this returns true.
bool NavMesh::ShortcutCorridor(const NavLocation& from, const Vec3& target, NavPath& path) const {
    if (!Contains(from.poly) || path.empty()) return false;
    std::array<dtPolyRef, 64> ray{};
    int rayCount = 0;
    float t = 0;
    Vec3 normal(0);
    const dtStatus status = impl_->query->raycast(from.poly, Ptr(from.position), Ptr(target), &impl_->filter, &t,
                                                  Ptr(normal), ray.data(), &rayCount, static_cast<int>(ray.size()));
    // Detour leaves t below 1 when a wall stops the ray. A full buffer would leave the polygon
    // list unfinished, so that is refused too.
    if (dtStatusFailed(status) || t < 1.0f || rayCount == 0 || dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) return false;
    // A clear line to the corridor's end is the whole corridor.
    if (glm::length(target - path.end) <= 1e-4f) {
        std::copy(ray.begin(), ray.begin() + rayCount, path.polys.begin());
        path.polyCount = rayCount;
        return true;
    }
    // Otherwise splice at the furthest corridor polygon the line passes over.
    for (int i = path.polyCount - 1; i >= 0; --i)
        for (int j = rayCount - 1; j >= 0; --j)
            if (path.polys[i] == ray[j]) {
                // For corridor A B C D E and line A X D, the match is D with i = 3 and j = 2: E
                // moves up to place 3 and the result is A X D E. With j equal to i nothing would
                // be saved.
                if (j >= i) return false;  // the corridor is no longer than the line there
                const int keep = path.polyCount - i - 1;
                // The tail moves toward the front here (j < i), so a forward copy is right even
                // where the ranges overlap.
                std::copy(path.polys.begin() + i + 1, path.polys.begin() + path.polyCount, path.polys.begin() + j + 1);
                std::copy(ray.begin(), ray.begin() + j + 1, path.polys.begin());
                path.polyCount = j + 1 + keep;
                return true;
            }
    return false;
}

// Covers only the corners held: with none it is 0, and when they stop short of the corridor's end,
// so does the length.
float NavCorners::Length(const Vec3& from) const {
    float length = 0;
    Vec3 previous = from;
    for (int i = 0; i < count; ++i) {
        length += glm::length(points[i] - previous);
        previous = points[i];
    }
    return length;
}

}  // namespace eng
