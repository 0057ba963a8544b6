// Low-poly primitives, generated once as flat-shaded triangle lists.
#include <array>
#include <cmath>
#include <numbers>

#include "platform/rendering.h"

namespace eng {
namespace {

// Twelve segments put neighbouring points 30 degrees apart.
constexpr int kRoundSegments = 12;  // around the axis of round shapes
constexpr int kSphereRings = 8;     // pole to pole
constexpr int kCapRings = 4;        // per capsule half-sphere

// Appends one face wound so that its normal points along `outward`.
void AddTriangle(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, const Vec3& outward) {
    // The cross product's length is twice the triangle's area, so the test below drops faces with
    // practically no area before the division by len.
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-8f) return;  // collapsed at a pole
    if (glm::dot(n, outward) < 0) {
        // Swapping two corners reverses the winding; the normal is negated with it so the two keep
        // agreeing.
        std::swap(b, c);
        n = -n;
    }
    n /= len;
    // All three corners share the face normal, which gives the flat shading; vertices are
    // therefore not shared between faces.
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

// The corners must run around the edge in order, because the quad is split along a-c. Either
// direction will do, as AddTriangle settles the winding from outward.
void AddQuad(std::vector<MeshVertex>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
             const Vec3& outward) {
    AddTriangle(out, a, b, c, outward);
    AddTriangle(out, a, c, d, outward);
}

// A point on a horizontal circle about the y axis. Segment 3 of 12 is 90 degrees, so it lies on
// +z; segment 12 comes back round to segment 0, which lets callers ask for s + 1 without wrapping.
Vec3 Around(float radius, int segment, float y) {
    float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / kRoundSegments;
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

std::vector<MeshVertex> Box() {
    std::vector<MeshVertex> out;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            // For axis 0 and sign +1, n is (1, 0, 0), u is (0, 0.5, 0) and v is (0, 0, 0.5). The
            // centre c is then (0.5, 0, 0), and adding or subtracting u and v gives the four
            // corners of the +x face.
            Vec3 n(0), u(0), v(0);
            n[axis] = sign;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            AddQuad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return out;
}

// Ring `ring` of `rings` from the top pole (0) to the bottom pole (rings) of a sphere.
Vec3 SpherePoint(float radius, int ring, int rings, int segment, float yOffset) {
    // Ring 2 of 8 is 45 degrees from the pole: with radius 0.5, both the ring's radius and its
    // height are about 0.354.
    float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    Vec3 p = Around(radius * std::sin(polar), segment, radius * std::cos(polar));
    p.y += yOffset;
    return p;
}

// Rings [firstRing, lastRing) of a sphere of `rings` rings, centred at yOffset.
void AddSphereBand(std::vector<MeshVertex>& out, float radius, int rings, int firstRing, int lastRing, float yOffset) {
    const Vec3 centre(0, yOffset, 0);
    for (int r = firstRing; r < lastRing; ++r) {
        for (int s = 0; s < kRoundSegments; ++s) {
            Vec3 a = SpherePoint(radius, r, rings, s, yOffset);
            Vec3 b = SpherePoint(radius, r, rings, s + 1, yOffset);
            Vec3 c = SpherePoint(radius, r + 1, rings, s + 1, yOffset);
            Vec3 d = SpherePoint(radius, r + 1, rings, s, yOffset);
            // The direction from the sphere's centre to the middle of the quad. At a pole two
            // corners coincide, so AddTriangle drops one half of the quad and keeps the other.
            Vec3 outward = (a + b + c + d) * 0.25f - centre;
            AddQuad(out, a, b, c, d, outward);
        }
    }
}

std::vector<MeshVertex> Sphere() {
    std::vector<MeshVertex> out;
    AddSphereBand(out, 0.5f, kSphereRings, 0, kSphereRings, 0);
    return out;
}

// An open tube; the caller closes its ends with discs or sphere bands.
void AddSide(std::vector<MeshVertex>& out, float radius, float bottom, float top) {
    for (int s = 0; s < kRoundSegments; ++s) {
        Vec3 a = Around(radius, s, bottom), b = Around(radius, s + 1, bottom);
        Vec3 c = Around(radius, s + 1, top), d = Around(radius, s, top);
        Vec3 outward = (a + b) * 0.5f;
        // The midpoint carries the height of the bottom edge; clearing it leaves a purely
        // horizontal direction.
        outward.y = 0;
        AddQuad(out, a, b, c, d, outward);
    }
}

// A fan around the centre. The sign of facing picks the side: 1 for up, -1 for down.
void AddDisc(std::vector<MeshVertex>& out, float radius, float y, float facing) {
    Vec3 centre(0, y, 0);
    for (int s = 0; s < kRoundSegments; ++s)
        AddTriangle(out, centre, Around(radius, s, y), Around(radius, s + 1, y), Vec3(0, facing, 0));
}

std::vector<MeshVertex> Cylinder() {
    std::vector<MeshVertex> out;
    AddSide(out, 0.5f, -1, 1);
    AddDisc(out, 0.5f, 1, 1);
    AddDisc(out, 0.5f, -1, -1);
    return out;
}

std::vector<MeshVertex> Capsule() {
    std::vector<MeshVertex> out;
    // Counts the rings of a whole sphere, 8, so that ring 4 is the equator where the halves part.
    // Moved to y = 0.5 and y = -0.5, the equators meet the ends of the side, and the capsule spans
    // -1 to 1.
    const int rings = 2 * kCapRings;
    AddSphereBand(out, 0.5f, rings, 0, kCapRings, 0.5f);
    AddSide(out, 0.5f, -0.5f, 0.5f);
    AddSphereBand(out, 0.5f, rings, kCapRings, rings, -0.5f);
    return out;
}

std::vector<MeshVertex> Cone() {
    std::vector<MeshVertex> out;
    const Vec3 apex(0, 0.5f, 0);
    for (int s = 0; s < kRoundSegments; ++s) {
        Vec3 a = Around(0.5f, s, -0.5f), b = Around(0.5f, s + 1, -0.5f);
        Vec3 outward = (a + b) * 0.5f;
        // Tilts the direction upward like the slope. Only its side of the face matters, since the
        // normal itself comes from the triangle.
        outward.y = 0.25f;
        AddTriangle(out, apex, a, b, outward);
    }
    AddDisc(out, 0.5f, -0.5f, -1);
    return out;
}

std::vector<MeshVertex> Plane() {
    std::vector<MeshVertex> out;
    // Half the edge length, so the plane measures 10 by 10 and is a single face looking up.
    const float h = 5;
    AddQuad(out, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, Vec3(0, 1, 0));
    return out;
}

// Must keep the order of the meshes in PrimitiveVertices, as both are indexed by the enum's value.
constexpr std::array<const char*, kPrimitiveMeshCount> kMeshNames = {"Box", "Sphere", "Cylinder",
                                                                     "Capsule", "Cone", "Plane"};

}  // namespace

std::span<const char* const> EnumNames(PrimitiveMesh) { return kMeshNames; }

const std::vector<MeshVertex>& PrimitiveVertices(PrimitiveMesh mesh) {
    // Built on the first call and kept for the rest of the run, so returned references stay valid.
    static const std::array<std::vector<MeshVertex>, kPrimitiveMeshCount> meshes = {
        Box(), Sphere(), Cylinder(), Capsule(), Cone(), Plane()};
    int index = static_cast<int>(mesh);
    // A value outside the enum draws as the first mesh, the box.
    if (index < 0 || index >= kPrimitiveMeshCount) index = 0;
    return meshes[static_cast<std::size_t>(index)];
}

}  // namespace eng
