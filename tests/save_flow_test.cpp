// Loading and saving the save record through the settings' switch and the save file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>

#include "core/save_file.h"
#include "core/save_limits.h"
#include "tests/support/game_fixture.h"

using StandardAssets::SA;
using StandardAssets::SaveData;

namespace {

class SaveFlowTest : public test::GameFixture {
protected:
    // Installs a settings file holding only this switch and loads it at once, so it has to be
    // called before the load or save that should obey it.
    void UseSettings(bool loadSaveData) {
        UseContent({{"resources/SettingsData.json", std::string(R"({"record": "SettingsData", "fields": {"loadSettings": {"loadSaveData": )") +
                                                        (loadSaveData ? "true" : "false") + "}}}"}});
        SA::Hide::LoadSettings();
    }
};

// No save is written beforehand, so the load has to supply a default record. Saving that one must
// give a complete file of the fixed size.
TEST_F(SaveFlowTest, FreshSaveIsWrittenAsAFreshRecord) {
    NewWorld();
    SA::Hide::Load();
    ASSERT_NE(SA::SaveData, nullptr);
    EXPECT_EQ(*SA::SaveData, SaveData{});
    SA::Save();
    std::string bytes = test::ReadFile(SavePath());
    ASSERT_EQ(bytes.size(), 607u);
    SaveData decoded;
    // A value that differs from the default, so the comparison below passes only if the decoder
    // really sets the field.
    decoded.level = 99;
    std::string error;
    ASSERT_TRUE(StandardAssets::DecodeSaveData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                               decoded, error));
    EXPECT_EQ(decoded, SaveData{});
    EXPECT_EQ(decoded.stage.tutorialStage, TutorialStage::goBoat);
}

// The values lie inside the ranges the loader allows, so the record must come back unchanged,
// without any correction.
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
    // Makes the record in memory differ from the file, so the file staying the same shows that
    // saving is switched off as well as loading.
    SA::SaveData->coins = 999;
    SA::Save();
    EXPECT_EQ(test::ReadFile(SavePath()), before);
}

TEST_F(SaveFlowTest, SavingWithNoRecordLeavesTheSaveFileAsItIs) {
    SaveData s;
    s.coins = 123;
    WriteSave(s);
    const std::string before = test::ReadFile(SavePath());
    NewWorld();
    // Only the settings are loaded, not the save data, which leaves the record null. Save must
    // then return false and log an error instead of writing a default record over the player's
    // file.
    SA::Hide::LoadSettings();
    ASSERT_EQ(SA::SaveData, nullptr);
    EXPECT_FALSE(SA::Save());
    EXPECT_EQ(SA::SaveData, nullptr);
    EXPECT_EQ(test::ReadFile(SavePath()), before);
    bool logged = false;
    for (const auto& e : eng::Log::Entries()) logged |= e.level == eng::Log::Level::Error;
    EXPECT_TRUE(logged);
}

TEST_F(SaveFlowTest, LoadedValuesAreKeptWhereTheGamesArithmeticCannotOverflow) {
    using StandardAssets::kMaxSavedCounter;
    // `set` puts one field out of range, `kept` checks the value after loading, and `warning` is
    // the beginning of the expected log line.
    struct Case {
        const char* name;
        std::function<void(SaveData&)> set;
        std::function<bool(const SaveData&)> kept;
        const char* warning;
    };
    // Being constexpr, it can be read inside the lambda below without a capture.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"island level at the int32 limit", [](SaveData& d) { d.gameProgressLevel = INT32_MAX; },
         [](const SaveData& d) { return d.gameProgressLevel == kMaxSavedCounter; },
         "SA: the saved gameProgressLevel of 2147483647 is out of range; it is kept at 1000000000"},
        {"level at the int32 limit", [](SaveData& d) { d.level = INT32_MAX; },
         [](const SaveData& d) { return d.level == kMaxSavedCounter; }, "SA: the saved level of 2147483647"},
        {"money at the lowest int32", [](SaveData& d) { d.coins = INT32_MIN; },
         [](const SaveData& d) { return d.coins == -kMaxSavedCounter; }, "SA: the saved coins of -2147483648"},
        {"bar fill above 1", [](SaveData& d) { d.gameProgressValue = 1.5f; },
         [](const SaveData& d) { return d.gameProgressValue == 1.0f; }, "SA: the saved gameProgressValue of 1.5"},
        {"bar fill below 0", [](SaveData& d) { d.gameProgressValue = -0.25f; },
         [](const SaveData& d) { return d.gameProgressValue == 0.0f; }, "SA: the saved gameProgressValue of -0.25"},
        {"bar fill not a number", [](SaveData& d) { d.gameProgressValue = nan; },
         [](const SaveData& d) { return d.gameProgressValue == 0.0f; }, "SA: the saved gameProgressValue of NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData s;
        // The limit itself is still allowed: only values beyond it are changed, so this field must
        // not add a second warning.
        s.boatLevel = kMaxSavedCounter;  // at the edge: loads as it is
        s.soldFish = 7;
        c.set(s);
        WriteSave(s);
        // Cleared for each case, so the warnings counted below come from this load and not from an
        // earlier one.
        eng::Log::Clear();
        NewWorld();
        SA::Hide::Load();
        EXPECT_TRUE(c.kept(*SA::SaveData));
        EXPECT_EQ(SA::SaveData->boatLevel, kMaxSavedCounter);
        EXPECT_EQ(SA::SaveData->soldFish, 7);
        int warnings = 0;
        bool named = false;
        for (const auto& e : eng::Log::Entries()) {
            warnings += e.level == eng::Log::Level::Warning;
            // Compares only the start of the text, so most cases can stop after the offending
            // value while the first spells out the whole message.
            named |= e.text.starts_with(c.warning);
        }
        // Exactly one warning: the field that was out of range is reported once, and the untouched
        // fields not at all.
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(named);
    }
}

// Data that cannot be decoded is not thrown away. The file is renamed with a ".bad-1" suffix, its
// content intact, and the game goes on with a default record.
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
    // Obtains the id of a process that has ended, because a temporary file carries its writer's id
    // in its name and is swept only when that writer is gone.
    const pid_t dead = fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // inherited from the test process.
    if (dead == 0) _exit(0);
    // Until it is waited for, an ended child still occupies its process id and would look alive.
    waitpid(dead, nullptr, 0);
    const std::string stale = SavePath() + ".tmp-" + std::to_string(dead) + "-0";
    test::WriteFile(stale, "half a save");
    NewWorld();
    SA::Hide::Load();
    EXPECT_EQ(SA::SaveData->coins, 41);
    EXPECT_FALSE(eng::Device::FileExists(stale));
    bool told = false;
    // The message includes the count, so this also checks that the stale file was the only one
    // removed.
    for (const auto& e : eng::Log::Entries()) told |= e.text == "SA: removed 1 temporary save files of interrupted saves";
    EXPECT_TRUE(told);
}

// A failed write must reach the log as an error and leave the record in memory usable, with the
// player's latest values.
TEST_F(SaveFlowTest, AWriteFailureIsLoggedAndTheRecordStaysValid) {
    NewWorld();
    SA::Hide::Load();
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directories(SavePath());
    // The folder is created only after Load, so the load itself meets no obstacle and just the
    // save fails.
    SA::SaveData->coins = 3;
    SA::Save();
    EXPECT_EQ(SA::SaveData->coins, 3);
    bool logged = false;
    for (const auto& e : eng::Log::Entries()) logged |= e.level == eng::Log::Level::Error;
    EXPECT_TRUE(logged);
}

}  // namespace
