// The per-world game events: each world's listeners hear only their own world, a listener
// that is destroyed stops hearing, and a stale one taking itself out leaves the newer one.
#include <gtest/gtest.h>

#include "core/game_events.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_tutorial.h"

namespace {

using test::TestTutorial;

class GameEventsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        TestTutorial::Register();
    }
    static TestTutorial& MakeTutorial(eng::World& w) { return w.CreateObject("Tutorial").AddComponent<TestTutorial>(); }
};

TEST_F(GameEventsTest, TwoWorldsNeverHearEachOther) {
    eng::World first;
    TestTutorial& a = MakeTutorial(first);
    eng::World second;
    TestTutorial& b = MakeTutorial(second);
    GameEvents::Of(a).FishSold();
    EXPECT_EQ(a.calls, std::vector<std::string>{"SoldFishControl"});
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(GameEvents::InCurrentWorld(), &GameEvents::Of(b));
}

TEST_F(GameEventsTest, TheTutorialMovesOnOnlyFromTheStageItIsAt) {
    NewWorld();
    TestTutorial& t = MakeTutorial(*world);
    GameEvents& events = GameEvents::Of(t);
    t.index = static_cast<int>(TutorialStage::goBoat);
    events.AdvanceTutorial(TutorialStage::goPort, TutorialStage::sellFish);
    EXPECT_TRUE(t.calls.empty());
    events.AdvanceTutorial(TutorialStage::goBoat, TutorialStage::catchFish);
    EXPECT_EQ(t.calls, std::vector<std::string>{"TutorialSet catchFish"});
}

TEST_F(GameEventsTest, ADestroyedListenerStopsHearingAndAStaleOneLeavesTheNewer) {
    NewWorld();
    TestTutorial& old = MakeTutorial(*world);
    TestTutorial& newer = MakeTutorial(*world);  // the scene's second tutorial takes over
    GameEvents& events = GameEvents::Of(old);
    world->Destroy(old.gameObject());
    Step();
    events.FishSold();
    EXPECT_EQ(newer.calls, std::vector<std::string>{"SoldFishControl"});
    world->Destroy(newer.gameObject());
    Step();
    EXPECT_EQ(events.tutorial(), nullptr);
    events.FishSold();  // nobody listens: nothing happens
}

}  // namespace
