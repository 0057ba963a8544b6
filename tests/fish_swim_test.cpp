// One fish on its own: swimming between move points, pausing, and the caught states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game_manager.h"
#include "fishing/fish_script.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "tests/support/game_fixture.h"

namespace {

// Puts single fish into an empty world and checks their movement frame by frame. A fish draws a
// move point, swims to it, pauses for waitTime and draws again; is_Catched stops all of that until
// Active clears it. MakeFish builds a complete fish in code, and SeedDrawing finds a random seed
// that forces a given sequence of points. The expected values are worked out from this frame time,
// so the tests rely on the fixture stepping at 60 frames a second.
constexpr float kDt = 1.0f / 60;

class FishSwimTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
    }
    void TearDown() override {
        // The flag is static and outlives the world, so a test that turns it on would affect the
        // ones after it.
        GameManager::canPlayHaptic = false;
        GameFixture::TearDown();
    }

    eng::Transform& Point(const char* name, eng::Vec3 at) {
        eng::GameObject& p = world->CreateObject(name);
        p.transform().SetPosition(at);
        return p.transform();
    }

    // A fish model as the content authors it: trigger capsule tagged "fish", animator,
    // particle effect and the behaviour.
    FishScript& MakeFish(eng::Vec3 at, std::vector<eng::Transform*> points, float speed, float waitTime,
                         float rotSpeed = 0) {
        eng::GameObject& o = world->CreateObject("Fish");
        o.tag = "fish";
        o.transform().SetPosition(at);
        o.AddComponent<eng::CapsuleCollider>().isTrigger = true;
        o.AddComponent<eng::Animator>().controller = "Animators/Fish";
        auto& particle = o.AddComponent<eng::ParticleSystem>();
        // Keeps the effect silent at the start, so that a playing particle later on can only come
        // from the catch.
        particle.playOnAwake = false;
        auto& fish = o.AddComponent<FishScript>();
        fish.movePoints = std::move(points);
        fish.speed = speed;
        fish.waitTime = waitTime;
        fish.rotSpeed = rotSpeed;
        fish.catched_Particle = &particle;
        return fish;
    }

    // A seed whose first draws of Range(0, n) are `wanted`: the fish draws its first move
    // point before its first frame and the next one when a pause ends.
    static std::uint64_t SeedDrawing(std::vector<int> wanted, int n) {
        // Tries seeds in turn and replays the draws for each. With two points and two wanted draws
        // about one seed in four fits, so the search is short. It leaves the generator advanced,
        // so the caller has to seed again with the result before the fish draws.
        for (std::uint64_t seed = 1; seed < 10000; ++seed) {
            eng::Random::Seed(seed);
            bool match = true;
            for (int w : wanted) match = match && eng::Random::Range(0, n) == w;
            if (match) return seed;
        }
        // Records the failure but still returns a usable seed, since a function with a return
        // value cannot use the fatal macros.
        ADD_FAILURE() << "no seed draws the wanted sequence";
        return 1;
    }
};

TEST_F(FishSwimTest, MovesAtItsSpeedAndStopsShortOnceWithinTheArrivalDistance) {
    eng::Transform& a = Point("A", {3, 0, 0});
    FishScript& fish = MakeFish({0, 0, 0}, {&a}, 1.5f, 10);
    Step();
    EXPECT_EQ(fish.targetPos(), &a);
    // One frame at speed 1.5 is 1.5 / 60 = 0.025 units.
    EXPECT_NEAR(fish.transform().position().x, 1.5f * kDt, 1e-5f);
    EXPECT_FALSE(fish.isWait());
    // The pause starts once the squared distance is at most 0.2, before the point itself.
    int frames = 1;
    // The frame limit keeps a fish that never arrives from hanging the test.
    while (!fish.isWait() && frames < 1000) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(fish.isWait());
    // After 102 frames the gap is 0.45 and its square 0.2025, still too far; frame 103 leaves
    // 0.425, squared about 0.18, and the pause starts. The two checks pin this down: near enough
    // now, and not yet one frame earlier.
    float gap = 3 - fish.transform().position().x;
    EXPECT_LE(gap * gap, 0.2f + 1e-5f);
    EXPECT_GT((gap + 1.5f * kDt) * (gap + 1.5f * kDt), 0.2f);
    // Waiting, it stays put.
    eng::Vec3 waitedAt = fish.transform().position();
    Step(10);
    EXPECT_EQ(fish.transform().position(), waitedAt);
}

TEST_F(FishSwimTest, LandsExactlyOnAPointNearerThanOneFrameOfMotion) {
    eng::Transform& a = Point("A", {0.01f, 0, 0.01f});
    // One frame of motion is 5 / 60, about 0.083, while the point is only about 0.014 away. The
    // move must stop at the point instead of passing it.
    FishScript& fish = MakeFish({0, 0, 0}, {&a}, 5, 10);
    Step();
    EXPECT_EQ(fish.transform().position(), a.position());
    EXPECT_TRUE(fish.isWait());
}

TEST_F(FishSwimTest, TurnsTowardThePointByRotSpeedTimesFrameTime) {
    eng::Transform& side = Point("Side", {10, 0, 0});
    FishScript& slow = MakeFish({0, 0, 0}, {&side}, 0.1f, 1, 6);  // factor 0.1 per frame
    eng::Transform& side2 = Point("Side2", {10, 0, 5});
    FishScript& fast = MakeFish({0, 0, 5}, {&side2}, 0.1f, 1, 600);  // factor clamped to 1
    Step();
    eng::Quat look = eng::LookRotation(eng::Vec3(1, 0, 0));
    // The slow fish turns from the identity by a factor of 6 / 60 = 0.1. The fast one would get
    // 600 / 60 = 10, which the clamp brings down to 1, so it faces the point after one frame.
    eng::Quat expected = eng::NLerp(eng::kIdentity, look, 6 * kDt);
    EXPECT_NEAR(std::abs(glm::dot(slow.transform().rotation(), expected)), 1.0f, 1e-5f);
    // Makes sure the slow fish has not already finished its turn.
    EXPECT_LT(std::abs(glm::dot(slow.transform().rotation(), look)), 0.9999f);
    eng::Vec3 forward = fast.transform().forward();
    EXPECT_NEAR(forward.x, 1, 1e-4f);
    EXPECT_NEAR(forward.z, 0, 1e-4f);
}

TEST_F(FishSwimTest, ZeroPausePicksTheNextPointInTheArrivalFrame) {
    std::uint64_t seed = SeedDrawing({0, 1}, 2);
    // Seeded again because the search used up the draws; now the first point is A and the second
    // B.
    eng::Random::Seed(seed);
    eng::Transform& a = Point("A", {0.01f, 0, 0});
    eng::Transform& b = Point("B", {5, 0, 0});
    FishScript& fish = MakeFish({0, 0, 0}, {&a, &b}, 5, 0);
    Step();  // arrives at A in this frame
    EXPECT_EQ(fish.transform().position(), a.position());
    EXPECT_EQ(fish.targetPos(), &b);
    EXPECT_EQ(fish.random(), 1);
    EXPECT_FALSE(fish.isWait());
    EXPECT_EQ(fish.elapsedTime(), 0);
    Step();
    EXPECT_GT(fish.transform().position().x, a.position().x);
}

TEST_F(FishSwimTest, PauseTimerCountsTheArrivalFrameAndEndsAtWaitTime) {
    std::uint64_t seed = SeedDrawing({0, 1}, 2);
    eng::Random::Seed(seed);
    eng::Transform& a = Point("A", {0.01f, 0, 0});
    eng::Transform& b = Point("B", {5, 0, 0});
    // A pause of ten frames, the arrival frame being the first: one after the first step, nine
    // after the next eight, and the tenth ends it.
    FishScript& fish = MakeFish({0, 0, 0}, {&a, &b}, 5, 10 * kDt);
    Step();
    EXPECT_TRUE(fish.isWait());
    EXPECT_FLOAT_EQ(fish.elapsedTime(), kDt);
    Step(8);  // nine frames of waiting so far
    EXPECT_TRUE(fish.isWait());
    EXPECT_EQ(fish.targetPos(), &a);
    Step();  // the tenth reaches waitTime
    EXPECT_FALSE(fish.isWait());
    EXPECT_EQ(fish.targetPos(), &b);
    EXPECT_EQ(fish.elapsedTime(), 0);
}

TEST_F(FishSwimTest, PickingThePointItStandsOnStartsANewPauseNextFrame) {
    std::uint64_t seed = SeedDrawing({0, 0}, 2);
    eng::Random::Seed(seed);
    eng::Transform& a = Point("A", {0.01f, 0, 0});
    eng::Transform& b = Point("B", {5, 0, 0});
    FishScript& fish = MakeFish({0, 0, 0}, {&a, &b}, 5, 2 * kDt);
    // The first frame arrives and counts one, the second reaches waitTime and draws A again. The
    // fish already stands there, so the third frame starts a fresh pause at one frame without
    // moving it.
    Step(2);  // arrives, waits two frames, draws A again
    EXPECT_FALSE(fish.isWait());
    EXPECT_EQ(fish.targetPos(), &a);
    Step();
    EXPECT_TRUE(fish.isWait());
    EXPECT_FLOAT_EQ(fish.elapsedTime(), kDt);
    EXPECT_EQ(fish.transform().position(), a.position());
}

TEST_F(FishSwimTest, TargetedFishNeitherMovesNorCountsItsPause) {
    eng::Transform& a = Point("A", {4, 0, 0});
    FishScript& moving = MakeFish({0, 0, 0}, {&a}, 2, 1);
    eng::Transform& near = Point("Near", {0.01f, 0, 3});
    FishScript& waiting = MakeFish({0, 0, 3}, {&near}, 2, 1);
    Step(3);
    ASSERT_TRUE(waiting.isWait());
    moving.is_Catched = true;  // a fisherman picked it
    waiting.is_Catched = true;
    eng::Vec3 at = moving.transform().position();
    eng::Quat facing = moving.transform().rotation();
    float waited = waiting.elapsedTime();
    // Half a second in which a free fish would swim one unit and the waiting one would add 0.5 to
    // its timer.
    Step(30);
    EXPECT_EQ(moving.transform().position(), at);
    EXPECT_EQ(moving.transform().rotation(), facing);
    EXPECT_EQ(waiting.elapsedTime(), waited);
    EXPECT_FALSE(moving.myAnim->GetBool("jump"));  // targeted is not caught
}

TEST_F(FishSwimTest, CatchedJumpsStopsSwimmingPlaysTheHapticAndTheParticle) {
    eng::Transform& a = Point("A", {4, 0, 0});
    FishScript& fish = MakeFish({0, 0, 0}, {&a}, 2, 1);
    Step();
    GameManager::canPlayHaptic = true;
    // Empties the record, so the comparison below proves that the catch played exactly one haptic.
    eng::Haptics::ClearPlayed();
    fish.Catched();
    EXPECT_TRUE(fish.is_Catched);
    ASSERT_NE(fish.myAnim, nullptr);
    EXPECT_TRUE(fish.myAnim->GetBool("jump"));
    EXPECT_TRUE(fish.catched_Particle->isPlaying());
    EXPECT_EQ(eng::Haptics::Played(), (std::vector<eng::HapticType>{eng::HapticType::LightImpact}));
    eng::Vec3 at = fish.transform().position();
    Step(5);
    EXPECT_EQ(fish.transform().position(), at);
    EXPECT_TRUE(fish.myAnim->IsInState(0, "Jump"));
}

TEST_F(FishSwimTest, IdlePosLaysTheFishDownWithItsColliderOff) {
    eng::Transform& a = Point("A", {4, 0, 0});
    FishScript& fish = MakeFish({0, 0, 0}, {&a}, 2, 1, 5);
    // With rotSpeed 5 the fish turns by a twelfth of the rest each frame, so after three frames it
    // is only about a quarter of the way to the point. The 90 degrees checked below therefore have
    // to come from IdlePos.
    Step(3);
    fish.Catched();
    fish.IdlePos();
    EXPECT_TRUE(fish.myAnim->GetBool("catched"));
    EXPECT_FALSE(fish.myCollider()->enabled());
    eng::Vec3 euler = eng::ToEuler(fish.transform().localRotation());
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.y, 90, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
    Step();
    EXPECT_TRUE(fish.myAnim->IsInState(0, "Catched"));
}

TEST_F(FishSwimTest, ActiveResetsACaughtFishToSwimming) {
    eng::Transform& a = Point("A", {4, 0, 0});
    FishScript& fish = MakeFish({0, 0, 0}, {&a}, 2, 1);
    Step();
    fish.Catched();
    fish.IdlePos();
    // Switched off by hand, so that Active has to turn the animator back on and not merely clear
    // its two flags.
    fish.myAnim->SetEnabled(false);
    fish.Active();
    EXPECT_FALSE(fish.is_Catched);
    EXPECT_FALSE(fish.myAnim->GetBool("jump"));
    EXPECT_FALSE(fish.myAnim->GetBool("catched"));
    EXPECT_TRUE(fish.myAnim->enabled());
    EXPECT_TRUE(fish.myCollider()->enabled());
    float x = fish.transform().position().x;
    // The fish swims on with nothing else set, which shows that Active alone is enough to restart
    // it.
    Step();
    EXPECT_GT(fish.transform().position().x, x);
}

TEST_F(FishSwimTest, FishWithoutAnimatorOrParticleIsCaughtWithoutFailing) {
    eng::Transform& a = Point("A", {4, 0, 0});
    eng::GameObject& o = world->CreateObject("Bare");
    auto& fish = o.AddComponent<FishScript>();
    fish.movePoints = {&a};
    Step();
    // This fish has no collider either, so each of the four calls has to cope with the parts it
    // would normally use being null.
    fish.Catched();
    fish.IdlePos();
    fish.Death();
    fish.Active();
    EXPECT_FALSE(fish.is_Catched);
    EXPECT_FALSE(o.activeSelf());  // Active leaves activation to the school
}

TEST_F(FishSwimTest, ValidateNamesWhatTheSceneMustSet) {
    eng::GameObject& o = world->CreateObject("Unfinished");
    auto& fish = o.AddComponent<FishScript>();
    std::vector<std::string> problems;
    fish.Validate(problems);
    // Looks for a word anywhere in a problem, so the wording of the messages may change as long as
    // the field or component is still named.
    auto mentions = [&](const std::string& word) {
        for (const auto& p : problems)
            if (p.find(word) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("movePoints"));
    EXPECT_TRUE(mentions("CapsuleCollider"));
    EXPECT_TRUE(mentions("myAnim"));
    EXPECT_TRUE(mentions("catched_Particle"));
    // A complete fish has nothing to report.
    eng::Transform& a = Point("A", {1, 0, 0});
    problems.clear();
    MakeFish({0, 0, 0}, {&a}, 1, 1).Validate(problems);
    // gtest builds the message only on failure, so front() is not reached while the list is empty.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
