// The progress data: its trip to and from the save record, the pause save, the load time.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/save_file.h"
#include "tests/support/game_fixture.h"

using StandardAssets::SA;
using StandardAssets::SaveData;

namespace {

class GameManagerTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        SA::Hide::Load();
        gm = &world->CreateObject("Game").AddComponent<GameManager>();
    }
    GameManager* gm = nullptr;
};

SaveData Distinct() {
    SaveData s;
    s.privacyPolicyAccepted = true;
    s.levelStarts = 11;
    s.level = 12;
    s.coins = 13;
    s.gameProgressLevel = 14;
    s.boatLevel = 15;
    s.dockLevel = 16;
    s.upgradeSpeedLevel = 17;
    s.upgradeRodLevel = 18;
    s.upgradeCapacityLevel = 19;
    s.workerIndex = 20;
    s.gameProgressValue = 0.1f;
    s.tutorialFinished = true;
    s.soldFish = 21;
    s.soldTutorial = true;
    s.stage.tutorialStage = TutorialStage::upgrade;
    return s;
}

TEST_F(GameManagerTest, LoadThenSaveReproducesTheRecordExactly) {
    *SA::SaveData = Distinct();
    gm->LoadData();
    EXPECT_EQ(gm->data.gameMoney, 13);
    EXPECT_EQ(gm->data.gameProgressLevel, 14);
    EXPECT_EQ(gm->data.boatLevel, 15);
    EXPECT_EQ(gm->data.dockLevel, 16);
    EXPECT_EQ(gm->data.upgradeSpeedLevel, 17);
    EXPECT_EQ(gm->data.upgradeRodLevel, 18);
    EXPECT_EQ(gm->data.upgradeCapacityLevel, 19);
    EXPECT_EQ(gm->data.workerIndex, 20);
    EXPECT_EQ(gm->data.gameProgressValue, 0.1f);
    EXPECT_TRUE(gm->data.tutorialFinished);
    EXPECT_EQ(gm->data.soldFish, 21);
    EXPECT_TRUE(gm->data.soldTutorial);
    EXPECT_EQ(gm->data._tutorialStage, TutorialStage::upgrade);
    *SA::SaveData = SaveData{};
    SA::SaveData->levelStarts = 1;  // not mirrored: stays as it is
    gm->SaveData();
    SaveData expected = Distinct();
    expected.privacyPolicyAccepted = false;
    expected.levelStarts = 1;
    expected.level = 0;
    EXPECT_EQ(*SA::SaveData, expected);
}

TEST_F(GameManagerTest, FreshRecordLoadsAsANewGame) {
    gm->LoadData();
    GameManager::Data fresh;
    fresh._tutorialStage = TutorialStage::goBoat;
    EXPECT_EQ(gm->data, fresh);
}

TEST_F(GameManagerTest, LoadsOnTheFirstFrameAtOrAfterHalfASecond) {
    SA::SaveData->coins = 40;
    for (int frame = 1; frame <= 29; ++frame) {
        Step();
        ASSERT_FALSE(gm->loaded()) << frame;
    }
    Step();  // t = 0.5
    EXPECT_TRUE(gm->loaded());
    EXPECT_EQ(gm->data.gameMoney, 40);
}

TEST_F(GameManagerTest, PauseWritesTheSaveAndResumeReadsNothing) {
    Step(30);
    ASSERT_TRUE(gm->loaded());
    gm->data.gameMoney = 77;
    world->SendApplicationPause(true);
    SaveData onDisk;
    std::string bytes = test::ReadFile(SavePath()), error;
    ASSERT_TRUE(StandardAssets::DecodeSaveData(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), onDisk, error));
    EXPECT_EQ(onDisk.coins, 77);
    // Change the file behind the game's back: resuming must not read it.
    SaveData other;
    other.coins = 5;
    auto otherBytes = StandardAssets::EncodeSaveData(other);
    test::WriteFile(SavePath(), std::string(otherBytes.begin(), otherBytes.end()));
    world->SendApplicationPause(false);
    EXPECT_EQ(gm->data.gameMoney, 77);
    EXPECT_EQ(SA::SaveData->coins, 77);
    world->SendApplicationQuit();
    bytes = test::ReadFile(SavePath());
    ASSERT_TRUE(StandardAssets::DecodeSaveData(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), onDisk, error));
    EXPECT_EQ(onDisk.coins, 77);
}

TEST_F(GameManagerTest, PauseOrQuitBeforeTheLoadNeverOverwritesTheSavedGame) {
    SaveData saved;
    saved.coins = 500;
    auto bytes = StandardAssets::EncodeSaveData(saved);
    test::WriteFile(SavePath(), std::string(bytes.begin(), bytes.end()));
    SA::Hide::LoadSaveData();
    gm->data.gameMoney = 1;  // the scene's designer value
    Step(3);
    world->SendApplicationPause(true);
    world->SendApplicationQuit();
    EXPECT_EQ(test::ReadFile(SavePath()), std::string(bytes.begin(), bytes.end()));
}

TEST_F(GameManagerTest, AddMoneyChangesNothing) {
    gm->LoadData();
    gm->AddMoney(50);
    EXPECT_EQ(gm->data.gameMoney, 0);
    EXPECT_EQ(gm->gameMoney, 0);
}

}  // namespace
