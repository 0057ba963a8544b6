// The island's panels from start-up: the menu set first, a tap or any first steering starts
// the game (and records the level start) and the touch steers at once, the settings panel
// opens and closes back into the game.
#include <gtest/gtest.h>

#include <functional>

#include "core/panel_manager.h"
#include "engine/input_script_player.h"
#include "platform/log.h"
#include "player/player.h"
#include "tests/support/island_ui.h"

using StandardAssets::PanelManager;
using StandardAssets::SA;

namespace {

// Plays through the island's user interface as a player would: it enters the island, feeds
// pointer, key or scripted input, steps frames, and compares the set of shown panels with the
// expected one. Input is set first and takes effect in the next step, so each check follows a step
// or a tap helper. Panel changes are checked together with the game state, the log and the save
// data, since starting a game touches them all.
class IslandPanels : public test::IslandUi {};

TEST_F(IslandPanels, AllNinePanelsAreFoundAndTheMenuSetShowsWithTheLevelLine) {
    EnterIsland();
    EXPECT_EQ(PanelManager::manager->panels().size(), 9u);
    EXPECT_EQ(Shown(), (Names{"level", "coins", "menu"}));
    auto* line = test::FindComponent<eng::Text>(*world, "Canvas/LevelPanel/Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "LEVEL 1");
    EXPECT_FALSE(SA::IsGame());
    // A panel that could not be found leaves a message in the log, so all entries are searched,
    // not just errors.
    for (const auto& e : eng::Log::Entries()) EXPECT_EQ(e.text.find("Panel not found"), std::string::npos) << e.text;
}

TEST_F(IslandPanels, TheFirstSteeringStartsTheGameWhateverItComesFrom) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(eng::ParseInputScript("0 stick 0 1\n", script, error)) << error;
    struct Case {
        const char* name;
        std::function<void()> steer;
    } cases[] = {
        {"a press held on the joystick area", [] { eng::Input::SetPointer(true, {360, 400}); }},
        {"a tap within one frame", [] {
             // Pressed and released before the frame runs, so the pointer is already up when the
             // step looks at it. The press itself has to count, not only a pointer that is held.
             eng::Input::SetPointer(true, {360, 400});
             eng::Input::SetPointer(false, {360, 400});
         }},
        {"the arrow keys", [] { eng::Input::SetKeyAxis({1, 0}); }},
        {"a scripted stick", [&] { eng::InputScriptPlayer(script).Feed(world->time().time); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterIsland();
        Step(20);
        // Twenty idle frames first, so a game that starts by itself is not mistaken for one
        // started by the input.
        ASSERT_FALSE(SA::IsGame()) << "nothing starts the game but the player";
        ASSERT_EQ(Shown(), (Names{"level", "coins", "menu"}));
        c.steer();
        Step();
        EXPECT_TRUE(SA::IsGame());
        EXPECT_EQ(Shown(), (Names{"level", "coins", "game"}));
        EXPECT_EQ(SA::SaveData->levelStarts, 1) << "one level start, as the tap makes";
        // Everything a case leaves behind is undone before the next one enters the island. A
        // pointer still held would start the next game during the idle frames, and a kept save
        // file would carry its level start over, making the count 2 instead of 1.
        eng::Input::Reset();
        eng::Input::SetScreenSize(720, 1280);
        world.reset();
        SA::Hide::ResetRun();
        std::filesystem::remove(SavePath());
    }
}

TEST_F(IslandPanels, TheTouchThatStartsTheGameSteersTheAvatar) {
    EnterIsland();
    auto* joystick = test::FindComponent<eng::Joystick>(*world, "Canvas/Joystick");
    ASSERT_NE(joystick, nullptr);
    ASSERT_NE(Player::scr, nullptr);
    const eng::Vec3 from = Player::scr->transform().position();
    eng::Input::SetPointer(true, {360, 400});
    Step();
    EXPECT_TRUE(SA::IsGame());
    EXPECT_TRUE(joystick->dragging()) << "the press went to the joystick";
    // 120 pixels above the press. Screen y grows upwards here, and up on the stick means +z in the
    // world.
    eng::Input::SetPointer(true, {360, 520});  // drag up the screen: walk toward +z
    Step(30);
    EXPECT_GT(joystick->Direction().y, 0.9f);
    EXPECT_GT(Player::scr->transform().position().z - from.z, 2.0f) << "the avatar walked in half a second";
    eng::Input::SetPointer(false, {360, 520});
    Step();
    EXPECT_FALSE(joystick->dragging());
    EXPECT_FALSE(IsShown("menu"));
    EXPECT_TRUE(IsShown("game"));
}

TEST_F(IslandPanels, APressOnAMenuButtonDoesNotStartTheGame) {
    EnterIsland();
    // The press lands on a button in the menu, so it belongs to that button and must not also
    // count as steering.
    TapOn("Canvas/MenuPanel/Upgrades/Health");
    EXPECT_FALSE(SA::IsGame());
    EXPECT_EQ(Shown(), (Names{"level", "coins", "menu"}));
}

TEST_F(IslandPanels, ATapStartsTheGameAndTheSettingsPanelOpensAndResumes) {
    UseDevelopmentSettings();  // the developer panel is for development builds
    EnterIsland();
    Tap(0.5f, 0.5f);
    EXPECT_TRUE(SA::IsGame());
    EXPECT_EQ(Shown(), (Names{"level", "coins", "game"}));

    TapOn("Canvas/GamePanel/Settings");
    // Settings replaces the whole game set rather than lying on top of it. Back leads from the
    // developer panel to settings, and only Resume brings the three game panels back.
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
    // Clears what start-up logged, so the level start found below was written by the tap.
    eng::Log::Clear();
    Tap(0.5f, 0.5f);
    EXPECT_TRUE(eng::Log::Contains("level_start\nlevel_number = 1\nlevel_name = 1\nlevel_count = 1\nlevel_loop = 1\n"
                                   "level_random = False\nlevel_type = normal\n"));
    EXPECT_TRUE(eng::Log::Contains("levelStart_0001\n"));
    // The save file is read only after the quit message, so this checks what reached the disk and
    // not just the data in memory.
    world->SendApplicationQuit();
    EXPECT_EQ(ReadSave().levelStarts, 1);
}

TEST_F(IslandPanels, ALostGameShowsTheFailedLineAndTryAgainReloadsTheIsland) {
    EnterIsland();
    Tap(0.5f, 0.5f);
    SA::EndGame(false, 0, false, true);
    // The panels have switched as soon as EndGame returns. The text on the lose panel is read only
    // after a further step.
    EXPECT_EQ(Shown(), (Names{"coins", "lose"}));
    Step();
    auto* line = test::FindComponent<eng::Text>(*world, "Canvas/LosePanel/Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "LEVEL 1 FAILED!");
    // Kept only to compare addresses. The reload replaces the manager, so this pointer must not be
    // followed afterwards.
    const PanelManager* before = PanelManager::manager;
    TapOn("Canvas/LosePanel/TryAgain");
    // The reload may take several frames. The limit of 120 ends the wait if it never comes, and
    // the check after the loop then fails.
    for (int frame = 0; frame < 120 && PanelManager::manager == before; ++frame) Step();
    EXPECT_NE(PanelManager::manager, before) << "the island was loaded again";
    EXPECT_EQ(world->activeSceneBuildIndex(), 1);
    EXPECT_FALSE(SA::IsGame());
    Step();
    EXPECT_EQ(Shown(), (Names{"level", "coins", "menu"}));
}

}  // namespace
