/*
 * Tells whether a convex level outline covers a tile's whole rectangle, misses it or needs a
 * closer look, from the side of each edge on which the rectangle's corners lie. TriangleOf and
 * JoinedOutline supply outlines of three or four corners in the order this test needs.
 */
#include "engine/nav_level_cover.h"

namespace eng {
namespace {

double Side(const float* p, const float* q, double x, double z) {
    return (static_cast<double>(q[0]) - p[0]) * (z - p[2]) - (static_cast<double>(q[2]) - p[2]) * (x - p[0]);
}

bool SamePoint(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

Cover OutlineCover(const float* const* corners, int count, const rcConfig& cfg) {
    double turn = 0;
    for (int i = 0; i < count; ++i) {
        const float* next = corners[(i + 2) % count];
        const double t = Side(corners[i], corners[(i + 1) % count], next[0], next[2]);
        // A straight or opposite turn means the outline is not strictly convex, so the edge test
        // would prove nothing.
        if (t == 0 || (turn != 0 && (t > 0) != (turn > 0))) return Cover::Part;
        turn = t;
    }
    const double xs[2] = {cfg.bmin[0] - cfg.cs, cfg.bmax[0] + cfg.cs};
    const double zs[2] = {cfg.bmin[2] - cfg.cs, cfg.bmax[2] + cfg.cs};
    int inside = 0;
    for (int e = 0; e < count; ++e) {
        int in = 0, out = 0;
        for (const double x : xs)
            for (const double z : zs) {
                // Times `turn`, inside is positive whichever way round the outline runs.
                const double s = Side(corners[e], corners[(e + 1) % count], x, z) * turn;
                in += s > 0 ? 1 : 0;
                out += s < 0 ? 1 : 0;
            }
        if (out == 4) return Cover::None;  // the whole tile lies beyond this edge
        inside += in;
    }
    // A corner exactly on an edge counts as neither, so a quad needs all 16 strictly inside.
    return inside == 4 * count ? Cover::Whole : Cover::Part;
}

LevelTriangle TriangleOf(const NavGeometry& g, const std::vector<int>& tris, std::size_t t) {
    const float* v = g.vertices().data();
    return {{v + 3 * tris[3 * t], v + 3 * tris[3 * t + 1], v + 3 * tris[3 * t + 2]}};
}

bool JoinedOutline(const LevelTriangle& a, const LevelTriangle& b, const float* (&quad)[4]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (SamePoint(a.corners[i], b.corners[(j + 1) % 3]) && SamePoint(a.corners[(i + 1) % 3], b.corners[j])) {
                quad[0] = a.corners[i];
                quad[1] = b.corners[(j + 2) % 3];
                quad[2] = a.corners[(i + 1) % 3];
                quad[3] = a.corners[(i + 2) % 3];
                return true;
            }
    return false;
}

}  // namespace eng
