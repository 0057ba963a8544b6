// The canvas set-up, the connection watch, the developer panel's actions, the drag factors,
// the random keys and the release filter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/sa.h"
#include "core/save_data.h"
#include "core/settings_data.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "ui/canvas_modifier.h"
#include "ui/connection_checker.h"
#include "ui/dev_panel.h"
#include "ui/disable_on_release.h"
#include "ui/random_generator.h"
#include "ui/settings_script.h"

namespace {

using StandardAssets::SA;

// Notes the game time of every call that a binding makes.
class CallLog : public eng::Component {
public:
    std::vector<float> calls;
    // Narrowed to float, which is precise enough for the tolerances of a twentieth of a second
    // used below.
    void Note() { calls.push_back(static_cast<float>(eng::Time::time())); }
    // Exposes Note under its name, which is how the bindings in ConnectionWatch refer to it.
    static void Operations(eng::Operations<CallLog>& ops) { ops("Note", &CallLog::Note); }
    static void Register() { eng::Registry::Get().AddComponent<CallLog>("CallLog"); }
};

// Input, the settings' run state and the reachability probe are static and outlive a world, so the
// fixture clears them around each test.
class CanvasUtilities : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        CallLog::Register();
        eng::Input::Reset();
        SettingsScript::ResetRun();
        NewWorld();
    }
    void TearDown() override {
        // ConnectionWatch installs a probe that captures the fixture, so it has to be gone before
        // the fixture is.
        eng::Reachability::SetProbe(nullptr);
        SettingsScript::ResetRun();
        eng::Input::Reset();
        GameFixture::TearDown();
    }
    eng::Camera& MainCamera() {
        eng::GameObject& o = world->CreateObject("Main Camera");
        o.tag = "MainCamera";
        return o.AddComponent<eng::Camera>();
    }
};

// The limit itself counts as wide: 0.6 matches height, while 0.59 and 9:16 match width.
TEST_F(CanvasUtilities, CanvasesTakeThePortraitReferenceAndMatchHeightFromAnAspectOfSixTenths) {
    eng::Camera& camera = MainCamera();
    struct Case {
        float aspect;
        float match;
    };
    for (Case c : {Case{0.6f, 1}, Case{0.59f, 0}, Case{9.0f / 16, 0}, Case{0.75f, 1}}) {
        SCOPED_TRACE(c.aspect);
        camera.SetAspect(c.aspect);
        eng::GameObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        auto& scaler = canvas.AddComponent<eng::CanvasScaler>();
        // Both starting values differ from every expected result, so an untouched scaler cannot
        // pass.
        scaler.referenceResolution = {1080, 1920};
        scaler.matchWidthOrHeight = 0.5f;
        // Added after the scaler it changes. The checks follow without a step, so the work must be
        // done as the component is added.
        canvas.AddComponent<CanvasModifier>();
        EXPECT_EQ(scaler.referenceResolution, eng::Vec2(720, 1280));
        EXPECT_EQ(scaler.matchWidthOrHeight, c.match);
    }
}

TEST_F(CanvasUtilities, DragFactorsAreMeasuredOnceAtTheFirstScreen) {
    eng::Input::SetScreenSize(1080, 1920);
    world->CreateObject("Settings").AddComponent<SettingsScript>();
    // The factor is the reference size over the screen size: 720 / 1080 and 1280 / 1920 both give
    // 0.6667.
    EXPECT_NEAR(SettingsScript::mulX, 0.6667f, 1e-4f);
    EXPECT_NEAR(SettingsScript::mulY, 0.6667f, 1e-4f);
    EXPECT_FLOAT_EQ(SettingsScript::sens, 0.015f);

    // Measuring again on this screen would give 1, so an unchanged 0.6667 shows that the second
    // component kept the first result.
    eng::Input::SetScreenSize(720, 1280);
    world->CreateObject("Settings2").AddComponent<SettingsScript>();
    EXPECT_NEAR(SettingsScript::mulX, 0.6667f, 1e-4f) << "once per run";

    // Clears the once-per-run state, so the next component measures the current 720 by 1280 screen
    // and gets 1.
    SettingsScript::ResetRun();
    auto& fresh = world->CreateObject("Settings3").AddComponent<SettingsScript>();
    EXPECT_FLOAT_EQ(SettingsScript::mulX, 1);
    EXPECT_FLOAT_EQ(SettingsScript::mulY, 1);
    EXPECT_EQ(SettingsScript::instance, &fresh);

    // A leftover entry shows that AddValues replaces the list: appending would leave four values.
    fresh.values.emplace_back("stale", 0);
    fresh.AddValues();
    ASSERT_EQ(fresh.values.size(), 3u);
    EXPECT_EQ(fresh.values[0], (std::pair<std::string, SettingsScript::Value>{"exampleInt", 1}));
    EXPECT_EQ(fresh.values[1], (std::pair<std::string, SettingsScript::Value>{"exampleFloat", 2.3f}));
    EXPECT_EQ(fresh.values[2], (std::pair<std::string, SettingsScript::Value>{"exampleString", std::string("testString")}));
}

TEST_F(CanvasUtilities, KeysAreSixteenLettersOrDigitsDrawnFromAllSixtyTwo) {
    std::set<char> seen;
    // 400 keys make 6400 draws. With even odds, a given glyph is missed with a chance of about e
    // to the power of -104, so the count of 62 does not fail by bad luck.
    for (int i = 0; i < 400; ++i) {
        const std::string key = RandomGenerator::GenerateRandomKey();
        ASSERT_EQ(key.size(), 16u);
        for (char c : key) {
            ASSERT_NE(RandomGenerator::glyphs.find(c), std::string_view::npos) << key;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 62u) << "every glyph, the first and the last included, can be drawn";
}

class ConnectionWatch : public CanvasUtilities {
protected:
    void SetUp() override {
        CanvasUtilities::SetUp();
        // The probe reads the member at each call, so a test changes the connection just by
        // setting reachable.
        eng::Reachability::SetProbe([this] { return reachable; });
        eng::GameObject& o = world->CreateObject("Connection");
        lost = &o.AddComponent<CallLog>();
        // This log sits on a separate object, which the onConnection binding finds by the name
        // Found.
        eng::GameObject& f = world->CreateObject("Found");
        found = &f.AddComponent<CallLog>();
        checker = &o.AddComponent<ConnectionChecker>();
        checker->onNoConnection.push_back({"", "CallLog", "Note", {}});
        checker->onConnection.push_back({"Found", "CallLog", "Note", {}});
    }
    bool reachable = false;
    ConnectionChecker* checker = nullptr;
    CallLog* lost = nullptr;
    CallLog* found = nullptr;
};

// At sixty frames a second this is 65 s. The warning repeats every thirty seconds, so the next
// would come at 90.
TEST_F(ConnectionWatch, SixtyFiveSecondsWithoutConnectionWarnAtThirtyAndSixty) {
    EXPECT_EQ(ConnectionChecker::instance, checker);
    Step(65 * 60);
    ASSERT_EQ(lost->calls.size(), 2u);
    EXPECT_NEAR(lost->calls[0], 30, 0.05f);
    EXPECT_NEAR(lost->calls[1], 60, 0.05f);
    EXPECT_TRUE(found->calls.empty());
}

TEST_F(ConnectionWatch, ConnectionRunsEveryFrameAndAReturnStartsTheLossCountAgain) {
    Step(20 * 60);
    reachable = true;
    Step(3);
    EXPECT_EQ(found->calls.size(), 3u);
    EXPECT_TRUE(checker->connected());
    reachable = false;
    // Together with the first 20 s this makes 45 s without connection, so a count that was not
    // restarted would have warned already.
    Step(25 * 60);
    EXPECT_TRUE(lost->calls.empty()) << "the 20 s before the return do not count";
    // Completes thirty seconds since the loss, with two frames to spare.
    Step(5 * 60 + 2);
    EXPECT_EQ(lost->calls.size(), 1u);
    // The actions run only for what the last check found.
    checker->Connection();
    // Still three: the direct call came while the last check had found no connection.
    EXPECT_EQ(found->calls.size(), 3u);
}

class DevPanelTest : public CanvasUtilities {
protected:
    void SetUp() override {
        CanvasUtilities::SetUp();
        SA::SaveData = new StandardAssets::SaveData();
        // Level, coins and tutorial stage all differ from a fresh record, so the reset test can
        // see each one change.
        SA::SaveData->level = 7;
        SA::SaveData->coins = 300;
        SA::SaveData->stage.tutorialStage = TutorialStage::upgrade;
        eng::GameObject& o = world->CreateObject("DevPanel");
        panel = &o.AddComponent<DevPanel>();
        panel->ipf = &world->CreateObject("Field", &o.transform()).AddComponent<eng::InputField>();
    }
    DevPanel* panel = nullptr;
};

// The cases share one record, so a rejected text must leave the last accepted level: 12 up to
// "-3", then 0. The last text is too large for an int and is refused, not clamped.
TEST_F(DevPanelTest, OnlyAWholeNumberFromZeroUpSetsTheLevel) {
    struct Case {
        const char* typed;
        int level;
    };
    for (Case c : {Case{"12", 12}, Case{"abc", 12}, Case{"12abc", 12}, Case{"", 12}, Case{"3.5", 12}, Case{"-3", 12},
                   Case{"0", 0}, Case{"99999999999", 0}}) {
        SCOPED_TRACE(c.typed);
        panel->ipf->text = c.typed;
        panel->Call();
        EXPECT_EQ(SA::SaveData->level, c.level);
    }
}

TEST_F(DevPanelTest, ResetGivesAFreshRecordWithoutWritingIt) {
    panel->ResetData();
    EXPECT_EQ(SA::SaveData->level, 0);
    EXPECT_EQ(SA::SaveData->coins, 0);
    EXPECT_EQ(SA::SaveData->stage.tutorialStage, TutorialStage::goBoat);
    // The reset stays in memory, so no save file may appear.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(CanvasUtilities, DebugOnlyObjectsGoInReleaseSettingsExceptInADebugCompile) {
    SA::Settings = new ::SettingsData();
    struct Case {
        BuildType type;
        bool shown;
    };
    // In release settings the expected result depends on how the test itself was compiled, while
    // development settings show the object either way.
    for (Case c : {Case{BuildType::release, DisableOnRelease::kDebugCompile}, Case{BuildType::development, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SA::Settings->releaseSettings.buildType = c.type;
        eng::GameObject& o = world->CreateObject("DebugOnly");
        o.AddComponent<DisableOnRelease>();
        EXPECT_EQ(o.activeSelf(), c.shown);
    }
}

}  // namespace
