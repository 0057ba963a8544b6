// Agent movement over a mesh, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav_mesh_builder.h"
#include "platform/navigation.h"

namespace {

using eng::NavAgentMotion;
using eng::NavAgentParams;
using eng::NavGeometry;
using eng::NavLocation;
using eng::NavMesh;
using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;
// Where the 20 x 20 ground's mesh ends: the radius in from the rim, plus up to two cells
// (the radius rounds up to whole cells, and the ledge filter drops the rim).
constexpr float kEdge = 10.0f - 0.5f - 0.2f;

eng::Mat4 At(const Vec3& position) { return glm::translate(eng::Mat4(1.0f), position); }

// 20 x 20 ground (top at y = 0); optionally a wall across x = 0 from z = -6 to z = 10.
NavMesh BuildGround(bool wall) {
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {20, 1, 20}, true);
    if (wall) g.AddBox(At({0, 1, 2}), {0, 0, 0}, {1, 2, 16}, false);
    NavMesh mesh;
    std::string error;
    EXPECT_TRUE(eng::NavMeshBuilder::Build(g, {}, mesh, error)) << error;
    return mesh;
}

bool OnMesh(const NavMesh& mesh, const Vec3& p) {
    NavLocation near;
    return mesh.FindNearest(p, {0.05f, 0.3f, 0.05f}, near) && std::abs(near.position.x - p.x) < 0.01f &&
           std::abs(near.position.z - p.z) < 0.01f;
}

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }

bool InsideWall(const Vec3& p) { return std::abs(p.x) < 0.5f && p.z > -6.0f && p.z < 10.0f; }

TEST(NavigationMotion, VelocityIntoAWallSlidesAlongItAndStaysOnTheMesh) {
    struct Case {
        const char* name;
        bool wall;
        Vec3 start;
        Vec3 velocity;
        float stopX;  // the agent's x can get no further than this
    };
    const Case cases[] = {
        {"mesh edge", false, {5, 0, -5}, {3, 0, 1}, kEdge},
        {"obstacle", true, {-4, 0, -2}, {3, 0, 1}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavMesh mesh = BuildGround(c.wall);
        NavAgentMotion agent;
        ASSERT_TRUE(agent.Place(mesh, c.start));
        agent.SetVelocity(c.velocity);
        const float startZ = agent.location().position.z;
        for (int frame = 0; frame < 180; ++frame) {
            agent.Step(mesh, {}, kDt);
            const Vec3 p = agent.location().position;
            ASSERT_TRUE(OnMesh(mesh, p)) << "frame " << frame << " at " << p.x << "," << p.z;
            ASSERT_LE(p.x, c.stopX + 0.25f) << "frame " << frame;
            ASSERT_FALSE(InsideWall(p));
        }
        const Vec3 end = agent.location().position;
        EXPECT_NEAR(end.x, c.stopX, 0.25f);  // pressed against the wall
        // Three seconds at 1 m/s sideways: it kept sliding the whole time.
        EXPECT_NEAR(end.z - startZ, 3.0f, 0.1f);
        EXPECT_EQ(agent.velocity(), c.velocity);  // the order stands; the wall only deflects the move
    }
}

// Steps until the agent arrives or the frames run out; returns the frames used.
int WalkUntilArrived(NavAgentMotion& agent, const NavMesh& mesh, const NavAgentParams& params, int maxFrames,
                     float* maxSpeed = nullptr, bool wall = false) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        agent.Step(mesh, params, kDt);
        if (maxSpeed) *maxSpeed = std::max(*maxSpeed, glm::length(agent.velocity()));
        if (wall) {
            EXPECT_FALSE(InsideWall(agent.location().position)) << "frame " << frame;
        }
        if (agent.arrived()) return frame + 1;
    }
    return maxFrames;
}

TEST(NavigationMotion, PathAroundAnObstacleArrivesAndStopsDead) {
    struct Case {
        float stoppingDistance;
        float acceleration;
    };
    const NavMesh mesh = BuildGround(true);
    for (const Case c : {Case{0, 8}, Case{1.5f, 8}, Case{0.5f, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " accel " << c.acceleration);
        NavAgentMotion agent;
        ASSERT_TRUE(agent.Place(mesh, {-5, 0, 4}));
        const Vec3 goal(5, 0, 4);
        ASSERT_TRUE(agent.SetDestination(mesh, goal));
        EXPECT_TRUE(agent.path().complete);
        EXPECT_GT(agent.remainingDistance(), 16.0f);  // around the wall's open end, not through it
        NavAgentParams params;
        params.stoppingDistance = c.stoppingDistance;
        params.acceleration = c.acceleration;
        float maxSpeed = 0;
        const int frames = WalkUntilArrived(agent, mesh, params, 60 * 20, &maxSpeed, true);
        ASSERT_TRUE(agent.arrived()) << "after " << frames << " frames at " << agent.location().position.x << ","
                                     << agent.location().position.z;
        EXPECT_LE(maxSpeed, params.speed + 1e-4f);
        EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
        EXPECT_TRUE(agent.hasPath());
        EXPECT_LE(agent.remainingDistance(), c.stoppingDistance + NavAgentMotion::kArriveEpsilon);
        const float distance = glm::length(Flat(agent.location().position - goal));
        EXPECT_LE(distance, c.stoppingDistance + 0.05f);
        if (c.stoppingDistance > 0) {
            EXPECT_GT(distance, c.stoppingDistance - 0.1f);  // stopped, not walked on
        }
        // Stays stopped.
        const Vec3 at = agent.location().position;
        for (int i = 0; i < 30; ++i) agent.Step(mesh, params, kDt);
        EXPECT_EQ(agent.location().position, at);
        EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
    }
}

TEST(NavigationMotion, AcceleratesUpToSpeed) {
    const NavMesh mesh = BuildGround(false);
    NavAgentMotion agent;
    ASSERT_TRUE(agent.Place(mesh, {-8, 0, 0}));
    ASSERT_TRUE(agent.SetDestination(mesh, {8, 0, 0}));
    NavAgentParams params;
    params.speed = 4;
    params.acceleration = 2;
    agent.Step(mesh, params, kDt);
    EXPECT_NEAR(glm::length(agent.velocity()), 2 * kDt, 1e-4f);
    for (int i = 1; i < 60; ++i) agent.Step(mesh, params, kDt);
    EXPECT_NEAR(glm::length(agent.velocity()), 2.0f, 1e-3f);  // one second at 2 m/s²
    for (int i = 0; i < 90; ++i) agent.Step(mesh, params, kDt);
    EXPECT_NEAR(glm::length(agent.velocity()), 4.0f, 1e-3f);
    EXPECT_GT(agent.velocity().x, 3.99f);
}

TEST(NavigationMotion, BrakesWithinItsAccelerationToStopAtTheGoal) {
    const NavMesh mesh = BuildGround(false);
    NavAgentMotion agent;
    ASSERT_TRUE(agent.Place(mesh, {-8, 0, 0}));
    ASSERT_TRUE(agent.SetDestination(mesh, {2, 0, 0}));
    NavAgentParams params;
    params.acceleration = 2;  // gentle: braking starts 3 m out at full speed
    Vec3 previous(0);
    for (int frame = 0; frame < 60 * 20 && !agent.arrived(); ++frame) {
        agent.Step(mesh, params, kDt);
        if (agent.arrived()) break;
        const float speed = glm::length(agent.velocity());
        // Never faster than it can still stop from, nor changing speed faster than it may.
        EXPECT_LE(speed, std::sqrt(2 * params.acceleration * agent.remainingDistance()) + 0.01f)
            << "frame " << frame << " with " << agent.remainingDistance() << " m to go";
        EXPECT_LE(glm::length(agent.velocity() - previous), params.acceleration * kDt + 1e-4f) << "frame " << frame;
        previous = agent.velocity();
    }
    ASSERT_TRUE(agent.arrived());
    EXPECT_NEAR(agent.location().position.x, 2.0f, 0.02f);
}

TEST(NavigationMotion, InstantSpeedStopsOnTheGoalNotPastIt) {
    // A goal closer than one frame's step at full speed: the step is cut short at the goal.
    const NavMesh mesh = BuildGround(false);
    NavAgentMotion agent;
    ASSERT_TRUE(agent.Place(mesh, {0, 0, 0}));
    const float start = agent.location().position.x;
    ASSERT_TRUE(agent.SetDestination(mesh, {start + 0.03f, 0, 0}));
    NavAgentParams instant;
    instant.acceleration = 0;
    agent.Step(mesh, instant, kDt);
    EXPECT_TRUE(agent.arrived());
    EXPECT_NEAR(agent.location().position.x, start + 0.03f, 1e-3f);
    EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
}

TEST(NavigationMotion, UnreachableGoalEndsAtTheClosestReachablePoint) {
    NavGeometry g;
    g.AddBox(At({0, -0.5f, 0}), {0, 0, 0}, {20, 1, 20}, true);
    g.AddBox(At({16, 1.5f, 0}), {0, 0, 0}, {6, 1, 6}, true);  // a platform 2 m up, off to the side
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(eng::NavMeshBuilder::Build(g, {}, mesh, error)) << error;
    NavAgentMotion agent;
    ASSERT_TRUE(agent.Place(mesh, {0, 0, 0}));
    ASSERT_TRUE(agent.SetDestination(mesh, {16, 2, 0}));
    EXPECT_FALSE(agent.path().complete);
    WalkUntilArrived(agent, mesh, {}, 60 * 10);
    ASSERT_TRUE(agent.arrived());
    EXPECT_NEAR(agent.location().position.x, kEdge, 0.2f);
    EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
}

TEST(NavigationMotion, AWindingTripLongerThanOneCorridorStillArrives) {
    // A 220 m strip with posts from alternate sides: the way weaves through more polygons
    // than a corridor holds, so the agent replans near the end of each.
    constexpr float kLength = 220;
    NavGeometry g;
    g.AddBox(At({kLength / 2, -0.5f, 0}), {0, 0, 0}, {kLength, 1, 6}, true);
    int post = 0;
    for (float x = 3; x < kLength - 3; x += 2.6f, ++post)
        g.AddBox(At({x, 1, post % 2 ? 1.2f : -1.2f}), {0, 0, 0}, {0.4f, 2, 3.6f}, false);
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(eng::NavMeshBuilder::Build(g, {}, mesh, error)) << error;
    NavAgentMotion agent;
    ASSERT_TRUE(agent.Place(mesh, {1, 0, 0}));
    ASSERT_TRUE(agent.SetDestination(mesh, {kLength - 1, 0, 0}));
    ASSERT_TRUE(agent.path().truncated);
    NavAgentParams quick;
    quick.speed = 10;
    quick.acceleration = 60;
    WalkUntilArrived(agent, mesh, quick, 60 * 60);
    ASSERT_TRUE(agent.arrived());
    EXPECT_NEAR(agent.location().position.x, kLength - 1, 0.05f);
}

TEST(NavigationMotion, StoppedResetAndUnplacedAgentsDoNotMove) {
    const NavMesh mesh = BuildGround(false);
    NavAgentMotion agent;
    EXPECT_FALSE(agent.SetDestination(mesh, {5, 0, 0}));  // not on a mesh yet
    ASSERT_TRUE(agent.Place(mesh, {0, 0, 0}));
    ASSERT_TRUE(agent.SetDestination(mesh, {5, 0, 0}));
    for (int i = 0; i < 20; ++i) agent.Step(mesh, {}, kDt);
    ASSERT_GT(glm::length(agent.velocity()), 0.0f);

    NavAgentParams stopped;
    stopped.isStopped = true;
    const Vec3 at = agent.location().position;
    for (int i = 0; i < 20; ++i) agent.Step(mesh, stopped, kDt);
    EXPECT_EQ(agent.location().position, at);
    EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
    EXPECT_TRUE(agent.hasPath());
    WalkUntilArrived(agent, mesh, {}, 600);  // resumes when no longer stopped
    EXPECT_NEAR(agent.location().position.x, 5.0f, 0.02f);

    ASSERT_TRUE(agent.SetDestination(mesh, {-5, 0, 0}));
    for (int i = 0; i < 20; ++i) agent.Step(mesh, {}, kDt);
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
    const Vec3 reset = agent.location().position;
    for (int i = 0; i < 20; ++i) agent.Step(mesh, {}, kDt);
    EXPECT_EQ(agent.location().position, reset);
}

TEST(NavigationMotion, APushedAgentStaysOnTheMeshAndWalksBack) {
    const NavMesh mesh = BuildGround(false);
    NavAgentMotion agent;
    ASSERT_TRUE(agent.Place(mesh, {0, 0, 0}));
    ASSERT_TRUE(agent.SetDestination(mesh, {8, 0, 0}));
    WalkUntilArrived(agent, mesh, {}, 600);
    ASSERT_TRUE(agent.arrived());
    agent.Push(mesh, {0, 0, 0.1f});  // a nudge inside the resume distance: stays put
    agent.Step(mesh, {}, kDt);
    EXPECT_TRUE(agent.arrived());
    EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
    agent.Push(mesh, {5, 0, 0});  // over the edge: stops at it
    EXPECT_NEAR(agent.location().position.x, kEdge, 0.2f);
    agent.Step(mesh, {}, kDt);
    EXPECT_FALSE(agent.arrived());
    WalkUntilArrived(agent, mesh, {}, 600);
    EXPECT_NEAR(glm::length(Flat(agent.location().position - Vec3(8, 0, 0))), 0.0f, 0.02f);
}

// A boat is steered at its goal every frame. What it kept from the frame before must give
// the very plan a fresh one would: the reference asks for a trip elsewhere first, so none of
// its queries can be answered from what it kept.
TEST(NavigationMotion, AGoalSetEveryFramePlansAsAFreshRequestWould) {
    const NavMesh mesh = BuildGround(true);
    NavAgentMotion kept, fresh;
    ASSERT_TRUE(kept.Place(mesh, {-5, 0, 4}));
    ASSERT_TRUE(fresh.Place(mesh, {-5, 0, 4}));
    const Vec3 elsewhere(-8, 0, -8);
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    for (int frame = 0; frame < 60 * 16; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // Heads round the wall, turns back near the end of it, and stands at its goal a while.
        const Vec3 goal = frame < 60 * 6 ? Vec3(5, 0, 4) : Vec3(-3, 0, 8);
        if (frame == 60 * 4) {  // shoved aside under way
            kept.Push(mesh, {0, 0, 0.6f});
            fresh.Push(mesh, {0, 0, 0.6f});
        }
        ASSERT_TRUE(kept.SetDestination(mesh, goal));
        ASSERT_TRUE(fresh.SetDestination(mesh, elsewhere));
        ASSERT_TRUE(fresh.SetDestination(mesh, goal));
        ASSERT_EQ(kept.remainingDistance(), fresh.remainingDistance());
        ASSERT_EQ(kept.path().polyCount, fresh.path().polyCount);
        ASSERT_TRUE(std::equal(kept.path().polys.begin(), kept.path().polys.begin() + kept.path().polyCount,
                               fresh.path().polys.begin()));
        kept.Step(mesh, params, kDt);
        fresh.Step(mesh, params, kDt);
        ASSERT_EQ(kept.location().position, fresh.location().position);
        ASSERT_EQ(kept.velocity(), fresh.velocity());
        ASSERT_EQ(kept.remainingDistance(), fresh.remainingDistance());
        ASSERT_EQ(kept.arrived(), fresh.arrived());
    }
    EXPECT_TRUE(kept.arrived()) << "the trip ends standing at the second goal";
    EXPECT_LT(glm::length(Flat(kept.location().position - Vec3(-3, 0, 8))), 0.6f);
}

}  // namespace
