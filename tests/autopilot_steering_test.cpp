// The autopilot's steering over a navigation mesh: the path it plans and what it learns of
// the goal, across goals that move and meshes that are built again.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "autopilot/steering.h"
#include "engine/nav_mesh_builder.h"

namespace {

using eng::NavMesh;
using eng::Vec3;

// 20 x 20 ground (top at y = 0); optionally a wall across x = 0 from z = -10 to z = 8, so the
// way from one side to the other goes round its end at z = 8.
NavMesh BuildGround(bool wall) {
    eng::NavGeometry g;
    g.AddBox(glm::translate(eng::Mat4(1.0f), Vec3(0, -0.5f, 0)), {0, 0, 0}, {20, 1, 20}, true);
    if (wall) g.AddBox(glm::translate(eng::Mat4(1.0f), Vec3(0, 1, -1)), {0, 0, 0}, {1, 2, 18}, false);
    NavMesh mesh;
    std::string error;
    EXPECT_TRUE(eng::NavMeshBuilder::Build(g, {}, mesh, error)) << error;
    return mesh;
}

const Vec3 kFrom{-5, 0, -5};
const Vec3 kAcross{5, 0, -5};

TEST(AutopilotSteering, AWallBetweenMakesThePathGoRoundIt) {
    const NavMesh walled = BuildGround(true);
    Steering steering;
    const eng::Vec2 stick = steering.Toward(&walled, kFrom, kAcross, 0);
    EXPECT_TRUE(steering.reachable());
    EXPECT_GT(steering.remaining(), 20) << "round the wall's end, not 10 m straight across";
    EXPECT_GT(stick.y, 0.5f) << "first toward the wall's end";
}

TEST(AutopilotSteering, APlanFollowsTheMeshWhenItIsBuiltAgainUnderTheSameGoal) {
    NavMesh mesh = BuildGround(true);
    Steering steering;
    steering.Toward(&mesh, kFrom, kAcross, 0);
    const float round = steering.remaining();
    mesh = BuildGround(false);  // the same object, a new build: the wall is gone
    steering.Toward(&mesh, kFrom, kAcross, Steering::kReplanPeriod);
    EXPECT_TRUE(steering.reachable());
    EXPECT_NEAR(steering.remaining(), 10, 0.5f) << "straight across now, was " << round;
}

TEST(AutopilotSteering, APlanGoesToWhereTheGoalIsNow) {
    const NavMesh open = BuildGround(false);
    Steering steering;
    steering.Toward(&open, kFrom, kAcross, 0);
    EXPECT_NEAR(steering.remaining(), 10, 0.5f);
    steering.Toward(&open, kFrom, Vec3(-5, 0, 7), 0.01);  // moved: planned again at once
    EXPECT_NEAR(steering.remaining(), 12, 0.5f);
    steering.Toward(&open, kFrom, kAcross, 0.02);  // and back
    EXPECT_NEAR(steering.remaining(), 10, 0.5f);
}

}  // namespace
