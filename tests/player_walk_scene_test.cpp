// The avatar walks headless: the real template on a flat walkable ground, steered by the
// joystick, moved by its navigation agent.
#include "tests/player_test_world.h"

namespace avatar_test {
namespace {

// Each test starts from the avatar scene loaded afresh and stepped once. A failed load stops the
// test in SetUp with the content errors as its message.
class WalkScene : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        UseAvatarScenes();
        ASSERT_TRUE(LoadScene("walk.json")) << ContentErrors();
        Step();
    }
};

TEST_F(WalkScene, HoldingTheJoystickWalksAtTheWalkingSpeed) {
    // The expected speed is the tilt times 9 units a second, so a half tilt of 0.5 gives 4.5.
    struct Case {
        eng::Vec2 axis;
        float speed;
    } cases[] = {{{0, 1}, 9}, {{0.5f, 0}, 4.5f}, {{0, -1}, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("axis " + std::to_string(c.axis.x) + "," + std::to_string(c.axis.y));
        eng::Input::SetKeyAxis(c.axis);
        // The 0.1 s before measuring keeps the turn from the previous case's direction out of the
        // measured second.
        StepFor(0.1f);
        const eng::Vec3 from = player->transform().position();
        StepFor(1);
        const eng::Vec3 moved = player->transform().position() - from;
        const eng::Vec3 direction = glm::normalize(eng::Vec3(c.axis.x, 0, c.axis.y));
        EXPECT_NEAR(glm::dot(moved, direction), c.speed, 0.05f) << "one second of walking";
        // Taking the part along the direction away from the whole move leaves the sideways drift.
        EXPECT_NEAR(glm::length(moved - direction * glm::dot(moved, direction)), 0, 1e-3f) << "straight";
        EXPECT_NEAR(player->transform().position().y, 0, 0.05f) << "on the ground";
        EXPECT_TRUE(anim->GetBool("walk"));
        EXPECT_TRUE(anim->IsInState(1, "Walk"));
        EXPECT_GT(glm::dot(player->transform().forward(), direction), 0.99f) << "faces the way it walks";
    }
    eng::Input::SetKeyAxis({0, 0});
    StepFor(0.2f);
    const eng::Vec3 rest = player->transform().position();
    StepFor(0.5f);
    ExpectNear(player->transform().position(), rest, 1e-4f, "stops when released");
    EXPECT_TRUE(anim->IsInState(1, "Idle"));
}

TEST_F(WalkScene, TheGroundsEdgeHoldsTheAvatar) {
    eng::Input::SetKeyAxis({0, -1});
    StepFor(3);  // 27 units toward an edge 10 units away
    // Unhindered, the avatar would end 17 units past the edge. The height check below also rules
    // out having walked off and dropped.
    EXPECT_GT(player->transform().position().z, -20.5f);
    EXPECT_NEAR(player->transform().position().y, 0, 0.05f);
}

}  // namespace
}  // namespace avatar_test
