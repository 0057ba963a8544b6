// Navmesh tiles are voxelised on worker threads in whatever order the scheduler picks; the
// mesh, and so every path an agent takes on it, must come out the same every time.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/nav_mesh_builder.h"
#include "platform/navigation.h"

namespace {

using eng::NavGeometry;
using eng::NavLocation;
using eng::NavMesh;
using eng::Vec3;

eng::Mat4 At(const Vec3& position, float turnDegrees = 0) {
    return glm::rotate(glm::translate(eng::Mat4(1.0f), position), glm::radians(turnDegrees), Vec3(0, 1, 0));
}

// 80 x 60 m of ground over many tiles, walls and raised floors scattered over it.
NavGeometry Island() {
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {80, 1, 60}, true);
    for (int i = 0; i < 12; ++i) {
        const float x = -35.0f + 6.0f * static_cast<float>(i), z = (i % 2 ? 1.0f : -1.0f) * (4.0f + 2.0f * (i % 5));
        g.AddBox(At({x, 1, z}, static_cast<float>(15 * i)), {0, 0, 0}, {1.5f, 2, 8}, false);
        if (i % 3 == 0) g.AddBox(At({x + 2, 0.1f, -z}), {0, 0, 0}, {3, 0.4f, 3}, true);
    }
    return g;
}

// Every bit of what the agents would read from the mesh: nearest points, corridors and
// the string-pulled corners between points across the ground.
std::string Walks(const NavMesh& mesh) {
    std::string bytes;
    auto add = [&bytes](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); };
    std::vector<NavLocation> spots;
    for (float x = -38; x <= 38; x += 9.5f)
        for (float z = -28; z <= 28; z += 7) {
            NavLocation at;
            if (mesh.FindNearest({x, 0, z}, {2, 2, 2}, at)) spots.push_back(at);
        }
    for (const NavLocation& s : spots) add(&s, sizeof s);
    for (std::size_t i = 0; i + 7 < spots.size(); i += 3) {
        eng::NavPath path;
        if (!mesh.FindPath(spots[i], spots[i + 7], path)) continue;
        add(path.polys.data(), sizeof(eng::NavPolyRef) * static_cast<std::size_t>(path.polyCount));
        eng::NavCorners corners;
        if (mesh.FindCorners(spots[i].position, path, corners))
            add(corners.points.data(), sizeof(Vec3) * static_cast<std::size_t>(corners.count));
    }
    return bytes;
}

TEST(NavigationDeterminism, BuildingOnThreadsGivesTheSameMeshAsOneThreadEveryTime) {
    const NavGeometry island = Island();
    NavMesh alone;
    std::string error;
    ASSERT_TRUE(eng::NavMeshBuilder::Build(island, {}, alone, error, nullptr, 1)) << error;
    ASSERT_GT(alone.tileCount(), 8) << "too few tiles to spread over threads";
    const std::string want = Walks(alone);
    ASSERT_GT(want.size(), 1000u);
    for (unsigned threads : {2u, 3u, 0u, 0u, 0u}) {  // 0: as many as the machine offers
        NavMesh again;
        ASSERT_TRUE(eng::NavMeshBuilder::Build(island, {}, again, error, nullptr, threads)) << error;
        EXPECT_EQ(again.polygonCount(), alone.polygonCount()) << threads << " threads";
        EXPECT_TRUE(Walks(again) == want) << threads << " threads: another mesh";
    }
}

}  // namespace
