// The hub's start of a play-through and the island progress bar.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/save_limits.h"
#include "tests/support/game_fixture.h"

using StandardAssets::SA;

namespace {

// Runs a GameManager and a GlobalSettings hub on one object and reads the results off a bar image,
// a level text and the manager's progress data. Bar and text are wired to the hub before LoadData,
// because loading already writes the level to the text. A rise is a routine spread over frames, so
// its final values hold once no routine is running.
class GlobalSettingsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        SA::Hide::Load();
        auto& game = world->CreateObject("Game");
        gm = &game.AddComponent<GameManager>();
        hub = &game.AddComponent<GlobalSettings>();
        bar = &world->CreateObject("Bar").AddComponent<eng::Image>();
        text = &world->CreateObject("Text").AddComponent<eng::Text>();
        hub->levelProgressBar = bar;
        hub->levelProgressText = text;
        gm->LoadData();
    }
    // Frames the rise took, counting its first step, which runs at once.
    int Rise(float increase) {
        int steps = 1;
        hub->SetLevelProgress(increase);
        while (world->runningRoutineCount() > 0) {
            Step();
            ++steps;
        }
        return steps;
    }
    GameManager* gm = nullptr;
    GlobalSettings* hub = nullptr;
    eng::Image* bar = nullptr;
    eng::Text* text = nullptr;
};

TEST_F(GlobalSettingsTest, StartGameShowsTheSavedBarAndLevel) {
    gm->data.gameProgressValue = 0.45f;
    // The stored level counts from 0 and the text from 1, so 2 is shown as "3".
    gm->data.gameProgressLevel = 2;
    hub->StartGame();
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.45f);
    EXPECT_EQ(text->text, "3");
}

TEST_F(GlobalSettingsTest, AFullBarRollsOverToTheNextLevelWithNothingCarried) {
    bar->fillAmount = 0.7f;
    gm->data.gameProgressLevel = 0;
    Step();
    // 0.7 + 0.5 would make 1.2; the bar fills, the level goes from 0 to 1 and the extra 0.2 is
    // dropped.
    Rise(0.5f);
    EXPECT_EQ(bar->fillAmount, 0.0f);
    EXPECT_EQ(gm->data.gameProgressLevel, 1);
    EXPECT_EQ(gm->data.gameProgressValue, 0.0f);
    EXPECT_EQ(text->text, "2");
}

TEST_F(GlobalSettingsTest, AQuarterRiseAtSixtyFramesPassesTheTargetOnStepNineteen) {
    bar->fillAmount = 0;
    Step();
    hub->SetLevelProgress(0.25f);
    int step = 1;
    // The cap of 100 steps makes a stalled bar fail the check below instead of hanging the test.
    while (bar->fillAmount < 0.25f && step < 100) {
        Step();
        ++step;
    }
    EXPECT_EQ(step, 19);
    EXPECT_GT(bar->fillAmount, 0.25f);
    Step();  // the next step sees the target passed and snaps to it
    EXPECT_EQ(bar->fillAmount, 0.25f);
    EXPECT_EQ(gm->data.gameProgressValue, 0.25f);
    EXPECT_EQ(world->runningRoutineCount(), 0u);
}

TEST_F(GlobalSettingsTest, AnInterruptedRiseRetargetsFromWhereItStands) {
    bar->fillAmount = 0.3f;
    Step();
    hub->SetLevelProgress(0.2f);
    while (bar->fillAmount < 0.4f) Step();
    float at = bar->fillAmount;
    hub->SetLevelProgress(0.25f);
    while (world->runningRoutineCount() > 0) Step();
    // The second target counts from the fill at the interruption. From about 0.4 it ends near
    // 0.65, while adding both rises to the 0.3 at the start would give 0.75.
    EXPECT_FLOAT_EQ(bar->fillAmount, std::min(at + 0.25f, 1.0f));
    EXPECT_LT(bar->fillAmount, 0.75f);
    EXPECT_EQ(gm->data.gameProgressValue, bar->fillAmount);
}

TEST_F(GlobalSettingsTest, ASavedIslandLevelAtTheInt32LimitStillCountsOn) {
    StandardAssets::SaveData saved;
    // Adding 1 to this level for the text would overflow an int32, so the load has to cap it at
    // kMaxSavedCounter first. The later rise from 0.9 then fills the bar and adds one more level.
    saved.gameProgressLevel = INT32_MAX;
    saved.gameProgressValue = 0.9f;
    WriteSave(saved);
    SA::Hide::LoadSaveData();
    gm->LoadData();
    EXPECT_EQ(text->text, std::to_string(StandardAssets::kMaxSavedCounter + 1));
    Step();
    Rise(0.5f);
    EXPECT_EQ(gm->data.gameProgressLevel, StandardAssets::kMaxSavedCounter + 1);
    EXPECT_EQ(text->text, std::to_string(StandardAssets::kMaxSavedCounter + 2));
}

TEST_F(GlobalSettingsTest, MissingReferencesAreAuthoringErrorsAtLoad) {
    // The component gets no fields, so its references stay unset and totalTime has no positive
    // value; one load must report these errors together.
    UseContent({{"scenes/hub.json", R"({"objects": [{"name": "Game", "components": [{"type": "GlobalSettings"}]}]})"}});
    eng::World other;
    EXPECT_FALSE(other.LoadSceneFile("hub.json"));
    const auto& errors = other.contentErrors();
    auto has = [&](const std::string& t) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(t) != std::string::npos; });
    };
    EXPECT_TRUE(has("hub.json: Game GlobalSettings.levelProgressBar: must be set"));
    EXPECT_TRUE(has("GlobalSettings.levelProgressText: must be set"));
    EXPECT_TRUE(has("GlobalSettings.joystick: must be set"));
    EXPECT_TRUE(has("GlobalSettings.totalTime: must be above 0"));  // a token flight takes time
}

}  // namespace
