// The shark: its patrol, the zone that arms and disarms the chase with the circle, the bite
// through the animator's event, the carried victim, and stopping for good.
#include "tests/sea_test_world.h"
#include "tests/support/recording_sound_device.h"

namespace avatar_test {
namespace {

class SharkHunt : public SeaWorld {
protected:
    // The shark at the origin patrolling toward a single point 8 units east; its zone is the
    // square north of it; the character starts south of everything, outside the zone.
    void Build(float waitTime = 0.5f, std::vector<eng::Vec3> points = {{8, 0, 0}}) {
        MakeShark(eng::Vec3(0, 0, 0), points, waitTime, eng::Vec3(0, 0, 10), eng::Vec3(20, 4, 10));
        MakeCharacter(eng::Vec3(0, 0, -20));
        Step();  // Start: the first patrol point
    }
    void PutCharacter(eng::Vec3 at) {
        character->GetComponent<eng::NavMeshAgent>()->SetEnabled(false);
        character->transform().SetPosition(at);
    }
    bool CircleShown() const { return sharkZone->circle->activeSelf(); }
};

TEST_F(SharkHunt, PatrolsAtItsSpeedAndWaitsAtThePoint) {
    struct Case {
        float waitTime;
        int framesWaiting;  // frames after arrival with isWait still set
    } cases[] = {{0.5f, 29}, {0, 0}};
    for (const Case& c : cases) {
        BuildHub();
        BuildFloor(60);
        Build(c.waitTime);
        const float x0 = shark->transform().position().x;
        Step();
        EXPECT_NEAR(shark->transform().position().x - x0, 4 * kDt, 1e-4f) << "speed 4";
        ASSERT_TRUE(StepUntil([&] { return eng::SqrMagnitude(shark->target()->position() - shark->transform().position()) <= 0.2f; }, 3));
        int waiting = 0;
        while (shark->waiting() && waiting < 100) {
            Step();
            ++waiting;
        }
        // The frame of arrival counts toward the wait; with none, the new point comes at once.
        EXPECT_NEAR(waiting, c.framesWaiting, c.framesWaiting ? 1 : 0) << "waitTime " << c.waitTime;
    }
}

TEST_F(SharkHunt, LeavingTheZoneDisarmsItAndThePatrolResumesTowardItsTarget) {
    Build(0.5f, {{8, 0, 0}, {-8, 0, 0}});
    eng::Transform* target = shark->target();
    StepFor(0.3f);
    PutCharacter(eng::Vec3(0, 0, 10));
    Step();
    EXPECT_TRUE(shark->playerActive);
    EXPECT_EQ(shark->character, character);
    EXPECT_TRUE(CircleShown());
    const float gap = glm::length(character->transform().position() - shark->transform().position());
    StepFor(0.5f);
    EXPECT_LT(glm::length(character->transform().position() - shark->transform().position()), gap * 0.5f) << "it closes in";

    PutCharacter(eng::Vec3(0, 0, -20));
    Step();
    EXPECT_FALSE(shark->playerActive);
    EXPECT_EQ(shark->character, nullptr);
    EXPECT_FALSE(CircleShown());
    EXPECT_EQ(shark->target(), target) << "the patrol target, not the nearest point";
    const float toTarget = glm::length(target->position() - shark->transform().position());
    Step();
    EXPECT_NEAR(glm::length(target->position() - shark->transform().position()), toTarget - 4 * kDt, 1e-3f);

    PutCharacter(eng::Vec3(2, 0, 12));
    Step();
    EXPECT_TRUE(shark->playerActive) << "re-armed";
    EXPECT_TRUE(CircleShown());
}

TEST_F(SharkHunt, AVictimOnTheMouthStopsTheTurningButNotTheApproach) {
    Build();
    PutCharacter(eng::Vec3(0, 0, 10));
    Step();
    ASSERT_TRUE(shark->playerActive);
    // Put the character exactly on the mouth, clear of the body.
    shark->transform().SetPosition(eng::Vec3(3, 0, 8));
    shark->transform().SetRotation(eng::LookRotation(eng::Vec3(1, 0, 0)));
    PutCharacter(shark->mouth->position());
    const eng::Vec3 before = shark->transform().position();
    const eng::Quat facing = shark->transform().rotation();
    const eng::Vec3 victim = character->transform().position();
    Step();
    EXPECT_NEAR(std::abs(glm::dot(shark->transform().rotation(), facing)), 1.0f, 1e-6f) << "no turn within 1 of the mouth";
    ExpectNear(shark->transform().position(), eng::Lerp(before, victim, 2 * kDt), 1e-4f, "still closing");
    EXPECT_FALSE(character->dead);
}

TEST_F(SharkHunt, TheBiteKillsCarriesTheVictimAndStopsTheSharkForGood) {
    Build();
    shark->transform().SetPosition(eng::Vec3(0, 0, 8));  // inside its zone, as a chase ends
    PutCharacter(eng::Vec3(0, 0, 12));
    Step();
    ASSERT_TRUE(shark->playerActive);
    PutCharacter(shark->transform().position() + eng::Vec3(0.3f, 0, 0));
    Step();
    EXPECT_TRUE(character->dead);
    EXPECT_TRUE(shark->deactive());
    EXPECT_FALSE(shark->playerActive);
    EXPECT_EQ(character->transform().parent(), shark->mouth);
    eng::Animator* anim = shark->GetComponent<eng::Animator>();
    EXPECT_TRUE(anim->GetBool("attack"));
    EXPECT_EQ(test::PlayedCount(eng::SoundEffect::SharkBite), 0) << "the jaws are still opening";
    // The bite clip's event snaps the victim into the mouth, and the bite is heard.
    ASSERT_TRUE(StepUntil([&] { return !anim->GetBool("attack"); }, 2)) << "the Attack event never came";
    ExpectNear(character->transform().localPosition(), eng::Vec3(0), 1e-5f, "in the mouth");
    EXPECT_EQ(test::PlayedFrames(eng::SoundEffect::SharkBite), std::vector<int>{eng::Time::frameCount()});

    const eng::Vec3 stopped = shark->transform().position();
    for (int round = 0; round < 2; ++round) {
        character->transform().SetParent(nullptr);
        PutCharacter(eng::Vec3(0, 0, -20));
        Step();
        EXPECT_FALSE(CircleShown()) << "the zone still reacts, round " << round;
        PutCharacter(eng::Vec3(0, 0, 12));
        Step();
        EXPECT_TRUE(CircleShown());
        StepFor(1);
        ExpectNear(shark->transform().position(), stopped, 0, "it never moves again");
    }
}

TEST_F(SharkHunt, ACharacterTouchingAnUnarmedSharkIsNotBitten) {
    Build();
    PutCharacter(shark->transform().position() + eng::Vec3(0.3f, 0, 0));
    Step();
    EXPECT_FALSE(character->dead);
    StepFor(1);
    EXPECT_EQ(test::PlayedCount(eng::SoundEffect::SharkBite), 0);
    EXPECT_FALSE(shark->deactive());
    EXPECT_FALSE(shark->GetComponent<eng::Animator>()->GetBool("attack"));
}

}  // namespace
}  // namespace avatar_test
