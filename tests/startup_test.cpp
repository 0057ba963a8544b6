// The start-up sequence: load operations, fades, the fill bar and the switch to the island.
#include <gtest/gtest.h>

#include "core/fade_script.h"
#include "core/initialize.h"
#include "core/load_script.h"
#include "core/sa.h"
#include "engine/world_core.h"
#include "tests/support/game_fixture.h"

using StandardAssets::LoadScript;
using StandardAssets::SA;

namespace {

// Scene 1 reduced to its fade overlay: these tests are about getting there.
const char* kIslandStub = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 0, 1]},
                                    {"type": "FadeScript"}]}]}]})";

// The argument is pasted in unescaped, so it must itself be a complete JSON object, such as
// {"loadingStyle": "loadingScreen"}. Fields it leaves out keep their code defaults.
std::string Settings(const std::string& loadSettings) {
    return R"({"record": "SettingsData", "fields": {"loadSettings": )" + loadSettings + "}}";
}

// Runs the start-up scene as build index 0 and steps it until build index 1 is active. A test
// calls UseContent first, when it needs its own files, then Start, and then steps by hand or
// through RunUntilIsland.
class StartupTest : public test::GameFixture {
protected:
    // Steps until scene 1 is active; returns the game time of that frame, or -1.
    float RunUntilIsland(float limit = 5) {
        // Uses unscaled time, because game time stands still at time scale zero and the loop would
        // never end. The limit is a reading of that clock, not a duration counted from the call.
        while (eng::Time::unscaledTime() < limit) {
            Step();
            if (world->activeSceneBuildIndex() == 1) return eng::Time::unscaledTime();
        }
        return -1;
    }
    void Start() {
        NewWorld();
        // A failure here returns from Start only, and the calling test carries on. The message
        // allows for a load that fails without leaving a content error.
        ASSERT_TRUE(world->LoadSceneFile("startup.json", 0))
            << (world->contentErrors().empty() ? "" : world->contentErrors()[0]);
    }
};

TEST_F(StartupTest, DefaultsSwitchAfterTheInitDelayAndOneFade) {
    UseContent({{"scenes/startup.json", RealScene("startup.json")}, {"scenes/island.json", kIslandStub}});
    Start();
    EXPECT_EQ(LoadScript::_loadOperation, 1);  // "Init"
    float countZeroAt = -1;
    // The cap of 3 s ends the loop when the switch never comes, and the checks below then fail.
    while (world->activeSceneBuildIndex() == 0 && eng::Time::unscaledTime() < 3) {
        Step();
        // Keeps only the first frame at which the count is zero, which is when the fade may begin.
        if (countZeroAt < 0 && LoadScript::_loadOperation == 0) countZeroAt = eng::Time::unscaledTime();
    }
    // At 60 steps a second, 0.25 s falls exactly on step 15, but 0.25 + 0.375 = 0.625 s lies
    // halfway between steps 37 and 38, so the switch is checked to within one frame.
    float switchedAt = eng::Time::unscaledTime();
    EXPECT_NEAR(countZeroAt, 0.25f, 1e-4f);
    EXPECT_EQ(world->activeSceneBuildIndex(), 1);
    // 0.25 s and then a 0.375 s fade, to within the frame the fade starts in.
    EXPECT_NEAR(switchedAt, 0.625f, 1.0f / 60 + 1e-4f);
    // The start-up object survives with its services.
    ASSERT_NE(SA::Init, nullptr);
    EXPECT_NE(SA::instance, nullptr);
    EXPECT_EQ(world->Find("Startup"), &SA::Init->gameObject());
    // These two belong to scene 0, so finding neither shows that the old scene is gone while the
    // start-up object lives on.
    EXPECT_EQ(world->Find("DirectlyLoad"), nullptr);
    EXPECT_EQ(world->Find("Canvas/LoadingScreen"), nullptr);
    // Scene 1 fades in from black.
    ASSERT_NE(StandardAssets::FadeScript::fadeScript, nullptr);
    EXPECT_TRUE(StandardAssets::FadeScript::fadeScript->animate);
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
    EXPECT_EQ(eng::Time::vSyncCount(), 0);
}

TEST_F(StartupTest, LoadingScreenHoldsTheSwitchUntilTheBarIsFull) {
    UseContent({{"scenes/startup.json", RealScene("startup.json")},
                {"scenes/island.json", kIslandStub},
                {"resources/SettingsData.json", Settings(R"({"loadingStyle": "loadingScreen"})")}});
    Start();
    std::vector<int> counts = {LoadScript::_loadOperation};
    float zeroAt = -1;
    while (world->activeSceneBuildIndex() == 0 && eng::Time::unscaledTime() < 4) {
        Step();
        // Records changes, not frames. The count is sampled once per step, so two changes within
        // one step would show as one.
        if (LoadScript::_loadOperation != counts.back()) counts.push_back(LoadScript::_loadOperation);
        if (zeroAt < 0 && LoadScript::_loadOperation == 0) zeroAt = eng::Time::unscaledTime();
    }
    // "Init" opens the count at 1 and the fill bar raises it to 2. "Init" ends first, at 0.25 s,
    // and the bar brings the count to zero at about 0.017 + 0.1 + 1.26 = 1.38 s.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 0}));
    // The fill starts 0.1 s after the bar's first frame and is full at the cube root of 2 s.
    EXPECT_NEAR(zeroAt, 1.0f / 60 + 0.1f + 1.26f, 2.0f / 60);
    EXPECT_EQ(world->activeSceneBuildIndex(), 1);
}

TEST_F(StartupTest, TheLogoShowsOnTheBlackImageOnlyAndNeverOverTheLoadingScreen) {
    struct Case {
        const char* style;
        bool blackImageShown;
    };
    for (const Case& c : {Case{"black", true}, Case{"loadingScreen", false}}) {
        SCOPED_TRACE(c.style);
        // The loop starts the game twice within one test, so the static state of the first run has
        // to go before the second.
        SA::Hide::ResetRun();
        // Removes the content folder of the previous pass before UseContent supplies the next one.
        // On the first pass there may be none.
        if (!contentDir.empty()) std::filesystem::remove_all(contentDir);
        UseContent({{"scenes/startup.json", RealScene("startup.json")},
                    {"scenes/island.json", kIslandStub},
                    {"resources/SettingsData.json", Settings(std::string(R"({"loadingStyle": ")") + c.style + "\"}")}});
        Start();
        Step();
        eng::GameObject* logo = world->Find("Canvas/BlackImage/Logo");
        eng::GameObject* title = world->Find("Canvas/LoadingScreen/Title");
        // Find returns inactive objects as well, so the logo is expected to be found even in the
        // case where it is hidden.
        ASSERT_TRUE(logo && title);
        EXPECT_EQ(logo->activeInHierarchy(), c.blackImageShown);
        // The loading screen lies underneath either way; the black image covers it or not.
        EXPECT_TRUE(title->activeInHierarchy());
    }
}

TEST_F(StartupTest, FadesAndFillBarCountRealTimeAtTimeScaleZero) {
    UseContent({{"scenes/startup.json", RealScene("startup.json")}, {"scenes/island.json", kIslandStub}});
    Start();
    // Set before the first step, so scaled time never advances and the last check can demand
    // exactly zero.
    eng::Time::SetTimeScale(0);
    float at = RunUntilIsland();
    EXPECT_NEAR(at, 0.625f, 1.0f / 60 + 1e-4f);
    EXPECT_EQ(eng::Time::time(), 0.0f);
}

TEST_F(StartupTest, AsyncLoaderActivatesTheSceneAfterTheFadeToBlack) {
    UseContent({{"scenes/startup.json", RealScene("startup.json")},
                {"scenes/island.json", kIslandStub},
                {"resources/SettingsData.json", Settings(R"({"loadingType": "async", "loadingStyle": "loadingScreen"})")}});
    Start();
    float at = RunUntilIsland();
    // RunUntilIsland returns -1 when the time runs out, so a positive value means that the island
    // became active. No exact moment is checked for the async loader.
    EXPECT_GT(at, 0);
    EXPECT_TRUE(eng::Log::Contains("SA: Loading async"));
    EXPECT_TRUE(eng::Log::Contains("LoadBarFinished()"));
    EXPECT_FLOAT_EQ(LoadScript::loadProgress, 1.0f);
}

TEST_F(StartupTest, AsyncLoaderWithBlackStyleStillSwitches) {
    UseContent({{"scenes/startup.json", RealScene("startup.json")},
                {"scenes/island.json", kIslandStub},
                {"resources/SettingsData.json", Settings(R"({"loadingType": "async"})")}});
    // The style is left out, so the default black applies and the async loader must switch without
    // waiting for a fill bar.
    Start();
    EXPECT_GT(RunUntilIsland(), 0);
}

TEST_F(StartupTest, StartedInTheGameSceneLoadsSceneZeroFirst) {
    // Unlike the shared stub, this island has a start-up object of its own, which is what creates
    // the duplicate after the return to scene 1.
    std::string island = R"({"objects": [{"name": "Startup", "components": [{"type": "Initialize"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "FadeScript"}]}]}]})";
    UseContent({{"scenes/startup.json", RealScene("startup.json")}, {"scenes/island.json", island}});
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("island.json", 1));
    EXPECT_EQ(SA::Init, nullptr);  // no framework started in scene 1
    Step();
    EXPECT_EQ(world->activeSceneBuildIndex(), 0);
    ASSERT_NE(SA::Init, nullptr);
    // Remembered by address, so that the later check can tell the surviving object from a new one
    // with the same name.
    eng::GameObject* first = &SA::Init->gameObject();
    EXPECT_GT(RunUntilIsland(), 0);
    // Gives the second start-up object a step in which to remove itself.
    Step();
    // Back in scene 1, its own start-up object found the framework running and went away.
    EXPECT_EQ(&SA::Init->gameObject(), first);
    // Counted over all objects, because Find returns a single match and would hide a duplicate.
    int startups = 0;
    world->core().ForEachObject([&](eng::GameObject& o) { startups += o.name == "Startup" ? 1 : 0; });
    EXPECT_EQ(startups, 1);
}

TEST_F(StartupTest, NoSettingsResourceGivesTheCodeDefaults) {
    UseContent({{"scenes/startup.json", RealScene("startup.json")}, {"scenes/island.json", kIslandStub}});
    Start();
    ASSERT_NE(SA::Settings, nullptr);
    EXPECT_EQ(SA::Settings->loadSettings.loadingType, LoadingType::directly);
    EXPECT_EQ(SA::Settings->loadSettings.loadingStyle, LoadingStyle::black);
    // The switch times expected in the other tests rest on this default: 0.25 s of waiting plus
    // this fade makes 0.625 s.
    EXPECT_FLOAT_EQ(SA::Settings->otherSettings.fadeTime, 0.375f);
    EXPECT_EQ(SA::Settings->uiSettings.levelText, "LEVEL");
    EXPECT_EQ(SA::Settings->uiSettings.levelCompletedText, "COMPLETED!");
    EXPECT_EQ(SA::Settings->uiSettings.levelFailedText, "FAILED!");
    EXPECT_TRUE(SA::Settings->loadSettings.loadSaveData);
}

TEST_F(StartupTest, ShippedContentLoadsWithoutAuthoringErrors) {
    // Without UseContent the shipped files are read, so an authoring mistake in the real content
    // fails here.
    Start();
    EXPECT_TRUE(world->contentErrors().empty());
    EXPECT_EQ(SA::Settings->releaseSettings.privacyPolicyTitle.empty(), false);
}

TEST_F(StartupTest, MissingFillImageLogsAndDoesNotHoldTheSwitch) {
    std::string startup = RealScene("startup.json");
    // The leading comma is part of the removed text, so the JSON stays valid without the field.
    std::string from = R"(, "fillImage": "Canvas/LoadingScreen/Bar/Fill")";
    // Fatal, because replacing at npos would throw. It also catches a change in the scene's
    // spacing that would leave the field in place.
    ASSERT_NE(startup.find(from), std::string::npos);
    startup.replace(startup.find(from), from.size(), "");
    UseContent({{"scenes/startup.json", startup},
                {"scenes/island.json", kIslandStub},
                {"resources/SettingsData.json", Settings(R"({"loadingStyle": "loadingScreen"})")}});
    Start();
    EXPECT_TRUE(eng::Log::Contains("SA: Set fillImage in Load Scene."));
    // With no image to fill, the bar adds no load operation. Only "Init" holds the count, so the
    // switch comes as early as with the black style.
    EXPECT_NEAR(RunUntilIsland(), 0.625f, 1.0f / 60 + 1e-4f);
}

// Drives the static counter directly: a LoadScript on a bare object is enough, with no scene
// loaded.
class LoadCounterTest : public test::GameFixture {};

TEST_F(LoadCounterTest, ARemovalBelowZeroStillRunsLoadEnd) {
    NewWorld();
    auto& o = world->CreateObject("Loader");
    auto& script = o.AddComponent<LoadScript>();
    int runs = 0;
    script.loadEnd.push_back({nullptr, [&] { ++runs; }});
    // Adding the component has already opened "Init", so the count starts at 1 and this removal
    // brings it to zero.
    LoadScript::AddLoadOperation(false, "Init");
    EXPECT_EQ(LoadScript::_loadOperation, 0);
    EXPECT_EQ(runs, 1);
    LoadScript::AddLoadOperation(false, "Init");
    EXPECT_EQ(LoadScript::_loadOperation, -1);
    EXPECT_EQ(runs, 2);
    // Adding checks the count as well: -1 rises to 0, which still runs the callbacks, and the next
    // addition reaches 1 and does not.
    LoadScript::AddLoadOperation(true, "Fill Bar");
    EXPECT_EQ(runs, 3);  // still at or below zero
    LoadScript::AddLoadOperation(true, "Fill Bar");
    EXPECT_EQ(runs, 3);
}

TEST_F(LoadCounterTest, PrivacyNoticeHoldsTheCountUntilAccepted) {
    NewWorld();
    auto& o = world->CreateObject("Loader");
    o.AddComponent<LoadScript>();
    // The settings come first, because the notice takes its policy address from them.
    SA::Hide::LoadSettings();
    // A new record has not accepted the policy yet, so the notice has a reason to appear.
    SA::SaveData = new StandardAssets::SaveData();
    // Adding LoadScript already opened an operation, so the test compares with this count and not
    // with zero.
    int before = LoadScript::_loadOperation;
    std::vector<std::string> opened;
    eng::Browser::SetLauncher([&](const std::vector<std::string>& argv) {
        opened = argv;
        return true;
    });
    int shown = eng::Alerts::shownCount();
    // Only OK ends the notice, and after each of the other answers it is shown again. There is one
    // answer for each of the three dialogs expected below.
    std::vector<int> answers = {2, 1, 0};  // dismiss, then the address, then OK
    eng::Alerts::SetPresenter([&](const eng::Alerts::Dialog& d) {
        EXPECT_EQ(d.positiveButton, "OK");
        EXPECT_EQ(d.neutralButton, "Privacy Policy");
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    SA::Hide::CheckPrivacyPolicy();
    // The presenter and the launcher capture locals by reference and are held statically, so both
    // are removed before those locals go out of scope.
    eng::Alerts::SetPresenter(nullptr);
    eng::Browser::SetLauncher(nullptr);
    EXPECT_TRUE(SA::SaveData->privacyPolicyAccepted);
    EXPECT_EQ(LoadScript::_loadOperation, before);
    // Acceptance must reach the disk as well as the record in memory, or the notice would return
    // at the next start.
    EXPECT_TRUE(eng::Device::FileExists(SavePath()));
    // shownCount is a running total, so only the difference belongs to this test.
    EXPECT_EQ(eng::Alerts::shownCount() - shown, 3);
    EXPECT_EQ(opened, (std::vector<std::string>{"xdg-open", SA::Settings->releaseSettings.privacyPolicyURL}));
}

}  // namespace
