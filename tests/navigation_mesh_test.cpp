// The mesh layer: geometry in, navmesh out, and the queries agents use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav_mesh_builder.h"
#include "platform/navigation.h"

namespace {

using eng::NavBuildSettings;
using eng::NavGeometry;
using eng::NavLocation;
using eng::NavMesh;
using eng::NavMeshBuilder;
using eng::NavPath;
using eng::Vec3;

const eng::Mat4 kIdentityMatrix(1.0f);
// Where the 20 x 20 ground's mesh ends: the radius in from the rim, plus up to two cells
// (the radius rounds up to whole cells, and the ledge filter drops the rim).
constexpr float kEdge = 10.0f - 0.5f - 0.2f;

eng::Mat4 At(const Vec3& position) { return glm::translate(eng::Mat4(1.0f), position); }

// A 20 x 20 ground whose top is at y = 0.
void AddGround(NavGeometry& g) { g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {20, 1, 20}, true); }

NavMesh Build(const NavGeometry& g, const NavBuildSettings& s = {}) {
    NavMesh mesh;
    std::string error;
    EXPECT_TRUE(NavMeshBuilder::Build(g, s, mesh, error)) << error;
    return mesh;
}

float PathLength(const NavMesh& mesh, const NavLocation& from, const NavPath& path) {
    eng::NavCorners corners;
    EXPECT_TRUE(mesh.FindCorners(from.position, path, corners));
    EXPECT_TRUE(corners.reachesEnd);
    return corners.Length(from.position);
}

// The length of the walk between the mesh points nearest `from` and `to`; it must get there.
float WalkLength(const NavMesh& mesh, const Vec3& from, const Vec3& to) {
    NavLocation a, b;
    EXPECT_TRUE(mesh.FindNearest(from, {1, 1, 1}, a));
    EXPECT_TRUE(mesh.FindNearest(to, {1, 1, 1}, b));
    NavPath path;
    EXPECT_TRUE(mesh.FindPath(a, b, path));
    EXPECT_TRUE(path.complete);
    return PathLength(mesh, a, path);
}

TEST(NavigationBuild, GroundIsWalkableUpToTheAgentRadiusFromTheEdge) {
    NavGeometry g;
    AddGround(g);
    NavMesh mesh = Build(g);
    ASSERT_FALSE(mesh.empty());

    NavLocation centre;
    ASSERT_TRUE(mesh.FindNearest({0, 1, 0}, {1, 2, 1}, centre));
    EXPECT_NEAR(centre.position.y, 0.0f, 0.01f);  // on the floor, not a voxel above it
    EXPECT_NEAR(centre.position.x, 0.0f, 1e-3f);

    // The edge is eroded by the agent radius (give or take a cell).
    NavLocation edge;
    ASSERT_TRUE(mesh.FindNearest({12, 0, 0}, {4, 2, 4}, edge));
    EXPECT_NEAR(edge.position.x, kEdge, 0.2f);
}

TEST(NavigationBuild, ObstaclesAreCutOutWithTheAgentRadiusAroundThem) {
    // A tall crate and a flat no-go plane lying right on the floor must both cut the mesh.
    struct Case {
        const char* name;
        std::function<void(NavGeometry&)> addObstacle;
        std::function<float(const Vec3&)> distanceOutside;  // from the obstacle's outline
    };
    auto outsideSquare = [](const Vec3& p) { return std::max(std::abs(p.x), std::abs(p.z)) - 2.0f; };
    const Case cases[] = {
        {"box", [](NavGeometry& g) { g.AddBox(At({0, 1, 0}), {0, 0, 0}, {4, 2, 4}, false); }, outsideSquare},
        {"plane on the floor", [](NavGeometry& g) { g.AddPlane(At({0, 0.01f, 0}), {0, 0, 0}, {4, 0, 4}, false); },
         outsideSquare},
        {"plane just under the floor",
         [](NavGeometry& g) { g.AddPlane(At({0, -0.05f, 0}), {0, 0, 0}, {4, 0, 4}, false); }, outsideSquare},
        {"box turned 45 degrees",
         [](NavGeometry& g) {
             g.AddBox(glm::rotate(At({0, 1, 0}), glm::radians(45.0f), Vec3(0, 1, 0)), {0, 0, 0}, {4, 2, 4}, false);
         },
         [](const Vec3& p) { return (std::abs(p.x) + std::abs(p.z)) / std::sqrt(2.0f) - 2.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        AddGround(g);
        c.addObstacle(g);
        NavMesh mesh = Build(g);
        // The nearest walkable point to the obstacle's middle lies outside it, by the radius.
        NavLocation nearest;
        ASSERT_TRUE(mesh.FindNearest({0, 0, 0}, {6, 3, 6}, nearest));
        const float clearance = c.distanceOutside(nearest.position);
        EXPECT_GE(clearance, 0.5f - 0.05f) << nearest.position.x << "," << nearest.position.z;
        EXPECT_LE(clearance, 0.5f + 0.4f) << nearest.position.x << "," << nearest.position.z;
        // Nor is the top of it.
        NavLocation top;
        if (mesh.FindNearest({0, 2, 0}, {0.5f, 0.5f, 0.5f}, top) && std::abs(top.position.y - 2) < 0.5f)
            ADD_FAILURE() << "walkable on top of the obstacle";
        // A path across goes around it.
        NavLocation a, b;
        ASSERT_TRUE(mesh.FindNearest({-6, 0, 0}, {1, 1, 1}, a));
        ASSERT_TRUE(mesh.FindNearest({6, 0, 0}, {1, 1, 1}, b));
        NavPath path;
        ASSERT_TRUE(mesh.FindPath(a, b, path));
        EXPECT_TRUE(path.complete);
        EXPECT_GT(PathLength(mesh, a, path), 12.5f);
    }
}

TEST(NavigationBuild, StepHeightDecidesWhetherARaisedFloorConnects) {
    struct Case {
        float platformTop;
        bool connected;
    };
    for (const Case c : {Case{0.3f, true}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.platformTop);
        NavGeometry g;
        AddGround(g);
        // A 6 x 6 platform beside the ground, touching its edge.
        g.AddBox(At({13, c.platformTop - 0.5f, 0}), {0, 0, 0}, {6, 1, 6}, true);
        NavMesh mesh = Build(g);
        NavLocation start, onPlatform;
        ASSERT_TRUE(mesh.FindNearest({0, 0, 0}, {1, 1, 1}, start));
        ASSERT_TRUE(mesh.FindNearest({13, c.platformTop, 0}, {1, 0.3f, 1}, onPlatform));
        NavPath path;
        ASSERT_TRUE(mesh.FindPath(start, onPlatform, path));
        EXPECT_EQ(path.complete, c.connected);
        if (!c.connected) {
            EXPECT_LT(path.end.x, 10.0f);  // ends at the reachable point nearest the platform
        }
    }
}

TEST(NavigationBuild, FacingDecidesWhatIsFloor) {
    // Clockwise seen from above is an up-facing floor; the other winding is a ceiling.
    const std::vector<Vec3> quad = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    const std::vector<std::uint32_t> clockwise = {0, 1, 2, 0, 2, 3};
    const std::vector<std::uint32_t> counterClockwise = {0, 2, 1, 0, 3, 2};
    const eng::Mat4 mirror = glm::scale(kIdentityMatrix, Vec3(-1, 1, 1));
    struct Case {
        const char* name;
        std::function<void(NavGeometry&)> add;
        bool walkable;
    };
    const Case cases[] = {
        {"clockwise triangles", [&](NavGeometry& g) { g.AddTriangles(quad, clockwise, kIdentityMatrix, true); }, true},
        {"counter-clockwise triangles",
         [&](NavGeometry& g) { g.AddTriangles(quad, counterClockwise, kIdentityMatrix, true); }, false},
        {"mirrored clockwise triangles", [&](NavGeometry& g) { g.AddTriangles(quad, clockwise, mirror, true); }, true},
        {"plane", [](NavGeometry& g) { g.AddPlane(kIdentityMatrix, {0, 0, 0}, {10, 0, 10}, true); }, true},
        {"plane upside down",
         [](NavGeometry& g) {
             g.AddPlane(glm::rotate(kIdentityMatrix, glm::radians(180.0f), Vec3(1, 0, 0)), {0, 0, 0}, {10, 0, 10}, true);
         },
         false},
        {"plane tilted past the slope limit",
         [](NavGeometry& g) {
             g.AddPlane(glm::rotate(kIdentityMatrix, glm::radians(60.0f), Vec3(1, 0, 0)), {0, 0, 0}, {10, 0, 10}, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        c.add(g);
        NavMesh mesh;
        std::string error;
        EXPECT_EQ(NavMeshBuilder::Build(g, {}, mesh, error), c.walkable) << error;
    }
}

TEST(NavigationBuild, RefusalsSayWhyAndLeaveTheOldMesh) {
    struct Case {
        const char* name;
        std::function<void(NavGeometry&)> geometry;
        NavBuildSettings settings;
        const char* errorPart;
    };
    NavBuildSettings negativeRadius;
    negativeRadius.agentRadius = -1;
    NavBuildSettings flatSlope;
    flatSlope.maxSlope = 90;
    NavBuildSettings nanCell;
    nanCell.cellSize = std::nanf("");
    const Case cases[] = {
        {"nothing", [](NavGeometry&) {}, {}, "no walkable geometry"},
        {"only an obstacle", [](NavGeometry& g) { g.AddBox(kIdentityMatrix, {0, 0, 0}, {5, 1, 5}, false); }, {},
         "no walkable geometry"},
        {"too small for the agent", [](NavGeometry& g) { g.AddBox(kIdentityMatrix, {0, 0, 0}, {0.6f, 1, 0.6f}, true); },
         {}, "no walkable polygon"},
        {"fully covered", [](NavGeometry& g) {
             AddGround(g);
             g.AddBox(At({0, 1, 0}), {0, 0, 0}, {21, 2, 21}, false);
         },
         {}, "no walkable polygon"},
        {"negative radius", AddGround, negativeRadius, "must be positive"},
        {"slope of 90", AddGround, flatSlope, "max slope"},
        {"cell size not a number", AddGround, nanCell, "must be positive"},
        {"sea at walker resolution",
         [](NavGeometry& g) { g.AddPlane(kIdentityMatrix, {0, 0, 0}, {5000, 0, 5000}, true); }, {},
         "raise the cell size"},
    };
    NavGeometry ground;
    AddGround(ground);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh mesh = Build(ground);
        const int polygons = mesh.polygonCount();
        NavGeometry g;
        c.geometry(g);
        std::string error;
        EXPECT_FALSE(NavMeshBuilder::Build(g, c.settings, mesh, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(mesh.polygonCount(), polygons);
        NavLocation stillThere;
        EXPECT_TRUE(mesh.FindNearest({0, 0, 0}, {1, 1, 1}, stillThere));
    }
}

TEST(NavigationBuild, ARebuildRedoesOnlyTheTilesWhoseInputChanged) {
    // 60 x 20 m of ground spans several tiles; a dock is added at the east end.
    auto geometry = [](bool dock) {
        NavGeometry g;
        g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {60, 1, 20}, true);
        g.AddBox(At({-20, 1, 0}), {0, 0, 0}, {2, 2, 12}, false);
        if (dock) g.AddBox(At({33, -0.5f, 0}), {0, 0, 0}, {6, 1, 3}, true);
        return g;
    };
    NavMesh before = Build(geometry(false));
    ASSERT_GT(before.tileCount(), 2);
    EXPECT_EQ(before.tilesBuilt(), before.tileCount());

    NavMesh after;
    std::string error;
    ASSERT_TRUE(NavMeshBuilder::Build(geometry(true), {}, after, error, &before)) << error;
    EXPECT_GE(after.tilesBuilt(), 1);
    EXPECT_LT(after.tilesBuilt(), after.tileCount());
    // The same mesh as one built from scratch, and walkable across the tile seams to the dock.
    NavMesh fresh = Build(geometry(true));
    EXPECT_EQ(after.polygonCount(), fresh.polygonCount());
    EXPECT_EQ(after.tileCount(), fresh.tileCount());
    NavLocation west, dockEnd;
    ASSERT_TRUE(after.FindNearest({-28, 0, 0}, {1, 1, 1}, west));
    ASSERT_TRUE(after.FindNearest({35, 0, 0}, {0.5f, 1, 0.5f}, dockEnd));
    NavPath path;
    ASSERT_TRUE(after.FindPath(west, dockEnd, path));
    EXPECT_TRUE(path.complete);
    EXPECT_GT(PathLength(after, west, path), 63.0f);  // around the wall near the west end

    // Unchanged input: nothing is built again.
    NavMesh again;
    ASSERT_TRUE(NavMeshBuilder::Build(geometry(true), {}, again, error, &after)) << error;
    EXPECT_EQ(again.tilesBuilt(), 0);
    // Other settings change every tile.
    NavBuildSettings wider;
    wider.agentRadius = 0.7f;
    ASSERT_TRUE(NavMeshBuilder::Build(geometry(true), wider, again, error, &after)) << error;
    EXPECT_EQ(again.tilesBuilt(), again.tileCount());
}

TEST(NavigationBuild, AChangeHigherOrLowerThanTheRestRebuildsOnlyTheTilesItReaches) {
    // 60 x 20 m of ground with a crate near the east end: moving the crate up or down
    // changes the geometry's height range, but only the crate's tiles take it in.
    auto geometry = [](float crateTop) {
        NavGeometry g;
        g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {60, 1, 20}, true);
        g.AddBox(At({25, crateTop - 1, 0}), {0, 0, 0}, {2, 2, 2}, false);
        return g;
    };
    const NavMesh before = Build(geometry(2));
    for (const float crateTop : {3.5f, 6.0f, 1.5f}) {
        SCOPED_TRACE(crateTop);
        NavMesh after;
        std::string error;
        ASSERT_TRUE(NavMeshBuilder::Build(geometry(crateTop), {}, after, error, &before)) << error;
        EXPECT_GE(after.tilesBuilt(), 1);
        EXPECT_LE(after.tilesBuilt(), 4) << "of " << after.tileCount();
        EXPECT_EQ(after.polygonCount(), Build(geometry(crateTop)).polygonCount());
    }
}

TEST(NavigationBuild, APierOutIntoTheSeaIsWalkableToItsEnd) {
    // A 30 m pier off the ground's east edge: its far tiles hold nothing but the pier.
    struct Case {
        const char* name;
        float z;  // across the pier, so it lies at other places in its tiles
    };
    for (const Case c : {Case{"on the axis", 0.0f}, Case{"off the axis", 6.3f}, Case{"near the corner", -8.7f}}) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        AddGround(g);
        g.AddBox(At({25, -0.5f, c.z}), {0, 0, 0}, {30, 1, 2}, true);
        NavMesh mesh = Build(g);
        NavLocation start, end;
        ASSERT_TRUE(mesh.FindNearest({0, 0, 0}, {1, 1, 1}, start));
        ASSERT_TRUE(mesh.FindNearest({45, 0, c.z}, {6, 1, 1}, end));
        // Eroded by the radius at its end, as the ground is at its edge.
        EXPECT_NEAR(end.position.x, 40.0f - 0.5f - 0.2f, 0.2f);
        EXPECT_NEAR(end.position.z, c.z, 0.2f);
        NavPath path;
        ASSERT_TRUE(mesh.FindPath(start, end, path));
        EXPECT_TRUE(path.complete);
        // Over the ground to the pier's root, then along it.
        EXPECT_NEAR(PathLength(mesh, start, path), std::hypot(10.0f, c.z) + end.position.x - 10.0f, 0.5f);
    }
}

TEST(NavigationBuild, ALevelFloorOverManyTilesIsOneWalkableSurface) {
    // 100 x 100 m of level ground with one crate: the tiles clear of the edge and the crate
    // are all alike and the build makes them once; each must stand in its own place.
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {100, 1, 100}, true);
    g.AddBox(At({20, 1, -10}), {0, 0, 0}, {2, 2, 2}, false);
    NavMesh mesh = Build(g);
    ASSERT_GT(mesh.tileCount(), 30);
    for (float x = -45; x <= 45; x += 9)
        for (float z = -45; z <= 45; z += 9) {
            SCOPED_TRACE(testing::Message() << x << ", " << z);
            NavLocation at;
            ASSERT_TRUE(mesh.FindNearest({x, 0.5f, z}, {0.2f, 1, 0.2f}, at));
            EXPECT_NEAR(at.position.x, x, 1e-3f);
            EXPECT_NEAR(at.position.z, z, 1e-3f);
            EXPECT_NEAR(at.position.y, 0.0f, 0.01f);
        }
    // Corner to corner and across: straight lines over every seam.
    const Vec3 ends[][2] = {{{-45, 0, -45}, {45, 0, 45}}, {{-45, 0, 40}, {45, 0, 40}}, {{-40, 0, -45}, {-40, 0, 45}}};
    for (const auto& e : ends) EXPECT_NEAR(WalkLength(mesh, e[0], e[1]), glm::distance(e[0], e[1]), 0.05f);
}

TEST(NavigationBuild, TilesAlongAStraightShoreEachStandInTheirOwnPlace) {
    // A 150 m strip of ground 9 m wide: the tiles along it voxelise alike (both shores cross
    // each at the same place) and the build works them out once; each must stand in its own
    // place, eroded the radius back from both shores.
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 5}), {0, 0, 0}, {150, 1, 9}, true);
    NavMesh mesh = Build(g);
    ASSERT_GT(mesh.tileCount(), 10);
    for (float x = -70; x <= 70; x += 3.5f) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        NavLocation middle, north, south;
        ASSERT_TRUE(mesh.FindNearest({x, 0.5f, 5}, {0.2f, 1, 0.2f}, middle));
        EXPECT_NEAR(middle.position.x, x, 1e-3f);
        EXPECT_NEAR(middle.position.z, 5.0f, 1e-3f);
        EXPECT_NEAR(middle.position.y, 0.0f, 0.01f);
        ASSERT_TRUE(mesh.FindNearest({x, 0, 12}, {1, 2, 4}, north));
        EXPECT_NEAR(north.position.z, 9.5f - (10.0f - kEdge), 0.2f);
        ASSERT_TRUE(mesh.FindNearest({x, 0, -2}, {1, 2, 4}, south));
        EXPECT_NEAR(south.position.z, 0.5f + (10.0f - kEdge), 0.2f);
    }
    EXPECT_NEAR(WalkLength(mesh, {-70, 0, 5}, {70, 0, 5}), 140.0f, 0.05f);
}

TEST(NavigationBuild, TilesWithNothingWalkableAreNotVoxelised) {
    // A crate far out on its own: no tile is built for it, and it changes nothing.
    NavGeometry g;
    AddGround(g);
    const NavMesh alone = Build(g);
    g.AddBox(At({80, 1, 80}), {0, 0, 0}, {2, 2, 2}, false);
    const NavMesh withCrate = Build(g);
    EXPECT_EQ(withCrate.tilesBuilt(), withCrate.tileCount());
    EXPECT_EQ(withCrate.tileCount(), alone.tileCount());
    EXPECT_EQ(withCrate.polygonCount(), alone.polygonCount());
}

TEST(NavigationGeometry, HashFollowsEveryInput) {
    auto make = [](float groundTop, bool dockWalkable, float crateX) {
        NavGeometry g;
        g.AddBox(At({0, groundTop - 0.5f, 0}), {0, 0, 0}, {20, 1, 20}, true);
        g.AddBox(At({12, -0.5f, 0}), {0, 0, 0}, {4, 1, 2}, dockWalkable);
        g.AddBox(At({crateX, 0.5f, 0}), {0, 0, 0}, {1, 1, 1}, false);
        return g.Hash();
    };
    const std::uint64_t base = make(0, true, 3);
    EXPECT_EQ(make(0, true, 3), base);
    EXPECT_NE(make(0.1f, true, 3), base);
    EXPECT_NE(make(0, false, 3), base);
    EXPECT_NE(make(0, true, 3.5f), base);
    NavGeometry cleared;
    cleared.AddBox(kIdentityMatrix, {0, 0, 0}, {1, 1, 1}, true);
    cleared.Clear();
    EXPECT_EQ(cleared.Hash(), NavGeometry().Hash());
}

class NavigationQuery : public ::testing::Test {
protected:
    void SetUp() override {
        NavGeometry g;
        AddGround(g);
        mesh = Build(g);
        ASSERT_TRUE(mesh.FindNearest({0, 0, 0}, {1, 1, 1}, centre));
    }
    NavMesh mesh;
    NavLocation centre;
};

TEST_F(NavigationQuery, MoveIntoTheEdgeSlidesAlongIt) {
    const NavLocation end = mesh.MoveAlongSurface(centre, {100, 0, 5});
    EXPECT_NEAR(end.position.x, kEdge, 0.2f);
    EXPECT_NEAR(end.position.z, 5.0f, 0.05f);
    EXPECT_NEAR(end.position.y, 0.0f, 0.15f);
    EXPECT_TRUE(mesh.Contains(end.poly));
}

TEST_F(NavigationQuery, MoveFollowsTheSurfaceHeight) {
    struct Case {
        const char* name;
        std::function<void(NavGeometry&)> geometry;
        Vec3 from, to;
        float expectedY, tolerance;
    };
    const Case cases[] = {
        {"a 0.3 m step up, easily climbed",
         [](NavGeometry& g) {
             AddGround(g);
             g.AddBox(At({7, -0.2f, 0}), {0, 0, 0}, {6, 1, 20}, true);
         },
         {0, 0, 0}, {7, 0, 0}, 0.3f, 0.01f},
        {"a ramp rising 3 m over 10 m",
         [](NavGeometry& g) {
             const std::vector<Vec3> quad = {{-10, 0, -5}, {-10, 0, 5}, {10, 6, 5}, {10, 6, -5}};
             const std::vector<std::uint32_t> tris = {0, 1, 2, 0, 2, 3};
             g.AddTriangles(quad, tris, kIdentityMatrix, true);
         },
         {-8, 0.6f, 0}, {7, 5.1f, 0}, 5.1f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        c.geometry(g);
        NavMesh m = Build(g);
        NavLocation from;
        ASSERT_TRUE(m.FindNearest(c.from, {1, 1, 1}, from));
        const NavLocation end = m.MoveAlongSurface(from, Vec3(c.to.x, from.position.y, c.to.z));
        EXPECT_NEAR(end.position.x, c.to.x, 1e-3f);
        EXPECT_NEAR(end.position.y, c.expectedY, c.tolerance);
    }
}

TEST_F(NavigationQuery, NearestAnywhereReachesFromFarAway) {
    NavLocation near;
    ASSERT_TRUE(mesh.FindNearestAnywhere({500, 40, 500}, near));
    EXPECT_NEAR(near.position.x, kEdge, 0.2f);
    EXPECT_NEAR(near.position.z, kEdge, 0.2f);
    NavLocation miss;
    EXPECT_FALSE(mesh.FindNearest({500, 40, 500}, {1, 1, 1}, miss));
    EXPECT_FALSE(NavMesh().FindNearestAnywhere({0, 0, 0}, miss));
}

TEST_F(NavigationQuery, CorridorStartFollowsTheMove) {
    NavLocation goal;
    ASSERT_TRUE(mesh.FindNearest({8, 0, 8}, {1, 1, 1}, goal));
    NavPath path;
    ASSERT_TRUE(mesh.FindPath(centre, goal, path));
    NavLocation at = centre;
    for (int i = 0; i < 100; ++i) {
        at = mesh.MoveAlongSurface(at, at.position + glm::normalize(goal.position - at.position) * 0.2f, &path);
        ASSERT_EQ(path.polys[0], at.poly) << "step " << i;
        if (glm::length(goal.position - at.position) < 0.2f) break;
    }
    EXPECT_EQ(path.polys[0], goal.poly);
    // Stepping off the corridor still leaves it starting where the agent stands.
    at = mesh.MoveAlongSurface(at, {-8, 0, -8}, &path);
    EXPECT_EQ(path.polys[0], at.poly);
    EXPECT_EQ(path.polys[path.polyCount - 1], goal.poly);
}

// The corners from a corridor's kept edges against Detour's own string-pulling of the same
// corridor from the same point: the agents' paths rest on the two being one.
class NavigationKeptCorners : public ::testing::Test {
protected:
    // Both ways from `from`; the kept edges carry over from the previous call.
    void ExpectSameCorners(const NavMesh& m, const Vec3& from, const NavPath& path) {
        eng::NavCorners fresh, kept;
        const bool freshOk = m.FindCorners(from, path, fresh);
        const bool keptOk = m.FindCorners(from, path, kept, portals);
        ASSERT_EQ(keptOk, freshOk);
        ASSERT_EQ(kept.count, fresh.count);
        ASSERT_EQ(kept.reachesEnd, fresh.reachesEnd);
        for (int i = 0; i < fresh.count; ++i) {
            SCOPED_TRACE(testing::Message() << "corner " << i);
            ASSERT_EQ(kept.points[i].x, fresh.points[i].x);
            ASSERT_EQ(kept.points[i].y, fresh.points[i].y);
            ASSERT_EQ(kept.points[i].z, fresh.points[i].z);
        }
        ++compared;
        longest = std::max(longest, fresh.count);
        partial += fresh.reachesEnd ? 0 : 1;
    }

    // Walks from `start` toward `goal` as an agent does, comparing at every step: the
    // corridor's front changes as polygons are crossed, the start moves every time.
    void WalkComparing(const NavMesh& m, const Vec3& start, const Vec3& goal, float stepLength) {
        NavLocation at, end;
        ASSERT_TRUE(m.FindNearestAnywhere(start, at));
        ASSERT_TRUE(m.FindNearestAnywhere(goal, end));
        NavPath path;
        ASSERT_TRUE(m.FindPath(at, end, path));
        for (int step = 0; step < 2000; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            ASSERT_NO_FATAL_FAILURE(ExpectSameCorners(m, at.position, path));
            eng::NavCorners corners;
            ASSERT_TRUE(m.FindCorners(at.position, path, corners));
            if (corners.count == 0 || glm::length(path.end - at.position) < stepLength) return;
            // A little to the side of the first corner, so the start wanders off the string.
            Vec3 toward = corners.points[0] - at.position;
            toward.y = 0;
            if (glm::length(toward) < 1e-3f) toward = path.end - at.position;
            const Vec3 sideways(-toward.z, 0, toward.x);
            const Vec3 aim = glm::normalize(toward) + 0.15f * std::sin(static_cast<float>(step)) * glm::normalize(sideways);
            at = m.MoveAlongSurface(at, at.position + aim * stepLength, &path);
        }
        FAIL() << "did not get there";
    }

    eng::NavPortals portals;
    int compared = 0, longest = 0, partial = 0;
};

TEST_F(NavigationKeptCorners, WalksAcrossTilesAmongRocksGiveDetoursCorners) {
    // Rocks of several sizes spread over many 12.8 m tiles: edges cut short at tile seams,
    // corners on both sides, corridors replaced under the walker.
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {64, 1, 64}, true);
    for (int i = 0; i < 24; ++i) {
        const float x = static_cast<float>((i * 37) % 52) - 26.0f, z = static_cast<float>((i * 61) % 52) - 26.0f;
        g.AddBox(At({x, 1, z}), {0, 0, 0}, {1.0f + static_cast<float>(i % 4), 2, 1.0f + static_cast<float>(i % 3)},
                 false);
    }
    NavMesh m = Build(g);
    ASSERT_GT(m.tileCount(), 16);
    const Vec3 starts[] = {{-29, 0, -29}, {29, 0, -29}, {-29, 0, 29}, {0, 0, -29}, {-29, 0, 3}, {5, 0, 5}};
    for (const Vec3& s : starts) {
        SCOPED_TRACE(testing::Message() << "from " << s.x << ", " << s.z);
        ASSERT_NO_FATAL_FAILURE(WalkComparing(m, s, -s + Vec3(0.5f, 0, -0.3f), 0.35f));
    }
    EXPECT_GT(compared, 500);
    EXPECT_GT(longest, 3);  // the walks really bent round rocks
}

TEST_F(NavigationKeptCorners, ASlalomWithMoreCornersThanFitGivesTheSameFirstOnes) {
    // Walls from alternate sides across a long strip: two corners a wall, far more than a
    // corner list holds, so the pull stops when the list is full.
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {20, 1, 140}, true);
    for (int i = 0; i < 22; ++i)
        g.AddBox(At({i % 2 == 0 ? -3.0f : 3.0f, 1, -63.0f + 6.0f * static_cast<float>(i)}), {0, 0, 0}, {14, 2, 1},
                 false);
    NavMesh m = Build(g);
    ASSERT_NO_FATAL_FAILURE(WalkComparing(m, {0, 0, -68}, {0, 0, 68}, 0.5f));
    EXPECT_EQ(longest, eng::NavCorners::kMax - 1);  // the start takes the first place
    EXPECT_GT(partial, 0);
}

TEST_F(NavigationKeptCorners, BrokenOrOddCorridorsEndAsDetourEnds) {
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {40, 1, 40}, true);
    g.AddBox(At({0, 1, 4}), {0, 0, 0}, {1, 2, 24}, false);
    g.AddBox(At({-8, 1, -6}), {0, 0, 0}, {10, 2, 1}, false);
    NavMesh m = Build(g);
    NavLocation a, b, far;
    ASSERT_TRUE(m.FindNearest({-12, 0, 12}, {1, 1, 1}, a));
    ASSERT_TRUE(m.FindNearest({12, 0, 10}, {1, 1, 1}, b));
    ASSERT_TRUE(m.FindNearest({15, 0, -15}, {1, 1, 1}, far));
    NavPath whole;
    ASSERT_TRUE(m.FindPath(a, b, whole));
    ASSERT_GT(whole.polyCount, 4);

    // Halfway along the edge from the first polygon to the second.
    eng::NavCorners unused;
    ASSERT_TRUE(m.FindCorners(a.position, whole, unused, portals));
    ASSERT_GT(portals.portalCount, 0);
    const Vec3 onFirstEdge = (portals.left[0] + portals.right[0]) * 0.5f;

    struct Case {
        const char* name;
        std::function<void(NavPath&)> change;
        Vec3 from;
    };
    const Case cases[] = {
        {"as planned", [](NavPath&) {}, a.position},
        {"cut in the middle by a polygon that is no neighbour",
         [&](NavPath& p) { p.polys[p.polyCount / 2] = far.poly; }, a.position},
        {"ending on a polygon that is no neighbour", [&](NavPath& p) { p.polys[p.polyCount - 1] = far.poly; },
         a.position},
        {"with a polygon the mesh does not have", [](NavPath& p) { p.polys[2] = 0x7fffffff; }, a.position},
        {"starting on a polygon the mesh does not have", [](NavPath& p) { p.polys[0] = 0x7fffffff; }, a.position},
        {"an end away from its last polygon", [](NavPath& p) { p.end += Vec3(6, 0, -9); }, a.position},
        {"a start off the first polygon", [](NavPath&) {}, a.position + Vec3(-30, 0, 3)},
        {"a start right on the first edge", [](NavPath&) {}, onFirstEdge},
        {"one polygon", [](NavPath& p) { p.polyCount = 1; }, a.position},
        {"a start that is not a number", [](NavPath&) {}, Vec3(std::nanf(""), 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavPath path = whole;
        c.change(path);
        ASSERT_NO_FATAL_FAILURE(ExpectSameCorners(m, c.from, path));
        // And again with the edges now kept for this corridor.
        ASSERT_NO_FATAL_FAILURE(ExpectSameCorners(m, c.from, path));
    }
    EXPECT_GT(partial, 0);

    // The same polygons to another end: the kept end follows it.
    NavPath moved = whole;
    ASSERT_NO_FATAL_FAILURE(ExpectSameCorners(m, a.position, moved));
    moved.end += Vec3(-0.7f, 0, 0.4f);
    ASSERT_NO_FATAL_FAILURE(ExpectSameCorners(m, a.position, moved));
}

TEST_F(NavigationQuery, QueriesOnAnEmptyMeshFailQuietly) {
    NavMesh none;
    NavPath path;
    eng::NavCorners corners;
    EXPECT_FALSE(none.FindPath(centre, centre, path));
    EXPECT_FALSE(none.FindCorners({0, 0, 0}, path, corners));
    const NavLocation same = none.MoveAlongSurface(centre, {5, 0, 0});
    EXPECT_EQ(same.position, centre.position);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.Contains(centre.poly));
}

}  // namespace
