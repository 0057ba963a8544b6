// String-pulling over a kept corridor. An agent asks for its corners every frame from a new
// place on the same corridor: the corridor's edges and its end are looked up once, and only
// the funnel runs each frame. The corners are those Detour's findStraightPath gives for the
// same input, bit for bit (the mesh tests compare the two): the same decisions in the same
// order, with Detour's own arithmetic helpers.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav_mesh_impl.h"

namespace eng {
namespace {

const float* Ptr(const Vec3& v) { return &v.x; }
float* Ptr(Vec3& v) { return &v.x; }

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

enum class Portal { Found, Missing, Other };

// The edge crossed from `from` into `to`, from its left end to its right: the edge of `from`
// that links to `to`. Other: an off-mesh link, or an edge only partly shared at a tile seam
// (our builds line the polygons up on both sides of a seam, so it does not come up), which
// are left to Detour.
Portal FindPortal(const dtNavMesh& nav, dtPolyRef from, dtPolyRef to, Vec3& left, Vec3& right) {
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    if (dtStatusFailed(nav.getTileAndPolyByRef(from, &fromTile, &fromPoly)) ||
        dtStatusFailed(nav.getTileAndPolyByRef(to, &toTile, &toPoly)))
        return Portal::Missing;
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next) {
        const dtLink& link = fromTile->links[i];
        if (link.ref != to) continue;
        if (fromPoly->getType() != DT_POLYTYPE_GROUND || toPoly->getType() != DT_POLYTYPE_GROUND ||
            (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)))
            return Portal::Other;
        const int next = (link.edge + 1) % static_cast<int>(fromPoly->vertCount);
        dtVcopy(Ptr(left), &fromTile->verts[fromPoly->verts[link.edge] * 3]);
        dtVcopy(Ptr(right), &fromTile->verts[fromPoly->verts[next] * 3]);
        return Portal::Found;
    }
    return Portal::Missing;
}

void KeepPortals(const dtNavMesh& nav, std::uint64_t mesh, const NavPath& path, NavPortals& kept) {
    kept.mesh = mesh;
    kept.polyCount = path.polyCount;
    std::copy(path.polys.begin(), path.polys.begin() + path.polyCount, kept.polys.begin());
    kept.portalCount = 0;
    kept.wholeEdges = true;
    kept.endFound = false;
    for (int i = 0; i + 1 < path.polyCount; ++i) {
        const Portal p = FindPortal(nav, path.polys[i], path.polys[i + 1], kept.left[i], kept.right[i]);
        if (p == Portal::Other) kept.wholeEdges = false;
        if (p != Portal::Found) break;
        ++kept.portalCount;
    }
}

bool KeptFor(std::uint64_t mesh, const NavPath& path, const NavPortals& kept) {
    return kept.mesh == mesh && kept.polyCount == path.polyCount &&
           std::equal(path.polys.begin(), path.polys.begin() + path.polyCount, kept.polys.begin());
}

// The corners as they are found, with Detour's flags. A corner where the last one already is
// replaces that one's flags instead. Add is false once the string is done: full, or at the end.
struct CornerList {
    std::array<Vec3, NavCorners::kMax>& points;
    std::array<unsigned char, NavCorners::kMax> flags{};
    int count = 0;

    bool Add(const Vec3& p, unsigned char flag) {
        if (count > 0 && dtVequal(Ptr(points[count - 1]), Ptr(p))) {
            flags[count - 1] = flag;
            return true;
        }
        points[count] = p;
        flags[count] = flag;
        ++count;
        return count < NavCorners::kMax && flag != DT_STRAIGHTPATH_END;
    }
};

// The funnel: from the apex, the sides reach to the ends of the edges crossed so far.
struct Funnel {
    struct Side {
        Vec3 end{0, 0, 0};
        int index = 0;       // the edge it ends on
        bool isEnd = false;  // it ends on the corridor's end
    };
    Vec3 apex{0, 0, 0};
    int apexIndex = 0;
    Side sides[2];  // right, left
};
constexpr int kRight = 0, kLeft = 1;

enum class Narrowing { Kept, Corner, Done };

// Brings one side in to `point`, the next edge's end on that side (`sign` +1 for the right,
// -1 for the left: the same test seen in a mirror). When it would cross over the other side,
// the other side's end is the next corner and the funnel opens again from there.
Narrowing Narrow(Funnel& f, int side, float sign, const Vec3& point, int edge, bool last, CornerList& list) {
    Funnel::Side& mine = f.sides[side];
    Funnel::Side& other = f.sides[1 - side];
    if (!(sign * dtTriArea2D(Ptr(f.apex), Ptr(mine.end), Ptr(point)) <= 0.0f)) return Narrowing::Kept;
    if (dtVequal(Ptr(f.apex), Ptr(mine.end)) || sign * dtTriArea2D(Ptr(f.apex), Ptr(other.end), Ptr(point)) > 0.0f) {
        mine.end = point;
        mine.index = edge;
        mine.isEnd = last;
        return Narrowing::Kept;
    }
    f.apex = other.end;
    f.apexIndex = other.index;
    if (!list.Add(f.apex, other.isEnd ? DT_STRAIGHTPATH_END : 0)) return Narrowing::Done;
    // Both sides start at the new apex; which end each last reached is kept, as Detour does.
    mine.end = other.end = f.apex;
    mine.index = other.index = f.apexIndex;
    return Narrowing::Corner;
}

// Returns with the corners so far when the list fills up or a missing edge cuts the corridor.
bool Pull(const dtNavMeshQuery& query, const Vec3& start, const NavPath& path, const NavPortals& kept,
          CornerList& list) {
    if (!list.Add(start, DT_STRAIGHTPATH_START)) return true;
    const int n = path.polyCount;
    if (n > 1) {
        Funnel f;
        f.apex = f.sides[kRight].end = f.sides[kLeft].end = start;
        for (int i = 0; i < n; ++i) {
            const bool last = i + 1 >= n;
            const Vec3* left = &kept.endOnMesh;
            const Vec3* right = &kept.endOnMesh;
            if (!last) {
                if (i >= kept.portalCount) {
                    // The corridor breaks after polygon i: end on it, short of the goal.
                    Vec3 end(0);
                    if (dtStatusFailed(query.closestPointOnPolyBoundary(path.polys[i], Ptr(path.end), Ptr(end))))
                        return false;
                    list.Add(end, 0);
                    return true;
                }
                left = &kept.left[i];
                right = &kept.right[i];
                // Starting right on the first edge: it is already crossed.
                float t = 0;
                if (i == 0 && dtDistancePtSegSqr2D(Ptr(f.apex), Ptr(*left), Ptr(*right), t) < dtSqr(0.001f)) continue;
            }
            Narrowing step = Narrow(f, kRight, 1.0f, *right, i, last, list);
            if (step == Narrowing::Kept) step = Narrow(f, kLeft, -1.0f, *left, i, last, list);
            if (step == Narrowing::Done) return true;
            if (step == Narrowing::Corner) i = f.apexIndex;  // and on from the edge after the new apex
        }
    }
    list.Add(kept.endOnMesh, DT_STRAIGHTPATH_END);
    return true;
}

}  // namespace

bool NavMesh::FindCorners(const Vec3& from, const NavPath& path, NavCorners& out, NavPortals& kept) const {
    out.count = 0;
    out.reachesEnd = false;
    if (empty() || path.empty()) return false;
    if (!KeptFor(impl_->buildId, path, kept)) KeepPortals(*impl_->mesh, impl_->buildId, path, kept);
    // What the kept edges do not cover goes to Detour's own string-pulling.
    if (!kept.wholeEdges || !Finite(from) || !Finite(path.end) || path.polys[0] == 0) return FindCorners(from, path, out);

    Vec3 start(0);
    if (dtStatusFailed(impl_->query->closestPointOnPolyBoundary(path.polys[0], Ptr(from), Ptr(start)))) return false;
    if (!kept.endFound || !SameBits(kept.end, path.end)) {
        kept.endFound = false;
        if (dtStatusFailed(impl_->query->closestPointOnPolyBoundary(path.polys[path.polyCount - 1], Ptr(path.end),
                                                                     Ptr(kept.endOnMesh))))
            return false;
        kept.end = path.end;
        kept.endFound = true;
    }

    CornerList list{out.points};
    if (!Pull(*impl_->query, start, path, kept, list) || list.count == 0) return false;
    // The first point is the start itself; keep only the corners ahead.
    const int first = (list.flags[0] & DT_STRAIGHTPATH_START) ? 1 : 0;
    out.count = list.count - first;
    std::copy(out.points.begin() + first, out.points.begin() + list.count, out.points.begin());
    out.reachesEnd = (list.flags[list.count - 1] & DT_STRAIGHTPATH_END) != 0;
    return true;
}

}  // namespace eng
