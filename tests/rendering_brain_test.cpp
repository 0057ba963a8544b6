/*
 * Checks which virtual camera a camera brain follows and where that puts the real camera. The
 * fixture places the camera and its brain on one object; tests add virtual cameras with
 * priorities, step the world by a tenth of a second, then read the pose and field of view back
 * from the real camera. The first choice is a cut, while a later change of the active virtual
 * camera starts a blend of one second. The time scale test builds its own worlds.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace {

using eng::Vec3;

// Moves its object in LateUpdate, as game code that places a target late in the frame does.
class LateMover : public eng::Component {
public:
    // Added once per frame whatever the time step, so three steps put the object at x = 3.
    Vec3 step{1, 0, 0};
    void LateUpdate() override { transform().SetPosition(transform().position() + step); }
};

class RenderingBrainTest : public testing::Test {
protected:
    void SetUp() override {
        eng::RegisterRenderingTypes();
        eng::Registry::Get().AddComponent<LateMover>("RenderingTestLateMover");
        eng::GameObject& cam = world.CreateObject("Main Camera");
        camera = &cam.AddComponent<eng::Camera>();
        brain = &cam.AddComponent<eng::CameraBrain>();
        // One second at kDt is ten steps, and the step counts in the tests rest on that.
        brain->defaultBlendTime = 1;
    }

    // The order of calls matters when priorities are equal, because the camera enabled last wins.
    eng::VirtualCamera& MakeVirtual(const char* name, const Vec3& position, int priority, float fov = 60) {
        eng::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        auto& v = o.AddComponent<eng::VirtualCamera>();
        v.priority = priority;
        v.fieldOfView = fov;
        return v;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    Vec3 CameraPosition() const { return camera->transform().position(); }

    static constexpr float kDt = 0.1f;
    eng::World world;
    eng::Camera* camera = nullptr;
    eng::CameraBrain* brain = nullptr;
};

TEST_F(RenderingBrainTest, CutsToTheHighestPriorityAtFirst) {
    MakeVirtual("Low", {0, 0, 0}, 5);
    // The winner is created between the other two, so picking by creation order, first or last,
    // would fail.
    eng::VirtualCamera& high = MakeVirtual("High", {0, 10, 0}, 20);
    MakeVirtual("Mid", {5, 0, 0}, 10);
    Steps(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &high);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(glm::distance(CameraPosition(), Vec3(0, 10, 0)), 0, 1e-5f);
}

TEST_F(RenderingBrainTest, LeavesTheFieldOfViewAloneWhenToldNotToDriveIt) {
    eng::VirtualCamera& a = MakeVirtual("A", {0, 0, 0}, 10, 40);
    MakeVirtual("B", {10, 0, 0}, 5, 80);
    brain->driveFieldOfView = false;
    // 66 matches neither virtual camera's 40 or 80, so a write from either one would show.
    camera->fieldOfView = 66;
    Steps(1);
    a.priority = 1;  // blends to B
    // 1.2 s, enough for the one-second blend to finish.
    Steps(12);
    EXPECT_NEAR(CameraPosition().x, 10, 1e-5f) << "the pose still follows";
    EXPECT_FLOAT_EQ(camera->fieldOfView, 66);
}

TEST_F(RenderingBrainTest, BlendsWithEaseInOutOverTheAuthoredTime) {
    // A and B differ by 10 in x and by 40 in field of view, so both values give the eased fraction
    // directly.
    eng::VirtualCamera& a = MakeVirtual("A", {0, 0, 0}, 10, 40);
    eng::VirtualCamera& b = MakeVirtual("B", {10, 0, 0}, 5, 80);
    b.transform().SetRotation(eng::Euler({0, 90, 0}));
    Steps(1);
    ASSERT_EQ(brain->activeVirtualCamera(), &a);

    b.priority = 50;
    struct Expect {
        int steps;  // since the switch, the switching frame included
        float eased;
    };
    // ease(t) = t^2 (3 - 2t): 0.25 s of 1 s -> 0.15625 (a linear blend would give 0.25).
    const Expect expectations[] = {{1, 0.028f}, {2, 0.104f}, {3, 0.216f}, {5, 0.5f}, {9, 0.972f}};
    // The step counts in the table are totals since the switch, so only the difference is run each
    // time: 1, 1, 1, 2, then 4 steps. Three steps are t = 0.3, and 0.09 * (3 - 0.6) = 0.216, which
    // puts x at 2.16.
    int done = 0;
    for (const Expect& e : expectations) {
        Steps(e.steps - done);
        done = e.steps;
        EXPECT_EQ(brain->activeVirtualCamera(), &b);
        EXPECT_TRUE(brain->isBlending()) << e.steps;
        EXPECT_NEAR(CameraPosition().x, 10 * e.eased, 1e-3f) << "after " << e.steps << " steps";
        EXPECT_NEAR(camera->fieldOfView, 40 + 40 * e.eased, 1e-3f) << "after " << e.steps << " steps";
    }
    Steps(1);  // 1.0 s: arrived
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(CameraPosition().x, 10, 1e-5f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(camera->transform().rotation(), b.transform().rotation())), 1, 1e-5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
}

TEST_F(RenderingBrainTest, TheLastEnabledWinsAPriorityTie) {
    eng::VirtualCamera& a = MakeVirtual("A", {0, 0, 0}, 10);
    eng::VirtualCamera& b = MakeVirtual("B", {1, 0, 0}, 10);
    Steps(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &b);
    // Off and on again with no step between still counts as a new enable, which puts A ahead of B.
    a.SetEnabled(false);
    a.SetEnabled(true);
    Steps(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &a);
    // Switching the whole object off and on renews the order just as the component's own switch
    // does.
    b.gameObject().SetActive(false);
    b.gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &b);
}

TEST_F(RenderingBrainTest, LosingTheLiveCameraBlendsToTheNextOne) {
    MakeVirtual("Low", {0, 0, 0}, 1);
    eng::VirtualCamera& high = MakeVirtual("High", {10, 0, 0}, 9);
    Steps(1);
    ASSERT_NEAR(CameraPosition().x, 10, 1e-5f);
    world.Destroy(high.gameObject());
    // This frame still has High as its camera, so the blend to Low begins in the next one. Five
    // steps are half of it, where the ease is also 0.5, giving x = 5 on the way from 10 to 0.
    Steps(1);  // destroyed at the end of this frame
    Steps(5);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_NEAR(CameraPosition().x, 5, 1e-3f);
}

TEST_F(RenderingBrainTest, NoVirtualCameraLeavesTheCameraWhereItIs) {
    camera->transform().SetPosition({3, 4, 5});
    Steps(3);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_EQ(CameraPosition(), Vec3(3, 4, 5));
}

// The brain has to place the camera after LateUpdate has run. If it went first, the camera would
// trail the target by one unit in x.
TEST_F(RenderingBrainTest, FollowsTargetsMovedInLateUpdateInTheSameFrame) {
    eng::GameObject& target = world.CreateObject("Boat");
    target.AddComponent<LateMover>();
    eng::VirtualCamera& v = MakeVirtual("Follow", {0, 0, 0}, 10);
    v.follow = &target.transform();
    v.lookAt = &target.transform();
    v.followOffset = {0, 2, -5};
    Steps(3);
    Vec3 boat = target.transform().position();
    ASSERT_NEAR(boat.x, 3, 1e-5f);
    EXPECT_NEAR(glm::distance(CameraPosition(), boat + Vec3(0, 2, -5)), 0, 1e-5f);
    Vec3 forward = camera->transform().forward();
    // The camera sits at (0, 2, -5) from its target, so looking at it means facing the opposite
    // way.
    EXPECT_NEAR(glm::dot(forward, glm::normalize(Vec3(0, -2, 5))), 1, 1e-5f);
}

TEST_F(RenderingBrainTest, BlendTimeRunsOnScaledTimeUnlessTimeScaleIsIgnored) {
    for (bool ignore : {false, true}) {
        eng::World w;
        eng::GameObject& cam = w.CreateObject("Cam");
        cam.AddComponent<eng::Camera>();
        auto& b = cam.AddComponent<eng::CameraBrain>();
        b.defaultBlendTime = 1;
        b.ignoreTimeScale = ignore;
        eng::GameObject& o1 = w.CreateObject("A");
        auto& v1 = o1.AddComponent<eng::VirtualCamera>();
        eng::GameObject& o2 = w.CreateObject("B");
        o2.transform().SetPosition({10, 0, 0});
        auto& v2 = o2.AddComponent<eng::VirtualCamera>();
        v1.priority = 2;
        v2.priority = 1;
        // The first step cuts to A at normal speed, so the later switch to B is a blend rather
        // than another cut.
        w.Step(kDt);
        w.time().timeScale = 0;
        v2.priority = 3;
        for (int i = 0; i < 5; ++i) w.Step(kDt);
        // Five steps with time stopped move a scaled blend nowhere, leaving x at 0. Ignoring the
        // scale, they add up to 0.5 s, half of the way to 10.
        EXPECT_NEAR(cam.transform().position().x, ignore ? 5.0f : 0.0f, 1e-3f) << "ignoreTimeScale " << ignore;
    }
}

}  // namespace
