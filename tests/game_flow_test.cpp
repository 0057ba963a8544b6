// The game-flow service: games, haptics through the gate, timers and small helpers.
#include <gtest/gtest.h>

#include "core/fade_script.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/save_file.h"
#include "tests/support/game_fixture.h"

using StandardAssets::HapticTypes;
using StandardAssets::SA;

namespace {

// The panel manager and the analytics sink as a game's start and end reach them.
class FlowRecorder : public eng::Component, public IPanels, public IAnalytics {
public:
    // Panel calls and analytics calls go into the same list, the latter with the prefix "event ",
    // so one comparison also checks the order between the two.
    std::vector<std::string> panels;
    // Counted apart from the list, so a start does not disturb the expected panel sequences.
    int starts = 0;
    void OpenGame() override { panels.push_back("game"); }
    void ShowResult(bool win) override { panels.push_back(win ? "win" : "lose"); }
    void LevelStart() override { ++starts; }
    void LevelEnd(bool win) override { panels.push_back(std::string("event ") + (win ? "win" : "lose")); }
    void Tutorial(const std::string&) override {}
    void CustomExample() override {}
    void Awake() override {
        // The recorder is both a panel manager and an analytics sink, so the cast says which role
        // is being registered; both are needed to hear a whole game.
        GameEvents::Of(*this).Listen(static_cast<IPanels*>(this));
        GameEvents::Of(*this).Listen(static_cast<IAnalytics*>(this));
    }
};

// Each test gets a new world with the services, the game manager and a recorder, then calls the
// static SA functions and looks at what the recorder collected.
class GameFlowTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        SA::Hide::Load();
        auto& o = world->CreateObject("Services");
        sa = &o.AddComponent<SA>();
        auto& g = world->CreateObject("Game");
        gm = &g.AddComponent<GameManager>();
        // The recorder's type is known to this test alone, so it is registered before an object is
        // given one.
        eng::Registry::Get().AddComponent<FlowRecorder>("FlowRecorder");
        recorder = &world->CreateObject("Panels").AddComponent<FlowRecorder>();
    }
    SA* sa = nullptr;
    GameManager* gm = nullptr;
    FlowRecorder* recorder = nullptr;
    const std::vector<std::string>& panels() const { return recorder->panels; }
    int starts() const { return recorder->starts; }
};

TEST_F(GameFlowTest, AWonGameRaisesTheLevelSavesAndShowsTheWinPanelBeforeTheEvent) {
    SA::StartGame(false);
    SA::StartGame(false);  // already running: ignored
    EXPECT_EQ(starts(), 1);
    SA::EndGame(true, 0, false, true);
    EXPECT_FALSE(SA::IsGame());
    EXPECT_EQ(SA::SaveData->level, 1);
    // The size is read from disk, so the win must have been written by the time EndGame returns.
    EXPECT_EQ(test::ReadFile(SavePath()).size(), 607u);
    EXPECT_EQ(panels(), (std::vector<std::string>{"win", "event win"}));
}

TEST_F(GameFlowTest, StartingWithThePanelShowsTheGamePanelOnce) {
    SA::StartGame(true);
    SA::StartGame(true);  // already running: no second switch
    EXPECT_EQ(panels(), std::vector<std::string>{"game"});
}

TEST_F(GameFlowTest, ALostGameShowsItsPanelLaterInRealTimeAndDoesNotSave) {
    SA::StartGame(false);
    // Game time stands still from here on, so the panel can appear only if its delay runs in real
    // time.
    eng::Time::SetTimeScale(0);
    SA::EndGame(false, 1.5f, false, true);
    // The delay of 1.5 s holds back just the panel; the event goes out within the call.
    EXPECT_EQ(panels(), (std::vector<std::string>{"event lose"}));
    EXPECT_EQ(SA::SaveData->level, 0);
    EXPECT_FALSE(eng::Device::FileExists(SavePath()));
    // 89 frames are about 1.483 s, just short of the delay.
    Step(89);
    EXPECT_EQ(panels().size(), 1u);
    Step(1);  // 90 frames of 1/60 s
    EXPECT_EQ(panels(), (std::vector<std::string>{"event lose", "lose"}));
}

// The same win is tried twice without a running game. Unforced, it leaves the level and the list
// untouched; with the third argument true it raises the level and sends the event, and the false
// fourth argument keeps the panel away.
TEST_F(GameFlowTest, EndingWithNoGameNeedsForceEnd) {
    SA::EndGame(true, 0, false, true);
    EXPECT_EQ(SA::SaveData->level, 0);
    EXPECT_TRUE(panels().empty());
    SA::EndGame(true, 0, true, false);
    EXPECT_EQ(SA::SaveData->level, 1);
    EXPECT_EQ(panels(), (std::vector<std::string>{"event win"}));  // no panel change
}

TEST_F(GameFlowTest, HapticGateLetsOneRequestThroughAndReopensAfterATenthOfASecond) {
    Step();  // the gate opens after 0.1 s of game time
    Step(6);
    ASSERT_TRUE(GameManager::canPlayHaptic);
    SA::PlayHaptic(HapticTypes::LightImpact);
    SA::PlayHaptic(HapticTypes::HeavyImpact);  // same frame: dropped
    EXPECT_EQ(eng::Haptics::Played(), (std::vector<eng::HapticType>{eng::HapticType::LightImpact}));
    Step(5);
    SA::PlayHaptic(HapticTypes::Success);
    EXPECT_EQ(eng::Haptics::Played().size(), 1u);  // 5 frames < 0.1 s
    // The dropped request did not restart the wait: 5 + 1 = 6 frames, or 0.1 s, after the haptic
    // that played, the gate is open again.
    Step(1);
    SA::PlayHaptic(HapticTypes::Success);
    EXPECT_EQ(eng::Haptics::Played().size(), 2u);
    SA::PlayHaptic(HapticTypes::Success);
    EXPECT_EQ(eng::Haptics::Played().size(), 2u);
    // At time scale 0 the gate never reopens.
    eng::Time::SetTimeScale(0);
    // Two seconds of real time pass, twenty times the wait, yet the gate counts game time, which
    // does not move.
    Step(120);
    SA::PlayHaptic(HapticTypes::Success);
    EXPECT_EQ(eng::Haptics::Played().size(), 2u);
}

TEST_F(GameFlowTest, NoneClosesTheGateWithoutPlaying) {
    // Opens the gate first, so that finding it closed at the end is the work of None.
    Step(7);
    SA::PlayHaptic(HapticTypes::None);
    EXPECT_TRUE(eng::Haptics::Played().empty());
    EXPECT_FALSE(GameManager::canPlayHaptic);
}

TEST_F(GameFlowTest, TimerWaitsRealTime) {
    int runs = 0;
    // At half speed, 0.5 s of game time would take 60 frames, while the same wait in real time
    // takes 30. The run on frame 30 tells the two apart.
    eng::Time::SetTimeScale(0.5f);
    sa->StartRoutine(SA::Timer(0.5f, [&] { ++runs; }));
    Step(29);
    EXPECT_EQ(runs, 0);
    Step(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(GameFlowTest, ReloadSceneFadesThenLoadsAndTheLastRequestWins) {
    auto& overlay = world->CreateObject("Fade");
    overlay.AddComponent<eng::Image>();
    overlay.AddComponent<StandardAssets::FadeScript>();
    Step();
    SA::ReloadScene(0);
    // Made in the same frame, while the first request is still fading: scene 1 replaces scene 0,
    // and it is the one loaded on the 23rd frame.
    SA::ReloadScene(1);
    Step(22);
    EXPECT_EQ(world->activeSceneBuildIndex(), -1);  // still fading
    Step(1);
    EXPECT_EQ(world->activeSceneBuildIndex(), 1);
}

// The flag selects the function and with it the scale: with degrees the hue runs to 360 and the
// other values to 100, otherwise they are fractions of 1.
struct HsvCase {
    float h, s, v, a;
    bool degrees;
    eng::Color expected;
};

TEST(GameFlowHelpers, HsvConversion) {
    // A hue of 240 at value 50 gives half blue, (0, 0, 0.5), and a fractional hue of 0.5 is 180
    // degrees, cyan. The row with value 2 shows that brightness above 1 is not cut off.
    const HsvCase cases[] = {
        {0, 100, 100, 100, true, {1, 0, 0, 1}},
        {0, 0, 0.5f, 0.25f, false, {0.5f, 0.5f, 0.5f, 0.25f}},
        {0, 1, 2, 1, false, {2, 0, 0, 1}},
        {120, 100, 100, 50, true, {0, 1, 0, 0.5f}},
        {240, 100, 50, 100, true, {0, 0, 0.5f, 1}},
        {0.5f, 1, 1, 1, false, {0, 1, 1, 1}},
    };
    for (const HsvCase& c : cases) {
        eng::Color got = c.degrees ? SA::HSVToRGB360(c.h, c.s, c.v, c.a) : SA::HSVToRGB(c.h, c.s, c.v, c.a);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5) << c.h;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5) << c.h;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5) << c.h;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5) << c.h;
    }
}

TEST_F(GameFlowTest, HierarchyPathAndLevel) {
    auto& level = world->CreateObject("Level");
    auto& boat = world->CreateObject("Boat", &level.transform());
    auto& hook = world->CreateObject("Hook", &boat.transform());
    // Names run from the root down to the object, joined by slashes with none in front; a root
    // gives just its own name.
    EXPECT_EQ(SA::GetHierachyPath(hook.transform()), "Level/Boat/Hook");
    EXPECT_EQ(SA::GetHierachyPath(level.transform()), "Level");
    SA::SaveData->level = 4;
    // The level comes back as stored, with no offset for display.
    EXPECT_EQ(SA::GetLevel(), 4);
}

}  // namespace
