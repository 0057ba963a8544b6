// One catch from cast to delivery, driven only by the fisherman's animator: the real avatar
// template and fisherman controller aboard a test boat in tests/data/avatar/scenes.
#include "tests/player_test_world.h"
#include "tests/support/find_component.h"
#include "tests/support/recording_sound_device.h"

namespace avatar_test {
namespace {

class CatchCycle : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        UseAvatarScenes();
        ASSERT_TRUE(LoadScene("catch_cycle.json")) << ContentErrors();
        fish = test::FindComponent<FishScript>(*world, "Fish");
        ASSERT_NE(fish, nullptr);
        ASSERT_NE(boat, nullptr);
        ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 1));
        Board(*boat);
        Step();
        pattern = fisher->fisher;
        ASSERT_NE(pattern, nullptr);
    }

    // The moments of one cycle, in frames since the boat asked for the cast.
    struct Timeline {
        int cast = -1, landed = -1, bite = -1, catchBool = -1, pushBool = -1, pulled = -1, arrived = -1, reset = -1;
    };
    // Runs the cycle the way a boat with one fish in range and then none would ask for it.
    Timeline Run(const std::function<void()>& onCast = {}) {
        Timeline t;
        fisher->targetFish = fish;
        fisher->FisherSetAnim(Fisher::AnimType::launch);
        int now = 0;
        auto mark = [&now](int& at, bool happened) {
            if (at < 0 && happened) at = now;
        };
        while (now < 480 && t.reset < 0) {
            Step();
            ++now;
            if (t.cast < 0 && hook->push) {
                t.cast = now;
                fisher->FisherSetAnim(Fisher::AnimType::idle);  // no second cast
                if (onCast) onCast();
            }
            mark(t.landed, t.cast >= 0 && fisher->catch_idle);
            mark(t.bite, hook->myFish != nullptr);
            mark(t.catchBool, anim->GetBool("catch"));
            mark(t.pushBool, anim->GetBool("push"));
            if (t.pulled < 0 && hook->pull) {
                t.pulled = now;
                eng::Haptics::ClearPlayed();
            }
            mark(t.arrived, t.pulled >= 0 && !hook->pull);
            mark(t.reset, t.arrived >= 0 && anim->IsInState(2, "Ready"));
        }
        return t;
    }
    int Haptics(eng::HapticType type) const {
        int n = 0;
        for (eng::HapticType played : eng::Haptics::Played()) n += played == type;
        return n;
    }

    FishScript* fish = nullptr;
    FisherPatternSO* pattern = nullptr;
};

TEST_F(CatchCycle, CastBiteHoldPullAndDelivery) {
    ASSERT_TRUE(world->contentErrors().empty()) << ContentErrors();
    ASSERT_EQ(fisher->fisher_Level, 0);
    const Timeline t = Run();
    // The cast clip lets the line go 0.45 s in, at the speed the record gives.
    EXPECT_NEAR(t.cast, 0.45f / pattern->catch_speed / kDt, 2);
    // Out in 0.5 s at level 0: landed on the 31st frame of the flight, the first being its start.
    EXPECT_EQ(t.landed - t.cast, 31);
    EXPECT_TRUE(fish->is_Catched);
    // The bite comes on the physics step right after the landing and triggers the catch clip.
    EXPECT_EQ(t.bite - t.landed, 1);
    EXPECT_EQ(t.catchBool, t.bite);
    // Held for catch_time, then the pull clip lets the hook fly back 0.2 s in.
    EXPECT_NEAR(t.pushBool - t.bite, pattern->catch_time / kDt, 2);
    EXPECT_NEAR(t.pulled - t.pushBool, 0.2f / kDt, 2);
    // Back in 0.25 s: home on the 16th frame.
    EXPECT_EQ(t.arrived - t.pulled, 16);
    ASSERT_GT(t.reset, 0) << "the cycle ends back in the ready pose";

    // Delivered: the fish lies under the boat's pile point, counted by both storages.
    Storage& boatStorage = *boat->CatchStorage();
    EXPECT_EQ(fish->transform().parent(), boatStorage.storagePoint);
    EXPECT_EQ(boatStorage.fishCount, 1);
    EXPECT_EQ(player->myStorage->fishCount, 1);
    EXPECT_EQ(boat->placeFishCalls, 1);
    EXPECT_EQ(Haptics(eng::HapticType::LightImpact), 1) << "one light impact at the landing of the catch";
    // And everything is reset for the next cast.
    EXPECT_EQ(fisher->targetFish, nullptr);
    EXPECT_EQ(hook->myFish, nullptr);
    EXPECT_FALSE(hook->fish_catched);
    EXPECT_FALSE(fisher->catch_active);
    EXPECT_FALSE(fisher->catch_idle);
    EXPECT_FALSE(anim->GetBool("catch"));
    EXPECT_FALSE(anim->GetBool("push"));
    EXPECT_EQ(hook->transform().parent(), &rod->transform());
}

TEST_F(CatchCycle, AnEmptyCastEndsWithoutHapticOrCatch) {
    const FishScript* escaped = fish;
    const Timeline t = Run([&] { fish->transform().SetPosition(eng::Vec3(30, -0.6f, 30)); });
    ASSERT_GT(t.landed, 0);
    EXPECT_LT(t.bite, 0) << "nothing bit";
    // Nothing bites: the catch clip comes after catch_idle_time, the pull at once.
    EXPECT_NEAR(t.catchBool - t.landed, pattern->catch_idle_time / kDt, 2);
    EXPECT_EQ(t.pushBool - t.catchBool, 1);
    ASSERT_GT(t.reset, 0);
    EXPECT_EQ(Haptics(eng::HapticType::LightImpact), 0);
    EXPECT_EQ(player->myStorage->fishCount, 0);
    EXPECT_EQ(boat->CatchStorage()->fishCount, 0);
    EXPECT_EQ(boat->placeFishCalls, 0);
    EXPECT_EQ(fisher->targetFish, nullptr);
    EXPECT_NE(escaped->transform().parent(), boat->CatchStorage()->storagePoint);
    EXPECT_FALSE(anim->GetBool("catch"));
    EXPECT_FALSE(anim->GetBool("push"));
}

TEST_F(CatchCycle, TheBoatKeepingLaunchStartsTheNextCast) {
    std::vector<FishScript*> targets = {fish, &MakeFish("Second", eng::Vec3(-0.5f, -0.6f, 8))};
    std::size_t next = 0;
    fisher->FisherSetAnim(Fisher::AnimType::launch);
    int casts = 0;
    bool wasPushing = false;
    for (int i = 0; i < static_cast<int>(10 / kDt) && player->myStorage->fishCount < 2; ++i) {
        // The boat gives a target every frame while fish are in range, and keeps "launch" on.
        if (!fisher->targetFish && next < targets.size()) fisher->targetFish = targets[next++];
        Step();
        if (hook->push && !wasPushing) ++casts;
        wasPushing = hook->push;
    }
    EXPECT_EQ(casts, 2);
    EXPECT_EQ(player->myStorage->fishCount, 2);
    EXPECT_EQ(boat->CatchStorage()->fishCount, 2);
    EXPECT_EQ(targets[1]->transform().parent(), boat->CatchStorage()->storagePoint);
}

TEST_F(CatchCycle, EachStageOfTheCastPlaysItsSoundOnItsFrame) {
    using eng::SoundEffect;
    struct Case {
        const char* name;
        bool bites;
    } cases[] = {{"a catch", true}, {"an empty cast", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Sound::ClearPlayed();
        fish->transform().SetPosition(eng::Vec3(0, -0.6f, 8));
        const int before = eng::Time::frameCount();
        const Timeline t = Run([&] {
            if (!c.bites) fish->transform().SetPosition(eng::Vec3(30, -0.6f, 30));
        });
        ASSERT_GT(t.reset, 0);
        EXPECT_EQ(test::PlayedFrames(SoundEffect::Cast), std::vector<int>{before + t.cast}) << "the hook leaves the hand";
        EXPECT_EQ(test::PlayedFrames(SoundEffect::Splash), std::vector<int>{before + t.landed}) << "it lands on the water";
        EXPECT_EQ(test::PlayedFrames(SoundEffect::ReelIn), std::vector<int>{before + t.pulled}) << "the line comes back";
        if (c.bites) {
            EXPECT_EQ(test::PlayedFrames(SoundEffect::Catch), std::vector<int>{before + t.arrived}) << "the fish is aboard";
        } else {
            EXPECT_EQ(test::PlayedCount(SoundEffect::Catch), 0);
        }
    }
}

TEST_F(CatchCycle, AWorkersCastIsNotHeard) {
    fisher->character = Fisher::CharacterType::worker;
    eng::Sound::ClearPlayed();
    const Timeline t = Run();
    ASSERT_GT(t.reset, 0);
    EXPECT_TRUE(eng::Sound::Played().empty()) << eng::Sound::EffectName(eng::Sound::Played().front().effect);
}

}  // namespace
}  // namespace avatar_test
