// The player controller: walking, turning, the pause flag, the boat step, switching the
// fishing rig on and off, carrying capacity and loading from the progress data.
#include "tests/player_test_world.h"

namespace avatar_test {
namespace {

// The tests set joystick or pointer input, step a world and read back what the player controller
// did to its agent, animator, rigidbody, fishing rig and storage. The movement type picks the step
// that runs: normal walks, boat reports to the boat whether the joystick is held, and store stands
// still. Boarding and FisherActiveted(false) switch the rig and the type together, and GetFeatures
// works out the carrying capacity again. The two tests at the end need no avatar and check how a
// pointer drag is scaled to the screen. Input is static and outlives a world, so those tests reset
// it before and after.
class PlayerControl : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        BuildHub();
        BuildFloor();
        SpawnAvatar();
        Step();  // Start: the avatar walks
    }
    // The axis keeps its value until it is set again, so one call covers all the steps that
    // follow.
    void Hold(eng::Vec2 axis) { eng::Input::SetKeyAxis(axis); }
};

TEST_F(PlayerControl, TemplateLoadsCleanAndStartsWalking) {
    EXPECT_TRUE(world->contentErrors().empty()) << ContentErrors();
    EXPECT_EQ(Player::scr, player);
    EXPECT_EQ(player->movement_type, Player::MovementType::normal);
    EXPECT_FALSE(fisher->fisherActive);
    EXPECT_FALSE(rod->gameObject().activeSelf());
    EXPECT_FALSE(fisher->rope_line->gameObject().activeSelf());
    EXPECT_TRUE(player->myRb->useGravity);
    EXPECT_FALSE(player->GetComponent<eng::CapsuleCollider>()->isTrigger);
    // Layers 1 and 2 have opposite weights: 1 and 0 on foot, swapped aboard and swapped back on
    // leaving.
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 0);
}

TEST_F(PlayerControl, WalkingSpeedFollowsTheDeflection) {
    struct Case {
        eng::Vec2 axis;
        eng::Vec3 velocity;
        bool walk;
    } cases[] = {
        {{1, 0}, {9, 0, 0}, true},       // full right
        {{0, 1}, {0, 0, 9}, true},       // joystick up is world +z
        {{0, -0.5f}, {0, 0, -4.5f}, true},  // half deflection, half speed
        {{0, 0}, {0, 0, 0}, false},
    };
    // The cases share one avatar and run in order, so the last one also checks that letting go
    // stops an avatar that was walking.
    for (const Case& c : cases) {
        Hold(c.axis);
        Step();
        ExpectNear(player->myAgent->velocity(), c.velocity, 1e-4f, "axis " + std::to_string(c.axis.x) + "," + std::to_string(c.axis.y));
        EXPECT_EQ(anim->GetBool("walk"), c.walk);
    }
}

TEST_F(PlayerControl, TurnsTowardTheWalkingDirectionAndKeepsItsFacingAtRest) {
    const eng::Quat before = player->transform().rotation();
    Hold({1, 0});
    Step();
    // One frame turns by the fraction 6 * kDt of what is left, so the facing closes in on the
    // direction gradually, and two seconds bring it within the tolerance.
    const eng::Quat expected = eng::NLerp(before, eng::LookRotation(eng::Vec3(1, 0, 0)), 6 * kDt);
    const eng::Quat after = player->transform().rotation();
    EXPECT_NEAR(std::abs(glm::dot(after, expected)), 1.0f, 1e-6f);
    StepFor(2);
    ExpectNear(player->transform().forward(), eng::Vec3(1, 0, 0), 1e-3f, "faces the way it walks");
    Hold({0, 0});
    // With the joystick released there is no direction to turn to, and the facing must stay as it
    // was and not swing to some default.
    const eng::Quat settled = player->transform().rotation();
    StepFor(0.5f);
    EXPECT_NEAR(std::abs(glm::dot(player->transform().rotation(), settled)), 1.0f, 1e-6f);
}

TEST_F(PlayerControl, PauseFlagStopsEveryMovementCommand) {
    // Paused before the joystick is touched, so this first half checks that no movement begins.
    manager->gamePaused = true;
    Hold({1, 0});
    const eng::Quat facing = player->transform().rotation();
    StepFor(0.25f);
    ExpectNear(player->myAgent->velocity(), eng::Vec3(0), 0, "walking");
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_NEAR(std::abs(glm::dot(player->transform().rotation(), facing)), 1.0f, 1e-6f);

    // Paused mid-walk: the agent keeps the velocity it was last given, so the avatar must be
    // held, or it walks on through the whole fly-over with the joystick ignored.
    manager->gamePaused = false;
    Step();
    ASSERT_GT(glm::length(player->myAgent->velocity()), 0);
    ASSERT_TRUE(anim->GetBool("walk"));
    manager->gamePaused = true;
    Step();
    EXPECT_FALSE(anim->GetBool("walk")) << "held still, it stands in its idle pose";
    // Taken after the first paused step, so that the check is about drifting during the rest of
    // the pause.
    const eng::Vec3 pausedAt = player->transform().position();
    StepFor(0.5f);
    ExpectNear(player->myAgent->velocity(), eng::Vec3(0), 0, "paused mid-walk");
    ExpectNear(player->transform().position(), pausedAt, 1e-5f, "stays where the pause found it");

    // Aboard the boat hears nothing either.
    TestBoat& b = MakeBoat(0);
    Board(b);
    StepFor(0.25f);
    // No write at all is expected while paused, not even one saying that the boat stands still.
    EXPECT_TRUE(b.moveWrites.empty());
    manager->gamePaused = false;
    Step();
    // The joystick is still held from the start of the test, so the first step after the pause
    // reports movement.
    EXPECT_EQ(b.moveWrites, std::vector<int>{1});
}

TEST_F(PlayerControl, BoatStepTellsTheBoatWhetherTheJoystickIsHeld) {
    TestBoat& b = MakeBoat(0);
    Board(b);
    // A small deflection is enough: the boat is told whether the joystick is held, not how far.
    Hold({0, 0.3f});
    Step();
    EXPECT_TRUE(b.isMove);
    Hold({0, 0});
    Step();
    EXPECT_FALSE(b.isMove);
    EXPECT_EQ(player->movement_type, Player::MovementType::boat);
    // Without a boat the step does nothing.
    player->mainBoat = nullptr;
    Hold({1, 0});
    Step();
    // Holds the two writes from before the boat was taken away. The last step added none, and did
    // not fail on the null pointer.
    EXPECT_EQ(b.moveWrites, (std::vector<int>{1, 0}));
}

TEST_F(PlayerControl, StandingStepHoldsStillWhateverTheJoystick) {
    Hold({1, 0});
    // Gives the agent a velocity first. The standing step has to clear it, as an agent keeps the
    // last velocity it was given.
    Step();
    player->movement_type = Player::MovementType::store;
    Step();
    ExpectNear(player->myAgent->velocity(), eng::Vec3(0), 0, "standing");
    EXPECT_FALSE(anim->GetBool("walk"));
}

TEST_F(PlayerControl, BoardingChoosesHookOrNetByBoatLevel) {
    struct Case {
        int boatLevel;
        // The change comes between levels 1 and 2, and the cases take two levels on each side of
        // it.
        bool net;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("boat level " + std::to_string(c.boatLevel));
        // The hub and avatar are built anew for each level, so the rig starts from its put-away
        // state and not from what the last case left.
        BuildHub();
        SpawnAvatar();
        Step();
        TestBoat& b = MakeBoat(c.boatLevel);
        Board(b);
        EXPECT_EQ(player->movement_type, Player::MovementType::boat);
        EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0);
        EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 1);
        EXPECT_TRUE(fisher->fisherActive);
        EXPECT_TRUE(fisher->rope_line->gameObject().activeSelf());
        EXPECT_TRUE(rod->gameObject().activeSelf());
        EXPECT_FALSE(player->myRb->useGravity);
        EXPECT_TRUE(player->GetComponent<eng::CapsuleCollider>()->isTrigger);
        if (c.net) {
            EXPECT_EQ(hook->_type, HookScript::Type::fishingNet);
            // The net has no parent, while the hook hangs from the rod object. Hiding the rod
            // would therefore hide the hook but not the net, which is why the check after leaving
            // the boat covers both kinds.
            EXPECT_EQ(hook->transform().parent(), nullptr);
            EXPECT_FALSE(rod->rodObject->activeSelf());
            EXPECT_TRUE(hook->net->activeSelf());
            EXPECT_FALSE(hook->hook->activeSelf());
            EXPECT_FLOAT_EQ(hook->myAnim->GetLayerWeight(1), 1);
        } else {
            EXPECT_EQ(hook->_type, HookScript::Type::fishingRod);
            EXPECT_EQ(hook->transform().parent(), &rod->rodObject->transform());
            EXPECT_TRUE(rod->rodObject->activeSelf());
            EXPECT_TRUE(hook->hook->activeSelf());
            EXPECT_FALSE(hook->net->activeSelf());
            EXPECT_FLOAT_EQ(hook->myAnim->GetLayerWeight(1), 0);
        }
        EXPECT_TRUE(hook->gameObject().activeInHierarchy());

        // Has to undo each thing boarding changed: type, layers, rig, gravity and trigger flag. A
        // missed one would leave the avatar walking without gravity or passing through solids.
        player->FisherActiveted(false);
        EXPECT_EQ(player->movement_type, Player::MovementType::normal);
        EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1);
        EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 0);
        EXPECT_FALSE(fisher->fisherActive);
        EXPECT_FALSE(fisher->rope_line->gameObject().activeSelf());
        EXPECT_FALSE(rod->gameObject().activeSelf());
        EXPECT_TRUE(player->myRb->useGravity);
        EXPECT_FALSE(player->GetComponent<eng::CapsuleCollider>()->isTrigger);
        // Whatever it fished with is put away with the rod, not left hanging in the air.
        EXPECT_FALSE(hook->gameObject().activeInHierarchy());
    }
}

TEST_F(PlayerControl, CapacityComesFromTheCurvePlusFourPerBoatLevel) {
    struct Case {
        eng::Curve curve;
        int capacityLevel;
        int boatLevel;  // -1: no boat
        int capacity;
    } cases[] = {
        {eng::Curve::Constant(5), 0, 1, 9},
        {eng::Curve::Constant(5), 0, -1, 5},
        {eng::Curve::Constant(5.9f), 0, 0, 5},  // truncated, not rounded
        {eng::Curve({{0, 5, 2, 2}, {1, 7, 2, 2}, {2, 9, 2, 2}}), 1, 2, 15},
    };
    for (const Case& c : cases) {
        TestBoat& b = MakeBoat(c.boatLevel < 0 ? 0 : c.boatLevel);
        player->mainBoat = c.boatLevel < 0 ? nullptr : &b;
        player->capacityCurve = c.curve;
        player->capacityLevel = c.capacityLevel;
        // Five fish are chosen so that the full flag depends on the result: a capacity of 5 is
        // full, while 9 and 15 are not.
        player->myStorage->fishCount = 5;
        player->GetFeatures();
        EXPECT_EQ(player->myStorage->storageCapacity, c.capacity) << "boat level " << c.boatLevel;
        EXPECT_EQ(player->myStorage->isFull, c.capacity <= 5) << "the display is refreshed";
    }
}

TEST_F(PlayerControl, BoatUpgradeAloneAddsFour) {
    TestBoat& b = MakeBoat(0);
    player->mainBoat = &b;
    player->GetFeatures();
    const int before = player->myStorage->storageCapacity;
    EXPECT_EQ(before, 5) << "the authored curve gives the tutorial's five at level 0";
    // Changing the level has no effect on the capacity by itself; GetFeatures must be called
    // again. It starts over from the curve each time, so the bonus does not pile up.
    b.boatLevel = 1;
    player->GetFeatures();
    EXPECT_EQ(player->myStorage->storageCapacity, before + 4);
}

TEST_F(PlayerControl, GameStartLoadsCarriedMoneyAndCapacity) {
    // Written before the manager has loaded, because loading is when the player picks these values
    // up.
    StandardAssets::SA::SaveData->coins = 140;
    StandardAssets::SA::SaveData->upgradeCapacityLevel = 2;
    ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 1));
    EXPECT_EQ(player->myStorage->moneyCount, 140);
    EXPECT_EQ(player->capacityLevel, 2);
    EXPECT_EQ(player->myStorage->storageCapacity, 9);  // 5 + 2 per level on the authored curve
}

TEST(DeltaScriptScale, DragAcrossTheWidthGivesTheSameTotalOnAnyScreen) {
    RegisterGameTypes();
    // The heights come out as 1280, 1920 and 2560, so all three screens have the same proportions
    // and differ in size alone.
    for (int width : {720, 1080, 1440}) {
        eng::Input::Reset();
        eng::Input::SetScreenSize(width, width * 16 / 9);
        eng::World w;
        auto& delta = w.CreateObject("Delta").AddComponent<DeltaScript>();
        // On the second and third widths this holds just if the world of the previous round gave
        // up the static pointer when it was destroyed.
        EXPECT_EQ(DeltaScript::scr, &delta);
        float total = 0;
        eng::Input::SetPointer(true, {0, 10});
        w.Step(kDt);
        EXPECT_FLOAT_EQ(delta.deltaX, 0) << "the press itself moves nothing";
        for (int i = 1; i <= 10; ++i) {
            // Ten equal parts of the width, whatever the screen. On 1440 each is 144 pixels,
            // scaled by 720 / 1440 to 72, so the ten add up to 720 before the sensitivity.
            eng::Input::SetPointer(true, {width * i / 10.0f, 10});
            w.Step(kDt);
            total += delta.deltaX;
            EXPECT_FLOAT_EQ(delta.deltaY, 0);
        }
        EXPECT_NEAR(total, 720 * DeltaScript::sens, 1e-4f) << "width " << width;
        eng::Input::SetPointer(true, {static_cast<float>(width), 10});
        w.Step(kDt);
        EXPECT_FLOAT_EQ(delta.deltaX, 0) << "a still pointer gives no delta";
        // Letting go at the same place must not give a delta either.
        eng::Input::SetPointer(false, {static_cast<float>(width), 10});
        w.Step(kDt);
        EXPECT_FLOAT_EQ(delta.deltaX, 0);
        auto& second = w.CreateObject("Second").AddComponent<DeltaScript>();
        EXPECT_FALSE(second.enabled()) << "only the first one runs";
        EXPECT_EQ(DeltaScript::scr, &delta);
    }
    eng::Input::Reset();
}

TEST(DeltaScriptScale, VerticalDragUsesTheHeightScale) {
    RegisterGameTypes();
    eng::Input::Reset();
    // Deliberately not 16:9. The width scale would be 1 and the height scale is 0.5, so a drag of
    // 200 must count as 100, and using the wrong scale would double it.
    eng::Input::SetScreenSize(720, 2560);
    eng::World w;
    auto& delta = w.CreateObject("Delta").AddComponent<DeltaScript>();
    // The press sets the starting point, and the drag is measured from it in the next step.
    eng::Input::SetPointer(true, {0, 0});
    w.Step(kDt);
    eng::Input::SetPointer(true, {0, 200});
    w.Step(kDt);
    EXPECT_NEAR(delta.deltaY, 200 * (1280.0f / 2560) * DeltaScript::sens, 1e-5f);
    eng::Input::Reset();
}

}  // namespace
}  // namespace avatar_test
