// The analytics sink and the advert hooks: level events with their parameters as debug-log
// entries, the level timer in real time, adverts that show nothing.
#include <gtest/gtest.h>

#include "core/ad_script.h"
#include "core/event_script.h"
#include "core/game_manager.h"
#include "core/level_spawn_manager.h"
#include "platform/log.h"
#include "platform/time.h"
#include "tests/support/game_fixture.h"

using StandardAssets::AdScript;
using StandardAssets::EventInfos;
using StandardAssets::EventScript;
using StandardAssets::SA;

namespace {

// Checks analytics events by reading them back from the debug log. Each test gets a new world
// holding the event sink, the advert hooks, the game manager and a level spawner, steps it once
// and clears the log. Tests then call the static entry points, advance time with Step and compare
// what Events returns. The expected times rest on 60 steps to the second.
class AnalyticsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        SA::Hide::Load();
        eng::GameObject& services = world->CreateObject("Services");
        sink = &services.AddComponent<EventScript>();
        services.AddComponent<AdScript>();
        services.AddComponent<SA>();
        gm = &world->CreateObject("Game").AddComponent<GameManager>();
        spawn = &world->CreateObject("Level").AddComponent<LevelSpawnManager>();
        // Switched off before the first step, so the spawner already has the setting when the
        // world first runs.
        spawn->spawn = false;
        Step();
        // Drops entries written during start-up, which Events would otherwise return along with
        // the test's own.
        eng::Log::Clear();
    }
    void TearDown() override {
        // Both flags are static and outlive the world. Tests below change them, and without this
        // the change would carry over into the next test.
        EventScript::debug = true;
        AdScript::free = false;
        GameFixture::TearDown();
    }
    // The debug log's info entries, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> texts;
        // Warnings and errors are left out, so the expected lists hold event texts only.
        for (const auto& e : eng::Log::Entries())
            if (e.level == eng::Log::Level::Info) texts.push_back(e.text);
        return texts;
    }
    EventScript* sink = nullptr;
    GameManager* gm = nullptr;
    LevelSpawnManager* spawn = nullptr;
};

TEST_F(AnalyticsTest, AFreshSavesFirstStartIsLevelCount1WithTheSevenLinesThenTheNumberedStart) {
    spawn->levelName = 1;
    SA::StartGame(false);
    EXPECT_EQ(SA::SaveData->levelStarts, 1);
    // One start gives two entries: the full event with its parameters, then a short name with the
    // level number padded to four digits.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "level_start\nlevel_number = 1\nlevel_name = 1\nlevel_count = 1\nlevel_loop = 1\n"
                            "level_random = False\nlevel_type = normal\n",
                            "levelStart_0001\n"}));
    // The count reaches the file at the next save.
    gm->LoadData();
    gm->SaveData();
    EXPECT_EQ(ReadSave().levelStarts, 1);
}

TEST_F(AnalyticsTest, ALevelEndReportsTheLevelJustPlayedAndTheTimersWholeSecondsOfRealTime) {
    SA::SaveData->level = 6;
    // The start below raises 40 to 41, the level_count expected at the end. In the same way loops
    // = 2 is reported as level_loop = 3.
    SA::SaveData->levelStarts = 40;
    spawn->levelNumber = 7;
    spawn->levelName = 3;
    spawn->loops = 2;
    SA::StartGame(false);
    eng::Time::SetTimeScale(0);  // the timer runs in real time
    // 5034 steps at 60 a second make 83.9 s, and the event reports 83: the fraction is cut off,
    // not rounded. The steps count in full although the time scale is 0.
    Step(5034);                  // 83.9 s
    eng::Log::Clear();
    SA::EndGame(true, 0, false, false);
    // Winning moves the saved level on from 6 to 7, while the event still names level 7, the one
    // just played.
    EXPECT_EQ(SA::SaveData->level, 7);
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "level_finish\nlevel_number = 7\nlevel_name = 3\nlevel_count = 41\nlevel_loop = 3\n"
                            "result = win\ncontinue = 0\nlevel_random = False\nlevel_type = normal\nprogress = 100\n"
                            "time = 83\n",
                            "levelComplete_0007\n"}));
    EXPECT_FALSE(sink->countingLevelTime());
}

TEST_F(AnalyticsTest, ALostLevelAndALevelEndWithoutAStart) {
    spawn->levelNumber = 12;
    // Two seconds pass, yet the event must report time = 0, since only a level start sets the
    // timer going.
    Step(120);  // no level started: the timer has not run
    eng::Log::Clear();
    SA::EndGame(false, 0, true, false);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    // Looks only for the parameters this case is about; the full text is compared in the test
    // above.
    EXPECT_NE(events[0].find("result = lose\n"), std::string::npos);
    EXPECT_NE(events[0].find("time = 0\n"), std::string::npos);
    EXPECT_EQ(events[1], "levelFail_0012\n");
}

TEST_F(AnalyticsTest, TheTimerRestartsAtEachLevelStart) {
    SA::StartGame(false);
    Step(600);
    // 600 steps are 10 s. The tolerance allows for rounding in a sum of many frame times.
    EXPECT_NEAR(sink->levelTime(), 10.0f, 1e-3f);
    SA::EndGame(false, 0, false, false);
    Step(600);  // stopped: nothing counted
    EXPECT_NEAR(sink->levelTime(), 10.0f, 1e-3f);
    SA::StartGame(false);
    // The start sets the timer to zero, with no step in between, so an exact comparison holds.
    EXPECT_EQ(sink->levelTime(), 0.0f);
    Step(90);
    eng::Log::Clear();
    // 90 steps are 1.5 s, reported as 1. Had the earlier 10 s been kept, the text would say 11.
    SA::EndGame(false, 0, false, false);
    EXPECT_NE(Events().at(0).find("time = 1\n"), std::string::npos);
}

TEST_F(AnalyticsTest, EventTextsAndNumbers) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*log)();
        const char* text;
    };
    const Case cases[] = {
        {"no parameters", [] { EventScript::CustomEvent("upgrade"); }, "upgrade\n"},
        {"four digits at least", [] { EventScript::LevelEnd(12345, false); }, "levelFail_12345\n"},
        {"padded", [] { EventScript::LevelEnd(7, true); }, "levelComplete_0007\n"},
        {"value kinds", [] {
             // Covers each kind of value once: numbers keep their sign, booleans are written True
             // and False, and an empty value leaves nothing after the equals sign.
             EventScript::CustomEvent("kinds", EventInfos{{"n", -3}, {"yes", true}, {"no", false}, {"s", std::string("a b")},
                                                          {"none", std::monostate{}}});
         }, "kinds\nn = -3\nyes = True\nno = False\ns = a b\nnone = \n"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a row is compared with its own entry alone.
        eng::Log::Clear();
        c.log();
        EXPECT_EQ(Events(), std::vector<std::string>{c.text}) << c.what;
    }
}

TEST_F(AnalyticsTest, TheTutorialAndExampleEventsAreEachTwoEntries) {
    spawn->levelNumber = 2;
    gm->EventTutorial("goBoat");
    gm->EventCustomExample();
    // Each call writes the event with its parameters and then the bare name as a second entry.
    EXPECT_EQ(Events(), (std::vector<std::string>{"tutorial\nlevel_number = 2\nstep_name = goBoat\n", "tutorial\n",
                                                  "exampleEventName\nlevel_number = 2\n", "exampleEventName\n"}));
}

TEST_F(AnalyticsTest, WithDebugOffNothingIsWritten) {
    // The flag silences the log only; the start counter in the save must still go up.
    EventScript::debug = false;
    SA::StartGame(false);
    EventScript::CustomEvent("upgrade");
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(SA::SaveData->levelStarts, 1) << "the start is still counted";
}

TEST_F(AnalyticsTest, ASecondSinkDisablesItselfAndTheFirstKeepsHearing) {
    EventScript& second = world->CreateObject("More").AddComponent<EventScript>();
    // The later sink gives way, and the static pointer still names the one made in SetUp.
    EXPECT_FALSE(second.enabled());
    EXPECT_EQ(EventScript::eventScript, sink);
    SA::StartGame(false);
    EXPECT_EQ(Events().size(), 2u) << "one sink, one pair of entries";
    // Removing the spare sink must not disconnect the first. The end event adds two entries to the
    // two from the start, which makes 4.
    world->Destroy(second.gameObject());
    Step();
    SA::EndGame(false, 0, false, false);
    EXPECT_EQ(Events().size(), 4u);
}

TEST_F(AnalyticsTest, AdvertsShowNothingAndARewardComesOnlyWhenFree) {
    int rewards = 0, cancels = 0, nexts = 0;
    AdScript::StartInterstitial("level_end", [&] { ++nexts; });
    AdScript::StartBanner();
    AdScript::StopBanner();
    AdScript::StartReward("upgrade_speed", [&] { ++rewards; }, [&] { ++cancels; });
    // While free is false a reward request calls neither callback, and the interstitial does not
    // call its own either.
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(nexts, 0);
    // The same request now grants the reward once, with no cancel and without an advert becoming
    // active.
    AdScript::free = true;
    AdScript::StartReward("upgrade_speed", [&] { ++rewards; }, [&] { ++cancels; });
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(AdScript::adsActive);
}

}  // namespace
