// The swimming character: walking with the joystick, the dive along its arc, swimming,
// the pause, death, and the beach spot that hands it the joystick.
#include "tests/sea_test_world.h"

namespace avatar_test {
namespace {

// The tests drive a swimming character in a stepped world through joystick input and tagged
// volumes, then check its position, agent, animator flags and state. The first group has the
// character alone: a "sea" volume placed around it starts a dive, during which waiting() holds,
// and inSea() takes over once the dive ends. The second group adds an avatar and a spot on the
// beach, where entering the volume passes the joystick to the swimmer and EndSwim passes it back.
// Input stays as last set, so a direction once held keeps acting across steps.
class SwimmingCharacter : public SeaWorld {
protected:
    void SetUp() override {
        SeaWorld::SetUp();
        MakeCharacter(eng::Vec3(0, 0, 0));
        Step();  // Start
    }
    // A "sea" volume the character stands in from the next physics step on.
    void TouchTheSea() { MakeVolume("Sea", "sea", character->transform().position(), eng::Vec3(1, 2, 1)); }
};

TEST_F(SwimmingCharacter, WalksWithTheJoystickAndShowsWalkOrIdle) {
    Hold({0, 0.5f});
    Step();
    // Half deflection gives 4.5 units per second, so full speed is 9.
    ExpectNear(character->GetComponent<eng::NavMeshAgent>()->velocity(), eng::Vec3(0, 0, 4.5f), 1e-4f, "half deflection");
    EXPECT_TRUE(character->myAnim->GetBool("isWalk"));
    Hold({0, 0});
    Step();
    EXPECT_FALSE(character->myAnim->GetBool("isWalk"));
    EXPECT_FALSE(character->myAnim->GetBool("isSwim"));
}

TEST_F(SwimmingCharacter, DiveCarriesItTwelveUnitsAlongItsFacingOverAnArcOfOneSecond) {
    // Taken before the volume is touched, because the whole arc is measured from here.
    const eng::Vec3 start = character->transform().position();
    TouchTheSea();
    Step();  // the entry: the first placement runs inside it
    ASSERT_TRUE(character->waiting());
    // The agent is off for as long as the dive places the character, and is checked to be on again
    // after landing.
    EXPECT_FALSE(character->GetComponent<eng::NavMeshAgent>()->enabled());
    EXPECT_TRUE(character->myAnim->GetBool("isSwim"));
    float lastZ = character->transform().position().z;
    // Starts at 2 because the entry step already made the first placement, and stops at 59 because
    // the sixtieth frame completes the second.
    for (int frame = 2; frame <= 59; ++frame) {
        Step();
        const eng::Vec3 p = character->transform().position();
        const float t = frame * kDt;
        EXPECT_NEAR(p.z - lastZ, 12 * kDt, 1e-3f) << "steady 12 units per second, frame " << frame;
        EXPECT_NEAR(p.z - start.z, 12 * t, 1e-3f) << "frame " << frame;
        // The height is zero at both ends of the second: a quarter of the way in it is 10 * 0.25 *
        // 0.75 = 1.875, and halfway it reaches its top of 2.5.
        EXPECT_NEAR(p.y - start.y, 10 * t * (1 - t), 1e-3f) << "frame " << frame;
        EXPECT_NEAR(p.x, start.x, 1e-4f);
        if (frame == 30) {
            EXPECT_NEAR(p.y - start.y, 2.5f, 1e-3f) << "the top at half a second";
        }
        lastZ = p.z;
    }
    // The end of the dive is awaited with a little slack, not pinned to one exact frame.
    ASSERT_TRUE(StepUntil([&] { return !character->waiting(); }, 0.2f));
    EXPECT_TRUE(character->inSea());
    auto* agent = character->GetComponent<eng::NavMeshAgent>();
    EXPECT_TRUE(agent->enabled());
    EXPECT_FLOAT_EQ(agent->baseOffset, Character::kWaterOffset);
    EXPECT_TRUE(character->splash_effect->isPlaying());
    // The position is read one step after the dive has ended, when the height includes the agent's
    // water offset.
    Step();
    const eng::Vec3 landed = character->transform().position();
    EXPECT_NEAR(landed.z - start.z, 12, 1e-3f);
    EXPECT_NEAR(landed.y, start.y + Character::kWaterOffset, 1e-3f) << "back at the start height, riding low";
}

TEST_F(SwimmingCharacter, AFrameOverOneSecondLandsAtOnceAndEndsTheDiveTheNextFrame) {
    const eng::Vec3 start = character->transform().position();
    TouchTheSea();
    Step(1, 1.5f);
    EXPECT_TRUE(character->waiting());
    // Time past the end of the arc is cut off at one second. Carried on to 1.5 it would be 18
    // units ahead and 7.5 below the start.
    ExpectNear(character->transform().position(), start + eng::Vec3(0, 0, 12), 1e-4f, "landed in one step");
    // Landing and the end of the dive are separate frames: the long one places the character at
    // the end, and this one lets go of it.
    Step(1, 1.5f);
    EXPECT_FALSE(character->waiting());
    EXPECT_TRUE(character->inSea());
}

TEST_F(SwimmingCharacter, ASecondSeaEntryDuringTheDiveIsIgnored) {
    const eng::Vec3 start = character->transform().position();
    TouchTheSea();
    Step(20);
    // Placed around the character in mid-air. After 20 frames it is 4 units along, so a dive
    // started again here would land near 16 and not at 12.
    MakeVolume("Sea2", "sea", character->transform().position(), eng::Vec3(1, 2, 1));
    Step(40);
    ASSERT_TRUE(StepUntil([&] { return !character->waiting(); }, 0.2f));
    EXPECT_NEAR(character->transform().position().z - start.z, 12, 1e-3f) << "one arc, not a second from mid-air";
}

TEST_F(SwimmingCharacter, KeepsSwimmingAtRestInTheWater) {
    TouchTheSea();
    ASSERT_TRUE(StepUntil([&] { return character->inSea(); }, 2));
    // Moves first and then lets go, so the rest being tested follows real swimming and is not just
    // the state left by the dive.
    Hold({1, 0});
    StepFor(0.2f);
    Hold({0, 0});
    StepFor(0.5f);
    EXPECT_TRUE(character->myAnim->GetBool("isSwim"));
    EXPECT_EQ(character->myAnim->GetCurrentStateName(0), "Swim");
    ExpectNear(character->GetComponent<eng::NavMeshAgent>()->velocity(), eng::Vec3(0), 0, "at rest");
}

TEST_F(SwimmingCharacter, TakesNoMovementWhilePaused) {
    Hold({1, 0});
    // Gives the character some speed before the pause, so the pause has something to stop.
    Step();
    manager->gamePaused = true;
    const eng::Vec3 at = character->transform().position();
    const eng::Quat facing = character->transform().rotation();
    StepFor(0.5f);
    ExpectNear(character->transform().position(), at, 1e-4f, "held where the pause found it");
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(character->transform().rotation(), facing)), 1.0f, 1e-6f);
    manager->gamePaused = false;
    StepFor(0.2f);
    // The joystick was held all along, so control returns without new input. At 9 units per
    // second, 0.2 seconds gives about 1.8.
    EXPECT_GT(character->transform().position().x, at.x + 1);
}

TEST_F(SwimmingCharacter, DeathStopsItForGood) {
    character->Dead();
    // Pressed after death, so the unchanged position shows that the joystick is ignored and not
    // merely idle.
    Hold({1, 0});
    const eng::Vec3 at = character->transform().position();
    StepFor(0.5f);
    EXPECT_TRUE(character->dead);
    EXPECT_FLOAT_EQ(character->myAnim->GetFloat("speed"), 2);
    EXPECT_EQ(character->myAnim->GetCurrentStateName(0), "Dead");
    EXPECT_FALSE(character->GetComponent<eng::NavMeshAgent>()->enabled());
    ExpectNear(character->transform().position(), at, 1e-4f, "no control");
}

// The beach spot: the avatar walks in, the swimmer takes the joystick, the avatar waits.
class SwimmingFromTheBeach : public SeaWorld {
protected:
    void SetUp() override {
        SeaWorld::SetUp();
        SpawnAvatar(eng::Vec3(0, 0, -10));
        MakeCharacter(eng::Vec3(0, 0, 0));
        // The volume reaches from z -7 to -5, so the avatar at -10 starts outside it and gets
        // there by walking straight up.
        eng::GameObject& spotObject = MakeVolume("SwimSpot", "Untagged", eng::Vec3(0, 0, -6), eng::Vec3(2, 2, 2));
        eng::GameObject& start = world->CreateObject("Start");
        // Set well away from where the character was made, so a swimmer found here must have been
        // moved by the spot.
        start.transform().SetPosition(eng::Vec3(5, 0, 5));
        eng::GameObject& shore = world->CreateObject("Shore");
        shore.transform().SetPosition(eng::Vec3(-5, 0, -10));
        eng::GameObject& cam = world->CreateObject("SwimCamera");
        spot = &spotObject.AddComponent<SwimSpot>();
        spot->character = character;
        spot->startPoint = &start.transform();
        spot->shorePoint = &shore.transform();
        spot->swimCamera = &cam.AddComponent<eng::VirtualCamera>();
        // The tests start once the manager has loaded. The assertion ends the setup if that takes
        // over a second.
        ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 1));
    }
    SwimSpot* spot = nullptr;
};

TEST_F(SwimmingFromTheBeach, TheJoystickDrivesTheAvatarOrTheSwimmerNeverBoth) {
    EXPECT_FALSE(character->gameObject().activeSelf()) << "hidden until the swim";
    Hold({0, 1});
    ASSERT_TRUE(StepUntil([&] { return spot->swimming(); }, 2)) << "the avatar walks into the spot";
    EXPECT_TRUE(character->gameObject().activeInHierarchy());
    EXPECT_TRUE(spot->swimCamera->enabled());
    const eng::Vec3 avatarAt = player->transform().position();
    const eng::Vec3 swimmerAt = character->transform().position();
    // The tolerance leaves room for a first frame of walking, as the joystick is still held at the
    // handover.
    ExpectNear(swimmerAt, eng::Vec3(5, 0, 5), 0.2f, "the swimmer starts at its point");
    StepFor(0.5f);
    ExpectNear(player->transform().position(), avatarAt, 1e-3f, "the avatar waits");
    // Half a second at full speed is about 4.5 units, so 3 is passed clearly without depending on
    // the exact frame of the handover.
    EXPECT_GT(character->transform().position().z, swimmerAt.z + 3) << "the swimmer walks";

    spot->EndSwim();
    EXPECT_FALSE(character->gameObject().activeSelf());
    EXPECT_FALSE(spot->swimCamera->enabled());
    Step();
    // Multiplying by (1, 0, 1) drops the height, so just the place on the ground is compared.
    ExpectNear(player->transform().position() * eng::Vec3(1, 0, 1), eng::Vec3(-5, 0, -10), 0.3f, "on the shore");
    const eng::Vec3 back = player->transform().position();
    StepFor(0.5f);
    EXPECT_GT(player->transform().position().z, back.z + 3) << "the avatar walks again";
    EXPECT_TRUE(spot->spent());
}

TEST_F(SwimmingFromTheBeach, AnAvatarAboardNeverStartsASwim) {
    player->movement_type = Player::MovementType::boat;
    // With its agent off, the avatar stays where the test puts it.
    player->myAgent->SetEnabled(false);
    player->transform().SetPosition(eng::Vec3(0, 0, -6));
    Step(5);
    EXPECT_FALSE(spot->swimming());
    EXPECT_FALSE(character->gameObject().activeSelf());
    player->movement_type = Player::MovementType::normal;
    // Leaves the volume for a few steps and then comes back, so that there is a new entry made on
    // foot.
    player->transform().SetPosition(eng::Vec3(0, 0, -10));
    Step(5);
    player->transform().SetPosition(eng::Vec3(0, 0, -6));
    Step(2);
    EXPECT_TRUE(spot->swimming()) << "on foot, the same spot starts it";
}

}  // namespace
}  // namespace avatar_test
