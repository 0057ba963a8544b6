// Loading and saving the save record through the settings' switch and the save file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/save_file.h"
#include "tests/support/game_fixture.h"

using StandardAssets::SA;
using StandardAssets::SaveData;

namespace {

class SaveFlowTest : public test::GameFixture {
protected:
    void UseSettings(bool loadSaveData) {
        UseContent({{"resources/SettingsData.json", std::string(R"({"record": "SettingsData", "fields": {"loadSettings": {"loadSaveData": )") +
                                                        (loadSaveData ? "true" : "false") + "}}}"}});
        SA::Hide::LoadSettings();
    }
    void WriteSave(const SaveData& s) {
        auto bytes = StandardAssets::EncodeSaveData(s);
        test::WriteFile(SavePath(), std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(SaveFlowTest, FreshSaveIsWrittenAsAFreshRecord) {
    NewWorld();
    SA::Hide::Load();
    ASSERT_NE(SA::SaveData, nullptr);
    EXPECT_EQ(*SA::SaveData, SaveData{});
    SA::Save();
    std::string bytes = test::ReadFile(SavePath());
    ASSERT_EQ(bytes.size(), 607u);
    SaveData decoded;
    decoded.level = 99;
    std::string error;
    ASSERT_TRUE(StandardAssets::DecodeSaveData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                               decoded, error));
    EXPECT_EQ(decoded, SaveData{});
    EXPECT_EQ(decoded.stage.tutorialStage, TutorialStage::goBoat);
}

TEST_F(SaveFlowTest, AnExistingSaveIsLoadedAndWrittenBack) {
    SaveData s;
    s.coins = 1234;
    s.level = 3;
    s.gameProgressValue = 0.45f;
    s.stage.tutorialStage = TutorialStage::sellFish;
    WriteSave(s);
    NewWorld();
    SA::Hide::Load();
    EXPECT_EQ(*SA::SaveData, s);
    SA::SaveData->coins = 7;
    SA::Save();
    SA::Hide::LoadSaveData();
    EXPECT_EQ(SA::SaveData->coins, 7);
}

TEST_F(SaveFlowTest, LoadingDisabledNeverTouchesTheFile) {
    SaveData s;
    s.coins = 55;
    WriteSave(s);
    std::string before = test::ReadFile(SavePath());
    UseSettings(false);
    SA::Hide::LoadSaveData();
    EXPECT_EQ(SA::SaveData->coins, 0);  // fresh, the file was not read
    SA::SaveData->coins = 999;
    SA::Save();
    EXPECT_EQ(test::ReadFile(SavePath()), before);
}

TEST_F(SaveFlowTest, SavingWithNoRecordWritesAFreshOneAndLeavesTheHolderEmpty) {
    NewWorld();
    SA::Hide::LoadSettings();
    ASSERT_EQ(SA::SaveData, nullptr);
    SA::Save();
    EXPECT_EQ(SA::SaveData, nullptr);
    std::string bytes = test::ReadFile(SavePath());
    auto fresh = StandardAssets::EncodeSaveData(SaveData{});
    EXPECT_EQ(bytes, std::string(fresh.begin(), fresh.end()));
}

TEST_F(SaveFlowTest, AnUnreadableSaveIsMovedAsideAndTheGameStartsFresh) {
    test::WriteFile(SavePath(), "this is not a save file");
    NewWorld();
    SA::Hide::Load();
    EXPECT_EQ(*SA::SaveData, SaveData{});
    EXPECT_FALSE(eng::Device::FileExists(SavePath()));
    EXPECT_EQ(test::ReadFile(SavePath() + ".bad-1"), "this is not a save file");
    bool warned = false;
    for (const auto& e : eng::Log::Entries())
        warned |= e.level == eng::Log::Level::Warning && e.text.find("kept as") != std::string::npos;
    EXPECT_TRUE(warned);
    // The next save writes a good file beside the kept one.
    SA::Save();
    EXPECT_EQ(test::ReadFile(SavePath()).size(), 607u);
    EXPECT_TRUE(eng::Device::FileExists(SavePath() + ".bad-1"));
}

TEST_F(SaveFlowTest, TemporaryFilesOfAnInterruptedSaveAreSweptAtStartUp) {
    SaveData s;
    s.coins = 41;
    WriteSave(s);
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string stale = SavePath() + ".tmp-" + std::to_string(dead) + "-0";
    test::WriteFile(stale, "half a save");
    NewWorld();
    SA::Hide::Load();
    EXPECT_EQ(SA::SaveData->coins, 41);
    EXPECT_FALSE(eng::Device::FileExists(stale));
    bool told = false;
    for (const auto& e : eng::Log::Entries()) told |= e.text == "SA: removed 1 temporary save files of interrupted saves";
    EXPECT_TRUE(told);
}

TEST_F(SaveFlowTest, AWriteFailureIsLoggedAndTheRecordStaysValid) {
    NewWorld();
    SA::Hide::Load();
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directories(SavePath());
    SA::SaveData->coins = 3;
    SA::Save();
    EXPECT_EQ(SA::SaveData->coins, 3);
    bool logged = false;
    for (const auto& e : eng::Log::Entries()) logged |= e.level == eng::Log::Level::Error;
    EXPECT_TRUE(logged);
}

}  // namespace
