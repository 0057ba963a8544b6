// The island's panels from start-up: the menu set first, a tap starts the game (and records
// the level start), the settings panel opens and closes back into the game.
#include <gtest/gtest.h>

#include "core/panel_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/find_component.h"
#include "tests/support/game_fixture.h"

using StandardAssets::PanelManager;
using StandardAssets::SA;

namespace {

class IslandPanels : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Input::Reset();
        eng::Input::SetScreenSize(720, 1280);
    }
    void TearDown() override {
        eng::Input::Reset();
        GameFixture::TearDown();
    }
    void EnterIsland() {
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
        for (int frame = 0; frame < 240 && world->activeSceneBuildIndex() != 1; ++frame) Step();
        ASSERT_EQ(world->activeSceneBuildIndex(), 1);
        Step(30);  // the fade in from black catches every touch while it runs
        ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
        ASSERT_NE(PanelManager::manager, nullptr);
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const auto* p : PanelManager::manager->panels())
            if (p->gameObject().activeSelf()) shown.push_back(StandardAssets::PanelTypeName(p->panelType));
        return shown;
    }
    // A press and release at a point given as fractions of the screen.
    void Tap(float x, float y) {
        eng::Input::SetPointer(true, {x * 720, y * 1280});
        Step();
        eng::Input::SetPointer(false, {x * 720, y * 1280});
        Step();
    }
    // Where a control's centre is, as fractions of the screen.
    eng::Vec2 CentreOf(const std::string& path) const {
        auto* rect = test::FindComponent<eng::RectTransform>(*world, path);
        EXPECT_NE(rect, nullptr) << path;
        if (!rect) return {0.5f, 0.5f};
        eng::Vec2 c = rect->ScreenRect().center();
        return {c.x / 720, c.y / 1280};
    }
    void TapOn(const std::string& path) {
        eng::Vec2 c = CentreOf(path);
        Tap(c.x, c.y);
    }
    using Names = std::vector<std::string>;
};

TEST_F(IslandPanels, AllNinePanelsAreFoundAndTheMenuSetShowsWithTheLevelLine) {
    EnterIsland();
    EXPECT_EQ(PanelManager::manager->panels().size(), 9u);
    EXPECT_EQ(Shown(), (Names{"level", "coins", "menu"}));
    auto* line = test::FindComponent<eng::Text>(*world, "Canvas/LevelPanel/Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "LEVEL 1");
    EXPECT_FALSE(SA::IsGame());
    for (const auto& e : eng::Log::Entries()) EXPECT_EQ(e.text.find("Panel not found"), std::string::npos) << e.text;
}

TEST_F(IslandPanels, ATapStartsTheGameAndTheSettingsPanelOpensAndResumes) {
    EnterIsland();
    Tap(0.5f, 0.5f);
    EXPECT_TRUE(SA::IsGame());
    EXPECT_EQ(Shown(), (Names{"level", "coins", "game"}));
    auto* joystick = test::FindComponent<eng::Joystick>(*world, "Canvas/Joystick");
    ASSERT_NE(joystick, nullptr);
    EXPECT_FALSE(joystick->dragging()) << "the tap that starts the game does not steer";

    TapOn("Canvas/GamePanel/Settings");
    EXPECT_EQ(Shown(), (Names{"settings"}));
    TapOn("Canvas/SettingsPanel/Card/Developer");
    EXPECT_EQ(Shown(), (Names{"dev"}));
    TapOn("Canvas/DevPanel/Card/Back");
    EXPECT_EQ(Shown(), (Names{"settings"}));
    TapOn("Canvas/SettingsPanel/Card/Resume");
    EXPECT_EQ(Shown(), (Names{"level", "coins", "game"}));
    EXPECT_TRUE(SA::IsGame());
}

TEST_F(IslandPanels, TheTapThatStartsAFreshGameRecordsLevelStartCount1AndTheSaveKeepsIt) {
    EnterIsland();
    eng::Log::Clear();
    Tap(0.5f, 0.5f);
    EXPECT_TRUE(eng::Log::Contains("level_start\nlevel_number = 1\nlevel_name = 1\nlevel_count = 1\nlevel_loop = 1\n"
                                   "level_random = False\nlevel_type = normal\n"));
    EXPECT_TRUE(eng::Log::Contains("levelStart_0001\n"));
    world->SendApplicationQuit();
    EXPECT_EQ(ReadSave().levelStarts, 1);
}

TEST_F(IslandPanels, ALostGameShowsTheFailedLineAndTryAgainReloadsTheIsland) {
    EnterIsland();
    Tap(0.5f, 0.5f);
    SA::EndGame(false, 0, false, true);
    EXPECT_EQ(Shown(), (Names{"coins", "lose"}));
    Step();
    auto* line = test::FindComponent<eng::Text>(*world, "Canvas/LosePanel/Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "LEVEL 1 FAILED!");
    const PanelManager* before = PanelManager::manager;
    TapOn("Canvas/LosePanel/TryAgain");
    for (int frame = 0; frame < 120 && PanelManager::manager == before; ++frame) Step();
    EXPECT_NE(PanelManager::manager, before) << "the island was loaded again";
    EXPECT_EQ(world->activeSceneBuildIndex(), 1);
    EXPECT_FALSE(SA::IsGame());
    Step();
    EXPECT_EQ(Shown(), (Names{"level", "coins", "menu"}));
}

}  // namespace
