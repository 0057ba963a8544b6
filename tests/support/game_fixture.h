/*
 * Gives tests a game run that starts from the same known state inside one shared process. SetUp
 * fills and resets the statics and then points the save path at a new folder; TearDown destroys
 * the world before undoing that. The world itself is left to the test: call NewWorld before Step,
 * as the pointer starts out null. WriteSave, ReadSave and the running game meet at the one file
 * named by SavePath.
 */
#pragma once
// A fresh run of the game for each test: every type registered, run-long holders reset,
// a temporary data folder, and optionally a temporary content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/game_types.h"
#include "core/sa.h"
#include "core/save_file.h"
#include "engine/sound_device.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/world.h"

namespace test {

// The process id keeps parallel test programs apart and the counter keeps calls within one program
// apart, as in reelport-data-4711-1 and then reelport-content-4711-2. A folder left by an older
// process with the same id is removed first.
inline std::filesystem::path MakeTempDir(const std::string& name) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("reelport-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The save file at `path`, decoded; a file that does not decode fails the test.
inline StandardAssets::SaveData ReadSaveFile(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    StandardAssets::SaveData saved;
    std::string error;
    // EXPECT, because ASSERT returns without a value and can't stand in a function that returns
    // one. After a failure the caller still gets a record and runs on.
    EXPECT_TRUE(StandardAssets::DecodeSaveData(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), saved, error))
        << path << ": " << error;
    return saved;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterEngineTypes();
        RegisterGameTypes();
        ASSERT_EQ(eng::Registry::Get().conflicts(), std::vector<std::string>{});
        StandardAssets::SA::Hide::ResetRun();
        eng::Log::Clear();
        eng::Haptics::ClearPlayed();
        eng::Sound::ResetRun();
        eng::Alerts::ClearAutoAnswer();
        eng::Random::Seed(1);
        dataDir = MakeTempDir("data");
        eng::Device::SetPersistentDataPath(dataDir.string());
        eng::Resources::SetContentRoot(REELPORT_CONTENT_DIR_FOR_TESTS);
    }
    void TearDown() override {
        // The world goes first, so its components are destroyed while the statics, the data path
        // and the folders are still in place.
        world.reset();
        eng::Sound::ResetRun();
        StandardAssets::SA::Hide::ResetRun();
        eng::Device::SetPersistentDataPath("");
        eng::Resources::SetContentRoot(REELPORT_CONTENT_DIR_FOR_TESTS);
        std::filesystem::remove_all(dataDir);
        if (!contentDir.empty()) std::filesystem::remove_all(contentDir);
    }
    // A content folder of its own: the real scenes listed, plus the given files.
    void UseContent(const std::vector<std::pair<std::string, std::string>>& files) {
        contentDir = MakeTempDir("content");
        for (const auto& [path, text] : files) WriteFile(contentDir / path, text);
        eng::Resources::SetContentRoot(contentDir.string());
    }
    std::string RealScene(const std::string& file) {
        return ReadFile(std::filesystem::path(REELPORT_CONTENT_DIR_FOR_TESTS) / "scenes" / file);
    }
    eng::World& NewWorld() {
        // The new world is built before the assignment destroys the old one. A test that needs the
        // old one gone first calls world.reset() itself. The returned reference lasts until the
        // next call or TearDown.
        world = std::make_unique<eng::World>();
        return *world;
    }
    void Step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    std::string SavePath() const { return (dataDir / "save.data").string(); }
    // Puts `record` on disk as the player's save, for start-up to find.
    void WriteSave(const StandardAssets::SaveData& record) const {
        auto bytes = StandardAssets::EncodeSaveData(record);
        WriteFile(SavePath(), std::string(bytes.begin(), bytes.end()));
    }
    StandardAssets::SaveData ReadSave() const { return ReadSaveFile(SavePath()); }

    std::unique_ptr<eng::World> world;
    std::filesystem::path dataDir, contentDir;
};

}  // namespace test
