// The minimal rigid body: gravity and velocity integrated each physics step, and the cases
// where it must leave its object alone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics_world.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

// Steps a small world by hand in fixed 0.02 s steps and checks where a rigid body ends up and what
// velocity it keeps. Body creates an object with a body at a given place, and Steps advances the
// world. The driven check, which decides whether something else moves the object, is static and
// shared by all bodies, so the fixture resets it before and after each test. Later tests cover
// disabled bodies, parented bodies, navigation and contact with a trigger.
constexpr float kDt = 0.02f;

class PhysicsRigidbody : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterPhysicsTypes();
        eng::Rigidbody::SetDrivenCheck(nullptr);  // whatever an earlier test installed
    }
    // Keeps a check installed by one test from reaching other suites in the same process.
    void TearDown() override { eng::Rigidbody::SetDrivenCheck(nullptr); }

    // Several tests set no flags and still expect a fall, so they rely on a new body having
    // gravity on and not being kinematic.
    eng::Rigidbody& Body(eng::Vec3 position) {
        eng::GameObject& o = world.CreateObject("Body");
        o.transform().SetPosition(position);
        return o.AddComponent<eng::Rigidbody>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }

    eng::World world;
};

struct MotionCase {
    const char* name;
    bool useGravity;
    bool isKinematic;
    eng::Vec3 velocity;
    // The kinematic case expects its velocity back unchanged: it is neither applied to the
    // position nor cleared.
    eng::Vec3 expectedVelocity;  // after 10 steps of 0.02 s
    eng::Vec3 expectedPosition;
};

class PhysicsRigidbodyMotion : public PhysicsRigidbody, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(PhysicsRigidbodyMotion, MovesAsExpectedOverTenSteps) {
    const MotionCase& c = GetParam();
    eng::Rigidbody& rb = Body({0, 10, 0});
    rb.useGravity = c.useGravity;
    rb.isKinematic = c.isKinematic;
    rb.velocity = c.velocity;
    Steps(10);
    EXPECT_NEAR(rb.velocity.x, c.expectedVelocity.x, 1e-4f);
    EXPECT_NEAR(rb.velocity.y, c.expectedVelocity.y, 1e-4f);
    EXPECT_NEAR(rb.velocity.z, c.expectedVelocity.z, 1e-4f);
    eng::Vec3 p = rb.transform().position();
    EXPECT_NEAR(p.x, c.expectedPosition.x, 1e-4f);
    // This pins the order within a step. Moving before adding gravity would sum 0 to 9 instead of
    // 1 to 10, a fall of 0.17658 rather than 0.21582, far outside the tolerance.
    EXPECT_NEAR(p.y, c.expectedPosition.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expectedPosition.z, 1e-4f);
}

// Gravity adds -9.81 * 0.02 to the velocity each step before the move, so after ten steps the
// body has fallen 9.81 * 0.02^2 * (1 + 2 + ... + 10) = 0.21582.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRigidbodyMotion,
    ::testing::Values(MotionCase{"Falls", true, false, {0, 0, 0}, {0, -1.962f, 0}, {0, 10 - 0.21582f, 0}},
                      MotionCase{"FallsWhileDrifting", true, false, {1, 0, -2}, {1, -1.962f, -2}, {0.2f, 10 - 0.21582f, -0.4f}},
                      MotionCase{"NoGravityKeepsItsVelocity", false, false, {0, 3, 0}, {0, 3, 0}, {0, 10.6f, 0}},
                      MotionCase{"KinematicStaysPut", true, true, {5, 5, 5}, {5, 5, 5}, {0, 10, 0}}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidbody, DisabledOrInactiveBodiesDoNotMove) {
    eng::Rigidbody& off = Body({0, 0, 0});
    off.SetEnabled(false);
    eng::Rigidbody& hidden = Body({1, 0, 0});
    hidden.gameObject().SetActive(false);
    Steps(5);
    EXPECT_EQ(off.transform().position(), eng::Vec3(0, 0, 0));
    EXPECT_EQ(hidden.transform().position(), eng::Vec3(1, 0, 0));
    // Gravity must not build up while the object is inactive, or the body would start with a burst
    // of speed once active again.
    EXPECT_EQ(hidden.velocity, eng::Vec3(0, 0, 0));
    off.SetEnabled(true);
    Steps(1);
    // A single step drops it by 9.81 * 0.02^2 = 0.0039, so only the sign is checked.
    EXPECT_LT(off.transform().position().y, 0);
}

TEST_F(PhysicsRigidbody, AChildBodyMovesInWorldSpace) {
    eng::GameObject& boat = world.CreateObject("Boat");
    boat.transform().SetPosition({5, 0, 0});
    boat.transform().SetLocalScale({2, 2, 2});
    boat.transform().SetLocalEulerAngles({0, 90, 0});
    eng::GameObject& crate = world.CreateObject("Crate", &boat.transform());
    auto& rb = crate.AddComponent<eng::Rigidbody>();
    rb.useGravity = false;
    rb.velocity = {1, 0, 0};
    Steps(10);
    eng::Vec3 p = crate.transform().position();
    // Ten steps at 1 unit per second cover 0.2 in world x, from 5 to 5.2. Applied in the boat's
    // space, the scale and turn would give 0.4 along z instead.
    EXPECT_NEAR(p.x, 5.2f, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
}

// Stands in for a navigation agent: a component whose registered name is "NavMeshAgent",
// made through a private type entry so the real registry entry is left alone.
class FakeAgent : public eng::Component {};

// The static local is built once and lives until the program ends, so references to the entry
// outlast every world that uses it.
const eng::TypeInfo& FakeAgentType() {
    static const eng::TypeInfo info = [] {
        eng::TypeInfo t;
        t.name = "NavMeshAgent";
        t.cppType = &typeid(FakeAgent);
        t.createComponent = [] { return std::unique_ptr<eng::Component>(new FakeAgent()); };
        return t;
    }();
    return info;
}

TEST_F(PhysicsRigidbody, AnEnabledNavigationAgentDrivesTheObjectInstead) {
    eng::Rigidbody& rb = Body({0, 0, 0});
    eng::Component& agent = rb.gameObject().AddComponent(FakeAgentType());
    Steps(3);
    EXPECT_EQ(rb.transform().position(), eng::Vec3(0, 0, 0));
    // A driven body gathers no gravity either, so it starts from rest when the agent lets go.
    EXPECT_EQ(rb.velocity, eng::Vec3(0, 0, 0));
    // The body must fall on the very next step, so the agent's enabled state has to be looked at
    // every step, not once when it is added.
    agent.SetEnabled(false);
    Steps(1);
    EXPECT_LT(rb.transform().position().y, 0);
}

TEST_F(PhysicsRigidbody, NavigationCanInstallItsOwnDrivenCheck) {
    eng::Rigidbody& rb = Body({0, 0, 0});
    eng::Rigidbody& other = Body({3, 0, 0});
    other.gameObject().name = "Swimmer";
    // The check applies to every body, so the unmatched one must still fall while "Swimmer" stays
    // put.
    eng::Rigidbody::SetDrivenCheck([](eng::GameObject& o) { return o.name == "Swimmer"; });
    Steps(2);
    EXPECT_EQ(other.transform().position(), eng::Vec3(3, 0, 0));
    EXPECT_LT(rb.transform().position().y, 0);
    eng::Rigidbody::SetDrivenCheck(nullptr);  // back to looking for an agent: none here
    Steps(1);
    EXPECT_LT(other.transform().position().y, 0);
}

TEST_F(PhysicsRigidbody, ABodyFallsIntoATriggerAndIsReported) {
    eng::GameObject& pond = world.CreateObject("Pond");
    auto& water = pond.AddComponent<eng::BoxCollider>();
    water.isTrigger = true;
    water.size = {10, 1, 10};  // top at y = 0.5
    eng::Rigidbody& stone = Body({0, 2, 0});
    auto& ball = stone.gameObject().AddComponent<eng::SphereCollider>();
    ball.radius = 0.25f;
    auto& physics = world.Service<eng::PhysicsWorld>();
    int firstContactStep = -1;
    // The limit of 60 steps ends the loop if contact never comes, leaving -1 to fail the
    // comparison.
    for (int i = 1; i <= 60 && firstContactStep < 0; ++i) {
        world.Step(kDt);
        // Contact must be counted in the same step as the move. After 24 steps the fall is 1.177,
        // still short of 1.25; after 25 it is 1.275. Finding pairs before moving would report step
        // 26.
        if (physics.overlappingPairCount() == 1) firstContactStep = i;
    }
    // The bottom reaches 0.5 after falling 1.25 m: 9.81 * 0.02^2 * n(n+1)/2 >= 1.25 at n = 25.
    EXPECT_EQ(firstContactStep, 25);
}

}  // namespace
