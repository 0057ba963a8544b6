// The shipped game from start-up: the island loads the saved progress and writes it back.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/save_file.h"
#include "platform/input.h"
#include "player/player.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "tests/support/find_component.h"

using StandardAssets::SA;

namespace {

class GameRunTest : public test::GameFixture {
};

TEST_F(GameRunTest, TheIslandLoadsTheSavedProgressOnItsFirstFrameAndSavesOnQuit) {
    StandardAssets::SaveData saved;
    saved.coins = 123;
    saved.gameProgressLevel = 2;
    saved.gameProgressValue = 0.45f;
    WriteSave(saved);
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
    int islandFrame = -1;
    for (int frame = 1; frame <= 120; ++frame) {
        Step();
        ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
        if (islandFrame < 0 && world->activeSceneBuildIndex() == 1) islandFrame = frame;
        if (islandFrame > 0 && frame == islandFrame + 1) {
            // The first island frame is past 0.5 s, so the progress is there at once.
            ASSERT_NE(GameManager::instance, nullptr);
            EXPECT_TRUE(GameManager::instance->loaded());
            EXPECT_EQ(GameManager::instance->data.gameMoney, 123);
        }
    }
    ASSERT_GT(islandFrame, 0);
    auto* levelText = test::FindComponent<eng::Text>(*world, "Canvas/LevelBar/LevelText");
    auto* counter = test::FindComponent<eng::Text>(*world, "Canvas/CoinsPanel/MoneyCounter/Icon/Amount");
    ASSERT_TRUE(levelText && counter);
    EXPECT_EQ(levelText->text, "3");
    // The money counter shows the banked money, and the avatar carries it.
    EXPECT_EQ(counter->text, "123");
    GameManager::instance->data.gameMoney = 150;
    world->SendApplicationQuit();
    StandardAssets::SaveData written = ReadSave();
    EXPECT_EQ(written.coins, 150);
    EXPECT_EQ(written.gameProgressLevel, 2);
    EXPECT_EQ(written.gameProgressValue, 0.45f);
}

TEST_F(GameRunTest, WithLoadingDisabledAWholeRunLeavesTheSaveFileUntouched) {
    // The shipped content with one setting changed.
    contentDir = test::MakeTempDir("content");
    std::filesystem::copy(REELPORT_CONTENT_DIR_FOR_TESTS, contentDir, std::filesystem::copy_options::recursive);
    std::string settings = test::ReadFile(contentDir / "resources/SettingsData.json");
    const std::string on = R"("loadSaveData": true)";
    ASSERT_NE(settings.find(on), std::string::npos);
    settings.replace(settings.find(on), on.size(), R"("loadSaveData": false)");
    test::WriteFile(contentDir / "resources/SettingsData.json", settings);
    eng::Resources::SetContentRoot(contentDir.string());

    StandardAssets::SaveData saved;
    saved.coins = 321;
    WriteSave(saved);
    const std::string before = test::ReadFile(SavePath());
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
    Step(120);
    ASSERT_EQ(world->activeSceneBuildIndex(), 1);
    ASSERT_TRUE(GameManager::instance->loaded());
    EXPECT_EQ(GameManager::instance->data.gameMoney, 0);  // a fresh record, the file unread
    GameManager::instance->data.gameMoney = 999;
    world->SendApplicationPause(true);
    world->SendApplicationPause(false);
    world->SendApplicationQuit();
    EXPECT_EQ(test::ReadFile(SavePath()), before);
}

TEST_F(GameRunTest, TheAvatarWalksTheIslandWithTheKeyboardJoystick) {
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
    Step(90);
    ASSERT_EQ(world->activeSceneBuildIndex(), 1);
    ASSERT_NE(Player::scr, nullptr);
    eng::Vec3 start = Player::scr->transform().position();
    eng::Input::SetKeyAxis({1, 0});  // D: right, world +x
    Step(30);
    eng::Input::SetKeyAxis({0, 0});
    eng::Vec3 moved = Player::scr->transform().position() - start;
    // Half a second at 9 units per second, on the walkers' mesh.
    EXPECT_NEAR(moved.x, 4.5f, 0.4f);
    EXPECT_NEAR(moved.z, 0, 0.2f);
    // Facing has turned toward the walk.
    EXPECT_GT(Player::scr->transform().forward().x, 0.9f);
    Step(10);
    EXPECT_NEAR((Player::scr->transform().position() - start).x, moved.x, 0.05f);  // at rest it stays
    eng::Input::Reset();
}

}  // namespace
