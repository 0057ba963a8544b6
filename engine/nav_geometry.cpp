/*
 * Gathers world-space triangles, each with a walkable flag, and the ground footprints of things
 * that block the way. Meshes, boxes and planes are split into triangles that pass through
 * AddTriangle. Boxes and planes that are not walkable also go to AddObstacle, which keeps their
 * convex outline on the xz plane and their height range. Hash runs over all of this in the order
 * it was added, so the same shapes added in another order normally give another value.
 */
#include <algorithm>
#include <cstring>

#include "platform/navigation.h"

namespace eng {
namespace {

Vec3 TransformPoint(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }
Vec3 TransformDirection(const Mat4& m, const Vec3& d) { return Vec3(m * Vec4(d, 0.0f)); }

// Positive when going o, a, b turns from +x toward +z, negative the other way, zero when the three
// are in line.
float Cross2(const Vec3& o, const Vec3& a, const Vec3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Convex hull of the points on the xz plane (monotone chain); returns the hull size.
int ConvexHullXZ(std::span<const Vec3> input, std::array<Vec3, 8>& hull) {
    // Points past the eighth are ignored; a box brings eight and a plane four.
    std::array<Vec3, 8> pts{};
    const int n = static_cast<int>(std::min<std::size_t>(input.size(), pts.size()));
    std::copy_n(input.begin(), n, pts.begin());
    std::sort(pts.begin(), pts.begin() + n,
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::array<Vec3, 16> chain{};
    int k = 0;
    // First half of the outline, in rising x. A turn of zero or less drops the middle point, so
    // points in line and duplicates go too. For the unit square, (0,1) is pushed, then dropped
    // when (1,0) arrives, leaving (0,0), (1,0), (1,1).
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross2(chain[k - 2], chain[k - 1], pts[i]) <= 0) --k;
        chain[k++] = pts[i];
    }
    // The way back starts at n - 2 because the last point already ends the first half; `lower`
    // keeps the popping from eating into that half.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross2(chain[k - 2], chain[k - 1], pts[i]) <= 0) --k;
        chain[k++] = pts[i];
    }
    // The chain closes on its first point, hence k - 1. The square ends with k = 5 and count 4; a
    // single point gives 0.
    const int count = std::max(0, std::min(k - 1, static_cast<int>(hull.size())));
    std::copy_n(chain.begin(), count, hull.begin());
    return count;
}

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    // Carries on from the current h, so two calls hash like one call over the joined data.
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

}  // namespace

void NavGeometry::Clear() {
    vertices_.clear();
    triangles_.clear();
    walkable_.clear();
    obstacles_.clear();
}

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool walkable) {
    // vertices_ holds three floats per vertex and no vertex is shared: after two triangles it has
    // 18 floats, so the next one starts at vertex 6.
    const int first = static_cast<int>(vertices_.size() / 3);
    for (const Vec3& v : {a, b, c}) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    triangles_.insert(triangles_.end(), {first, first + 1, first + 2});
    walkable_.push_back(walkable ? 1 : 0);
}

void NavGeometry::AddTriangles(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices,
                               const Mat4& toWorld, bool walkable) {
    // A mirroring transform turns the winding over; undo that so front faces stay front faces.
    const bool mirrored = glm::determinant(Mat4(toWorld)) < 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // One bad index drops its own triangle only.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        Vec3 a = TransformPoint(toWorld, vertices[indices[i]]);
        Vec3 b = TransformPoint(toWorld, vertices[indices[i + 1]]);
        Vec3 c = TransformPoint(toWorld, vertices[indices[i + 2]]);
        if (mirrored) std::swap(b, c);
        AddTriangle(a, b, c, walkable);
    }
}

void NavGeometry::AddBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, bool walkable) {
    const Vec3 h = size * 0.5f;
    std::array<Vec3, 8> corners{};
    // The bits of i pick the sides: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corners[i] = TransformPoint(toWorld, local);
    }
    // Each face: four corner indices around it and its outward local normal.
    struct Face {
        int a, b, c, d;
        Vec3 normal;
    };
    static constexpr Face kFaces[] = {
        {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 5, 4, {0, -1, 0}}, {1, 3, 7, 5, {1, 0, 0}},
        {0, 2, 6, 4, {-1, 0, 0}}, {4, 5, 7, 6, {0, 0, 1}},  {0, 1, 3, 2, {0, 0, -1}},
    };
    for (const Face& f : kFaces) {
        const Vec3 outward = TransformDirection(toWorld, f.normal);
        Vec3 a = corners[f.a], b = corners[f.b], c = corners[f.c], d = corners[f.d];
        // Swapping b and d reverses the face but keeps the diagonal a-c, so both triangles turn
        // together. Untransformed, the top 2, 3, 7, 6 faces down at first and becomes 2, 6, 7, 3.
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, d);
        AddTriangle(a, b, c, walkable);
        AddTriangle(a, c, d, walkable);
    }
    if (!walkable) AddObstacle(corners);
}

void NavGeometry::AddPlane(const Mat4& toWorld, const Vec3& center, const Vec3& size, bool walkable) {
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    std::array<Vec3, 4> corners = {
        TransformPoint(toWorld, center + Vec3(-hx, 0, -hz)), TransformPoint(toWorld, center + Vec3(-hx, 0, hz)),
        TransformPoint(toWorld, center + Vec3(hx, 0, hz)), TransformPoint(toWorld, center + Vec3(hx, 0, -hz))};
    const Vec3 up = TransformDirection(toWorld, Vec3(0, 1, 0));
    Vec3 a = corners[0], b = corners[1], c = corners[2], d = corners[3];
    if (glm::dot(glm::cross(b - a, c - a), up) < 0) std::swap(b, d);
    AddTriangle(a, b, c, walkable);
    AddTriangle(a, c, d, walkable);
    if (!walkable) AddObstacle(corners);
}

// Needs at least one corner, as the height range starts from the first.
void NavGeometry::AddObstacle(const std::span<const Vec3> corners) {
    Obstacle o;
    o.count = ConvexHullXZ(corners, o.footprint);
    o.minY = corners[0].y;
    o.maxY = corners[0].y;
    for (const Vec3& c : corners) {
        o.minY = std::min(o.minY, c.y);
        o.maxY = std::max(o.maxY, c.y);
    }
    // Fewer than three hull points enclose no ground, as with a plane standing on its edge; its
    // triangles stay in the geometry all the same.
    if (o.count >= 3) obstacles_.push_back(o);
}

bool NavGeometry::HasWalkableTriangle() const {
    return std::find(walkable_.begin(), walkable_.end(), std::uint8_t{1}) != walkable_.end();
}

std::uint64_t NavGeometry::Hash() const {
    Fnv fnv;
    fnv.Bytes(vertices_.data(), vertices_.size() * sizeof(float));
    fnv.Bytes(triangles_.data(), triangles_.size() * sizeof(int));
    fnv.Bytes(walkable_.data(), walkable_.size());
    for (const Obstacle& o : obstacles_) {
        fnv.Bytes(o.footprint.data(), static_cast<std::size_t>(o.count) * sizeof(Vec3));
        fnv.Bytes(&o.minY, sizeof(float));
        fnv.Bytes(&o.maxY, sizeof(float));
    }
    // Section sizes too, so moving a triangle between sections changes the hash.
    const std::size_t sizes[] = {vertices_.size(), triangles_.size(), obstacles_.size()};
    fnv.Bytes(sizes, sizeof(sizes));
    return fnv.h;
}

}  // namespace eng
