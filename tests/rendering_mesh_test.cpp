/*
 * Checks the triangle lists of the built-in shapes: flat outward normals, overall size and, for
 * the closed ones, a surface without holes. A table pairs each shape with its bounds and feeds two
 * parameterized suites, the second taking just the closed shapes. Vertices come unindexed, three
 * to a face, so corners shared by faces are matched by rounded position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/rendering.h"

namespace {

using eng::PrimitiveMesh;
using eng::Vec3;

struct MeshCase {
    PrimitiveMesh mesh;
    Vec3 min, max;
};

// Plane has to stay last: the closed-surface suite takes the first five rows by pointer range. A
// new closed shape goes before it, with that 5 raised.
const MeshCase kMeshes[] = {
    {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveMesh::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}},
};

// Rounds to steps of 0.0001, so a corner that two faces compute slightly differently gets one key:
// 0.5 and 0.50003 both become 5000.
std::tuple<long, long, long> Key(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

class PrimitiveMeshTest : public testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshTest, FacesAreFlatOutwardAndWoundTheSameWay) {
    const auto& v = eng::PrimitiveVertices(GetParam().mesh);
    ASSERT_GE(v.size(), 6u);
    ASSERT_EQ(v.size() % 3, 0u);
    for (std::size_t i = 0; i < v.size(); i += 3) {
        Vec3 cross = glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
        // Stops here because normalizing a zero vector would give no usable normal for the checks
        // below.
        ASSERT_GT(glm::length(cross), 0) << "degenerate face " << i / 3;
        Vec3 n = glm::normalize(cross);
        Vec3 centroid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
        for (int k = 0; k < 3; ++k) {
            // Flat shading: all three corners carry the face normal, which follows the winding.
            EXPECT_NEAR(glm::dot(v[i + k].normal, n), 1, 1e-4f) << "face " << i / 3;
        }
        // The plane's centroids lie at y = 0, so the test against the centre would give 0 for an
        // upward normal; its direction is checked outright.
        if (GetParam().mesh == PrimitiveMesh::Plane) {
            EXPECT_NEAR(n.y, 1, 1e-6f);
        } else {
            // Every shape is convex around its axis: faces point away from the axis or caps.
            Vec3 fromAxis = centroid;
            // Measures from the nearest point of the capsule's inner segment, y -0.5 to 0.5: a
            // centroid at y 0.8 keeps 0.3, one at 0.2 keeps 0.
            if (GetParam().mesh == PrimitiveMesh::Capsule) fromAxis.y -= eng::Clamp(centroid.y, -0.5f, 0.5f);
            EXPECT_GT(glm::dot(n, fromAxis), 0) << "face " << i / 3 << " points inward";
        }
    }
}

TEST_P(PrimitiveMeshTest, FitsTheUnitBounds) {
    const MeshCase& c = GetParam();
    // Starts inside out, so the first vertex replaces both bounds.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& vertex : eng::PrimitiveVertices(c.mesh)) {
        lo = glm::min(lo, vertex.position);
        hi = glm::max(hi, vertex.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], c.min[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], c.max[axis], 1e-3f) << "axis " << axis;
    }
}

// A type of its own gives this suite its own list of shapes, since the plane's outer edges have no
// neighbour.
class ClosedMeshTest : public PrimitiveMeshTest {};

TEST_P(ClosedMeshTest, EveryEdgeIsSharedInOppositeDirections) {
    const auto& v = eng::PrimitiveVertices(GetParam().mesh);
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    // Edges are stored with direction: a face a, b, c adds ab, bc and ca, the modulo closing the
    // loop. Its neighbour, wound the same way, walks the shared edge backwards, so each direction
    // must occur once and its reverse must exist.
    for (std::size_t i = 0; i < v.size(); i += 3)
        for (int k = 0; k < 3; ++k) edges[{Key(v[i + k].position), Key(v[i + (k + 1) % 3].position)}]++;
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << "edge used twice in the same direction";
        auto reverse = edges.find({edge.second, edge.first});
        EXPECT_TRUE(reverse != edges.end()) << "open edge: the surface has a hole or a flipped face";
    }
}

// Gives each test instance its shape's name in place of a number. The enum value is used as the
// index, so the names must keep the enum's order, which the last test checks.
std::string MeshName(const testing::TestParamInfo<MeshCase>& info) {
    return eng::EnumNames(info.param.mesh)[static_cast<int>(info.param.mesh)];
}

INSTANTIATE_TEST_SUITE_P(Rendering, PrimitiveMeshTest, testing::ValuesIn(kMeshes), MeshName);
// Everything but the one-sided plane is a closed surface.
INSTANTIATE_TEST_SUITE_P(Rendering, ClosedMeshTest, testing::ValuesIn(kMeshes, kMeshes + 5), MeshName);

TEST(RenderingMeshNames, NamesFollowTheEnumOrder) {
    auto names = eng::EnumNames(PrimitiveMesh::Box);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(eng::kPrimitiveMeshCount));
    EXPECT_STREQ(names[static_cast<int>(PrimitiveMesh::Capsule)], "Capsule");
    EXPECT_STREQ(names[static_cast<int>(PrimitiveMesh::Plane)], "Plane");
}

}  // namespace
