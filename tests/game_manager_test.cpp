// The progress data: its trip to and from the save record, the pause save, the load time.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/save_file.h"
#include "tests/support/game_fixture.h"
#include "tests/support/save_records.h"

using StandardAssets::SA;
using StandardAssets::SaveData;

namespace {

// No frame has run when a test begins, so a test can either call LoadData itself or step up to the
// timed load. The record in SA::SaveData and the manager's data are separate copies, and the tests
// change one to see when it reaches the other.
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

TEST_F(GameManagerTest, LoadThenSaveReproducesTheRecordExactly) {
    // Kept as a separate copy, because the live record is wiped before the data is written back.
    const SaveData saved = test::DistinctSaveRecord();
    *SA::SaveData = saved;
    gm->LoadData();
    EXPECT_EQ(gm->data.gameMoney, saved.coins);
    EXPECT_EQ(gm->data.gameProgressLevel, saved.gameProgressLevel);
    EXPECT_EQ(gm->data.boatLevel, saved.boatLevel);
    EXPECT_EQ(gm->data.dockLevel, saved.dockLevel);
    EXPECT_EQ(gm->data.upgradeSpeedLevel, saved.upgradeSpeedLevel);
    EXPECT_EQ(gm->data.upgradeRodLevel, saved.upgradeRodLevel);
    EXPECT_EQ(gm->data.upgradeCapacityLevel, saved.upgradeCapacityLevel);
    EXPECT_EQ(gm->data.workerIndex, saved.workerIndex);
    EXPECT_EQ(gm->data.gameProgressValue, saved.gameProgressValue);
    EXPECT_TRUE(gm->data.tutorialFinished);
    EXPECT_EQ(gm->data.soldFish, saved.soldFish);
    EXPECT_TRUE(gm->data.soldTutorial);
    EXPECT_EQ(gm->data._tutorialStage, saved.stage.tutorialStage);
    *SA::SaveData = SaveData{};
    SA::SaveData->levelStarts = 1;  // not mirrored: stays as it is
    gm->SaveData();
    SaveData expected = saved;
    // The manager does not carry these fields. The acceptance flag and the level therefore come
    // out as the blank record had them, and levelStarts keeps the 1 set above.
    expected.privacyPolicyAccepted = false;
    expected.levelStarts = 1;
    expected.level = 0;
    EXPECT_EQ(*SA::SaveData, expected);
}

TEST_F(GameManagerTest, FreshRecordLoadsAsANewGame) {
    gm->LoadData();
    GameManager::Data fresh;
    // The one place where a loaded new game differs from default data: the blank record's stage
    // loads as goBoat.
    fresh._tutorialStage = TutorialStage::goBoat;
    EXPECT_EQ(gm->data, fresh);
}

TEST_F(GameManagerTest, LoadsOnTheFirstFrameAtOrAfterHalfASecond) {
    SA::SaveData->coins = 40;
    // 29 frames of 1/60 s are about 0.483 s, so the load must not have happened on any of them.
    for (int frame = 1; frame <= 29; ++frame) {
        Step();
        ASSERT_FALSE(gm->loaded()) << frame;
    }
    Step();  // t = 0.5
    EXPECT_TRUE(gm->loaded());
    EXPECT_EQ(gm->data.gameMoney, 40);
}

TEST_F(GameManagerTest, PauseWritesTheSaveAndResumeReadsNothing) {
    // Half a second is needed first, since a pause before the load writes nothing.
    Step(30);
    ASSERT_TRUE(gm->loaded());
    gm->data.gameMoney = 77;
    world->SendApplicationPause(true);
    EXPECT_EQ(ReadSave().coins, 77);
    // Change the file behind the game's back: resuming must not read it.
    SaveData other;
    other.coins = 5;
    WriteSave(other);
    world->SendApplicationPause(false);
    EXPECT_EQ(gm->data.gameMoney, 77);
    EXPECT_EQ(SA::SaveData->coins, 77);
    // The file holds 5 and the memory 77 at this point; quitting writes the memory, so the 5 is
    // overwritten.
    world->SendApplicationQuit();
    EXPECT_EQ(ReadSave().coins, 77);
}

TEST_F(GameManagerTest, PauseOrQuitBeforeTheLoadNeverOverwritesTheSavedGame) {
    SaveData saved;
    saved.coins = 500;
    WriteSave(saved);
    const std::string bytes = test::ReadFile(SavePath());
    SA::Hide::LoadSaveData();
    gm->data.gameMoney = 1;  // the scene's designer value
    // Three frames are 0.05 s, well before the load at 0.5 s, so a save now would replace the 500
    // coins with the value 1.
    Step(3);
    world->SendApplicationPause(true);
    world->SendApplicationQuit();
    EXPECT_EQ(test::ReadFile(SavePath()), bytes);
}

TEST_F(GameManagerTest, WithoutALoadedRecordNothingIsLoadedAndTheSaveIsLeftAlone) {
    // The game scene started on its own: start-up never loaded a record.
    SaveData saved;
    saved.coins = 123;
    saved.gameProgressLevel = 3;
    WriteSave(saved);
    const std::string before = test::ReadFile(SavePath());
    // Leaves no record in memory, and loading just the settings does not create one, so
    // SA::SaveData is still null at the end.
    SA::Hide::ResetRun();
    SA::Hide::LoadSettings();
    gm->data.gameMoney = 1;  // the scene's designer value
    // Goes ten frames past the moment of the load, which gives a repeated error the chance to show
    // up in the count.
    Step(40);
    EXPECT_FALSE(gm->loaded());
    EXPECT_EQ(gm->data.gameMoney, 1);
    world->SendApplicationPause(true);
    world->SendApplicationQuit();
    EXPECT_EQ(SA::SaveData, nullptr);
    EXPECT_EQ(test::ReadFile(SavePath()), before);
    int errors = 0;
    for (const auto& e : eng::Log::Entries()) errors += e.level == eng::Log::Level::Error;
    EXPECT_EQ(errors, 1);  // said once, not every frame
}

TEST_F(GameManagerTest, TheSaveIsLoggedAsSavedOnlyWhenTheFileWasWritten) {
    struct Case {
        const char* name;
        bool dataFolderIsAFile;
        bool saved;
    };
    for (const Case& c : {Case{"a data folder", false, true}, Case{"a regular file as the data folder", true, false}}) {
        SCOPED_TRACE(c.name);
        // A regular file cannot contain save.data, so the second case makes the write fail without
        // touching permissions.
        const std::filesystem::path folder = dataDir / (c.dataFolderIsAFile ? "a-file" : "a-folder");
        if (c.dataFolderIsAFile)
            test::WriteFile(folder, "not a folder");
        else
            std::filesystem::create_directories(folder);
        // Set before the new run loads, so that each case works in its own place.
        eng::Device::SetPersistentDataPath(folder.string());
        SA::Hide::ResetRun();
        SA::Hide::Load();
        NewWorld();
        gm = &world->CreateObject("Game").AddComponent<GameManager>();
        eng::Log::Clear();
        // Without a load the quit would write nothing and log neither line, whatever the folder.
        gm->LoadData();
        gm->data.gameMoney = 5;
        world->SendApplicationQuit();
        bool savedLine = false, error = false;
        for (const auto& e : eng::Log::Entries()) {
            savedLine |= e.text.find("progress saved") != std::string::npos;
            error |= e.level == eng::Log::Level::Error && e.text.starts_with("SA: the save file could not be written");
        }
        EXPECT_EQ(savedLine, c.saved);
        EXPECT_EQ(error, !c.saved);
        // Checks the log against the disk: the "progress saved" line and the file must appear
        // together or not at all.
        EXPECT_EQ(std::filesystem::is_regular_file(folder / "save.data"), c.saved);
    }
}

// Both amounts are checked, the one in the progress data and the manager's own gameMoney, and both
// stay at 0 after a call with 50.
TEST_F(GameManagerTest, AddMoneyChangesNothing) {
    gm->LoadData();
    gm->AddMoney(50);
    EXPECT_EQ(gm->data.gameMoney, 0);
    EXPECT_EQ(gm->gameMoney, 0);
}

}  // namespace
