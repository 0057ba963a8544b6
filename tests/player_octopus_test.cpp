// The octopus: the victim in the lair, the pause and the surge a second later, the wake
// stopped and a swimmer killed a second after that, and the rescue panel that ends it.
#include "tests/sea_test_world.h"
#include "tests/support/recording_sound_device.h"

namespace avatar_test {
namespace {

// These tests step the grab frame by frame and check it on both sides of its two one-second marks.
// Entry is made either by a body standing in the lair or by calling PlayerEntered or EnterPlayer
// directly, and the lair hands the victim on to the octopus. One second later the game pauses and
// the surge starts; after another second come the death, the stopped wake and, where a rescue is
// wired, the panel. Tests that need a second run call BuildHub again, which starts a new world, so
// pointers taken from the earlier one must not be used after it.
class OctopusGrab : public SeaWorld {
protected:
    void SetUp() override {
        SeaWorld::SetUp();
        // The den at (10, -1, 10) lies well away from the lair at (0, 0, 10), so any early
        // movement shows.
        MakeOctopus(eng::Vec3(10, -1, 10), eng::Vec3(0, 0, 10), eng::Vec3(6, 4, 6));
    }
    bool CircleShown() const { return octopusLair->circle->activeSelf(); }
    eng::Animator& Anim() const { return *octopus->myAnim; }
};

TEST_F(OctopusGrab, ASwimmerInTheLairIsGrabbedASecondLaterAndDiesASecondAfter) {
    MakeCharacter(eng::Vec3(0, 0, 10));
    // One frame lets the lair notice the swimmer, and it also counts toward the first second.
    Step();
    EXPECT_TRUE(CircleShown());
    EXPECT_EQ(octopus->character, character);
    EXPECT_EQ(octopus->characterPos, &character->transform());
    EXPECT_EQ(octopus->player, nullptr);
    // It leaves within the first second: the grab goes on all the same.
    character->GetComponent<eng::NavMeshAgent>()->SetEnabled(false);
    // The agent is off by now, so it cannot move the swimmer back from outside the lair.
    character->transform().SetPosition(eng::Vec3(0, 0, -5));
    // With the earlier Step this makes 55 frames, about 0.92 s; the 9 frames of the next wait
    // bring it to 64, about 1.07 s, so the pause must fall between them.
    StepFor(0.9f);
    EXPECT_FALSE(manager->gamePaused);
    EXPECT_FALSE(octopus->boatActive);
    ExpectNear(octopus->transform().position(), eng::Vec3(10, -1, 10), 0, "still in its den");
    EXPECT_EQ(test::PlayedCount(eng::SoundEffect::OctopusGrab), 0);
    StepFor(0.15f);
    EXPECT_TRUE(manager->gamePaused);
    EXPECT_TRUE(octopus->boatActive);
    EXPECT_EQ(test::PlayedCount(eng::SoundEffect::OctopusGrab), 1) << "heard as it grabs";
    EXPECT_FALSE(character->dead);
    StepFor(1);
    EXPECT_TRUE(character->dead);
}

TEST_F(OctopusGrab, TheSurgeReReadsTheGoalEveryFrameAndCatchesNearTheOffset) {
    // The first case aims at the victim itself, the second at a point 8 units north of it.
    struct Case {
        eng::Vec3 test;
    } cases[] = {{{0, 0, 0}}, {{0, 0, 8}}};
    for (const Case& c : cases) {
        // Each case needs its own world, since a grab that has started ignores further entries.
        BuildHub();
        BuildFloor(60);
        MakeOctopus(eng::Vec3(10, -1, 10), eng::Vec3(0, 0, 10), eng::Vec3(6, 4, 6));
        octopus->test = c.test;
        eng::GameObject& victim = world->CreateObject("Victim");
        victim.transform().SetPosition(eng::Vec3(0, 0, 10));
        octopus->EnterPlayer(&victim.transform());
        ASSERT_TRUE(StepUntil([&] { return octopus->boatActive; }, 1.1f));
        for (int frame = 0; frame < 120; ++frame) {
            // The victim drifts east: the octopus must follow where it is now.
            victim.transform().SetPosition(victim.transform().position() + eng::Vec3(2 * kDt, 0, 0));
            // The start is read before the frame and the goal after the drift, matching what the
            // octopus sees in that frame. A goal stored at the grab would fall behind the victim
            // by 1/30 unit per frame and fail the check.
            const eng::Vec3 from = octopus->transform().position();
            const eng::Vec3 goal = victim.transform().position() + c.test;
            Step();
            // The factor is 1.5 / 60 = 0.025, so a gap of 10 units gives a step of 0.25, and the
            // steps shrink as the gap does.
            ExpectNear(octopus->transform().position(), eng::Lerp(from, goal, 1.5f * kDt), 1e-4f, "the step toward the goal");
            // Nearness is judged on the squared distance after the move, and only the far side is
            // asserted here; the catch itself is awaited after the loop, with the victim standing
            // still.
            const bool near = eng::SqrMagnitude(goal - octopus->transform().position()) <= 1;
            if (!near) {
                EXPECT_FALSE(Anim().GetBool("catched")) << "not yet within 1 of the goal, frame " << frame;
            }
        }
        ASSERT_TRUE(StepUntil([&] { return Anim().GetBool("catched"); }, 5));
        const eng::Vec3 goal = victim.transform().position() + c.test;
        EXPECT_LE(eng::SqrMagnitude(goal - octopus->transform().position()), 1);
        // Only the 8-unit offset gets here. Within 1 of that point the octopus is still at least 7
        // from the victim, so more than 6 proves it did not close on the victim.
        if (glm::length(c.test) > 2) {
            EXPECT_GT(glm::length(victim.transform().position() - octopus->transform().position()), 6) << "caught at the offset point, not at the victim";
        }
        // Comparing where both rotations send the x axis, here (0, -1, 0), avoids comparing
        // quaternions, where q and -q are the same turn.
        ExpectNear(octopus->child->localRotation() * eng::Vec3(1, 0, 0), eng::Euler(eng::Vec3(0, 0, 270)) * eng::Vec3(1, 0, 0), 0.05f, "the arms turned");
    }
}

TEST_F(OctopusGrab, ASecondEntryAfterTheGrabStartedIsIgnored) {
    eng::GameObject& first = world->CreateObject("First");
    eng::GameObject& second = world->CreateObject("Second");
    octopus->EnterPlayer(&first.transform());
    // Half a second is inside the opening pause, so the second entry comes before the surge and
    // could still have replaced the target.
    StepFor(0.5f);
    octopus->EnterPlayer(&second.transform());
    EXPECT_EQ(octopus->characterPos, &first.transform());
}

TEST_F(OctopusGrab, APlayerAloneEndsWithTheWakeOffAndACharacterAloneWithItsDeath) {
    ASSERT_TRUE(MakeBoatAndAvatar());
    BoardMainBoat();
    Boat& model = *mainBoat->currentBoat;
    ASSERT_TRUE(model.shipVfx->isPlaying());
    octopusLair->PlayerEntered(*player);
    EXPECT_EQ(octopus->player, player);
    EXPECT_EQ(octopus->character, nullptr);
    EXPECT_TRUE(CircleShown());
    // 123 frames cover both one-second stages with three frames to spare.
    StepFor(2.05f);
    EXPECT_FALSE(model.shipVfx->isPlaying()) << "the wake stopped";
    EXPECT_TRUE(manager->gamePaused);

    // A character entry with no player known ends with only the death.
    BuildHub();
    BuildFloor(60);
    MakeOctopus(eng::Vec3(10, -1, 10), eng::Vec3(0, 0, 10), eng::Vec3(6, 4, 6));
    MakeCharacter(eng::Vec3(0, 0, 10));
    StepFor(2.05f);
    EXPECT_EQ(octopus->player, nullptr);
    EXPECT_TRUE(character->dead);
}

// The rescue: the grab as it stands, then a panel whose one press brings the boat home,
// lets the octopus go and lifts the pause, with the progress kept.
TEST_F(OctopusGrab, AfterTheGrabOnePressBringsTheBoatHomeAndLiftsThePause) {
    ASSERT_TRUE(MakeBoatAndAvatar());
    MakeHomeDock(eng::Vec3(0, 0, -20), eng::Vec3(0, 0, -18), eng::Vec3(0, 0, -24));
    MakeRescue();
    octopus->rescue = rescue;
    Step();  // the dock registers as the home dock
    ASSERT_EQ(hub->playerDock, dock);
    BoardMainBoat();
    player->myStorage->fishCount = 3;
    mainBoat->currentBoat->myStorage->fishCount = 3;
    manager->BankMoney(40);
    player->myStorage->moneyCount = 40;
    // The boat starts far from its mooring, so being at home later can only come from the rescue.
    mainBoat->transform().SetPosition(eng::Vec3(0, 0, 10));

    octopusLair->PlayerEntered(*player);
    // The stick stays held to the end of the test: it must not move the grabbed boat, yet must
    // walk the avatar once ashore.
    Hold({1, 0});
    StepFor(1.95f);
    EXPECT_TRUE(manager->gamePaused);
    EXPECT_FALSE(rescue->showing()) << "not before the grab ends";
    // Taken after the pause began, so sailing during the first second does not count.
    const eng::Vec3 held = mainBoat->transform().position();
    StepFor(0.1f);
    ASSERT_TRUE(rescue->showing());
    EXPECT_EQ(rescue->message->text, SeaRescue::kGrabbedText);
    StepFor(3);
    EXPECT_TRUE(manager->gamePaused) << "the panel waits for its press";
    ExpectNear(mainBoat->transform().position(), held, 0.05f, "the grabbed boat does not sail on");

    // The checks that follow run without another frame, so Release must finish the whole return
    // before it comes back.
    rescue->Release();
    EXPECT_FALSE(manager->gamePaused);
    EXPECT_FALSE(rescue->showing());
    EXPECT_EQ(player->movement_type, Player::MovementType::normal) << "ashore";
    // Multiplying by (1, 0, 1) drops the height, leaving only the place on the map to compare.
    ExpectNear(mainBoat->transform().position() * eng::Vec3(1, 0, 1), eng::Vec3(0, 0, -24), 0.3f, "moored at home");
    ExpectNear(player->transform().position() * eng::Vec3(1, 0, 1), eng::Vec3(0, 0, -18), 0.3f, "on the dock");
    EXPECT_FALSE(dock->isBoatActive) << "the home dock boards next";
    EXPECT_FALSE(octopus->boatActive);
    EXPECT_FALSE(CircleShown());
    ExpectNear(octopus->transform().position(), eng::Vec3(10, -1, 10), 1e-4f, "back in its den");
    EXPECT_FALSE(Anim().GetBool("catched"));
    EXPECT_EQ(manager->data.gameMoney, 40);
    EXPECT_EQ(player->myStorage->moneyCount, 40);
    EXPECT_EQ(player->myStorage->fishList.size(), mainBoat->currentBoat->fishList.size());

    const eng::Vec3 ashore = player->transform().position();
    StepFor(0.5f);
    EXPECT_GT(player->transform().position().x, ashore.x + 2) << "the joystick drives the avatar again";
    octopusLair->PlayerEntered(*player);
    // Longer than the two seconds a full grab takes, so a lair that still worked would have paused
    // the game by now.
    StepFor(2.5f);
    EXPECT_FALSE(manager->gamePaused) << "the lair is spent";
}

TEST_F(OctopusGrab, AfterASwimmerIsCaughtThePressPutsTheAvatarBackOnShore) {
    SpawnAvatar(eng::Vec3(0, 0, -10));
    // Parked far from the lair, so nothing is grabbed until the swim starts.
    MakeCharacter(eng::Vec3(0, 0, -30));
    MakeRescue();
    eng::GameObject& spotObject = MakeVolume("SwimSpot", "Untagged", eng::Vec3(20, 0, 20), eng::Vec3(1, 1, 1));
    eng::GameObject& shore = world->CreateObject("Shore");
    shore.transform().SetPosition(eng::Vec3(-5, 0, -10));
    SwimSpot& spot = spotObject.AddComponent<SwimSpot>();
    spot.character = character;
    spot.startPoint = &world->CreateObject("Start").transform();
    spot.startPoint->SetPosition(eng::Vec3(0, 0, 10));
    spot.shorePoint = &shore.transform();
    spot.swimCamera = &world->CreateObject("SwimCamera").AddComponent<eng::VirtualCamera>();
    rescue->swimSpot = &spot;
    octopus->rescue = rescue;
    // The swim waits for the game to load, which the hub's totalTime sets at 0.5 s.
    ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 1));
    spot.StartSwim();  // the swimmer appears inside the lair
    ASSERT_TRUE(StepUntil([&] { return rescue->showing(); }, 2.5f));
    EXPECT_TRUE(character->dead);
    EXPECT_EQ(rescue->message->text, SeaRescue::kCaughtText);
    rescue->Release();
    EXPECT_FALSE(manager->gamePaused);
    EXPECT_FALSE(spot.swimming());
    EXPECT_FALSE(character->gameObject().activeSelf());
    EXPECT_EQ(player->movement_type, Player::MovementType::normal);
    Step();
    ExpectNear(player->transform().position() * eng::Vec3(1, 0, 1), eng::Vec3(-5, 0, -10), 0.3f, "back on shore");
}

TEST_F(OctopusGrab, TheSharksBiteShowsThePanelAfterItsBite) {
    MakeShark(eng::Vec3(0, 0, 30), {{8, 0, 30}}, 0.5f, eng::Vec3(0, 0, 30), eng::Vec3(20, 4, 20));
    MakeCharacter(eng::Vec3(-5, 0, 30));
    MakeRescue();
    shark->rescue = rescue;
    // This frame arms the chase while the character is in the zone but clear of the shark;
    // touching an unarmed shark brings no bite.
    Step();
    character->GetComponent<eng::NavMeshAgent>()->SetEnabled(false);
    character->transform().SetPosition(shark->transform().position());
    Step();
    ASSERT_TRUE(character->dead);
    // The two waits bracket the delay: no panel 0.1 s before it, a panel by 0.1 s after.
    StepFor(Shark::kRescueDelay - 0.1f);
    EXPECT_FALSE(rescue->showing());
    StepFor(0.2f);
    EXPECT_TRUE(rescue->showing());
    EXPECT_EQ(rescue->message->text, SeaRescue::kBittenText);
    // Unlike the octopus's grab, a bite leaves the game running behind the panel.
    EXPECT_FALSE(manager->gamePaused);
}

}  // namespace
}  // namespace avatar_test
