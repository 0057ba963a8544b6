// The game's command line: what it refuses before anything starts, what --help tells, and
// the run that finds no display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

// Runs reelport with different arguments and judges each run by its exit code and by text that
// must, or must not, appear in its output. The refusals are rows of one table fed to a single
// parameterised test. The save tests also put a file in place before the run and read it
// afterwards. Tests that need a data folder make a temporary one and remove it at the end; since
// the checks are all EXPECT, a failed one does not skip that removal.
struct Refused {
    const char* name;
    const char* arguments;
    const char* complaint;  // part of what the program prints
};

class CommandLineRefuses : public testing::TestWithParam<Refused> {};

TEST_P(CommandLineRefuses, BeforeTheGameStarts) {
    const Refused& c = GetParam();
    test::ProgramRun run = test::RunProgram("reelport", std::string("--headless ") + c.arguments);
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find(c.complaint), std::string::npos) << run.output;
    // This line is the sign that a game has started, and the tests below require it. If its
    // wording changes, this check would pass for nothing while those fail.
    EXPECT_EQ(run.output.find("Scene startup.json loaded"), std::string::npos) << run.output;
}

// Each complaint is matched as a substring, so the longer ones also pin the limits while the short
// ones pin just the option and the kind of error. NaN has its own rows because it compares false
// with everything, so a plain below-or-above range test would let it through. The row names become
// test names and must stay unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    testing::Values(Refused{"negative_seconds", "--seconds -3", "--seconds: must be a number from 0.001"},
                    Refused{"zero_seconds", "--seconds 0", "--seconds: must be a number"},
                    Refused{"nan_seconds", "--seconds nan", "--seconds: must be a number"},
                    Refused{"infinite_seconds", "--seconds inf", "--seconds: must be a number"},
                    Refused{"zero_frames", "--frames 0", "--frames: must be a number from 1"},
                    Refused{"negative_frames", "--frames -2", "--frames: must be a number"},
                    Refused{"zero_frame_time", "--dt 0", "--dt: must be a number from 0.0001 to 1"},
                    Refused{"nan_frame_time", "--dt nan", "--dt: must be a number"},
                    Refused{"frame_time_above_a_second", "--dt 2", "--dt: must be a number"},
                    Refused{"negative_seed", "--seed -1", "--seed: must be a whole number"},
                    Refused{"size_without_height", "--size 540", "--size must look like 540x960"},
                    Refused{"unknown_option", "--second 3", "--second"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpShowsTheDefaultsOfFrameTimeAndSeed) {
    test::ProgramRun run = test::RunProgram("reelport", "--help");
    EXPECT_EQ(run.code, 0) << run.output;
    // One sixtieth of a second, printed with six significant digits.
    EXPECT_NE(run.output.find("--dt T=0.0166667"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--seed N=1"), std::string::npos) << run.output;
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
    auto data = test::MakeTempDir("no-display");
    // The variables are unset for this run alone, so the result is the same on a desktop and on a
    // build machine. No --headless is given: the fallback has to come from the program itself.
    test::ProgramRun run = test::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                            test::ProgramPath("reelport") + " --data-dir '" + data.string() +
                                            "' --frames 3");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("reelport: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                              "set); running the headless game instead"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Scene startup.json loaded"), std::string::npos) << run.output;
    std::filesystem::remove_all(data);
}

TEST(CommandLineSave, APlayersSaveSurvivesARunInEveryStartScene) {
    for (const char* scene : {"0", "1"}) {
        SCOPED_TRACE(scene);
        auto data = test::MakeTempDir("start-scene");
        StandardAssets::SaveData saved;
        saved.privacyPolicyAccepted = true;
        saved.coins = 123;
        // Stored counting from 0 but logged counting from 1, so 3 here is expected below as
        // "island level 4".
        saved.gameProgressLevel = 3;
        auto bytes = StandardAssets::EncodeSaveData(saved);
        // Built from the iterator pair so that zero bytes in the encoded save do not cut it short.
        test::WriteFile(data / "save.data", std::string(bytes.begin(), bytes.end()));
        test::ProgramRun run = test::RunProgram(
            "reelport", "--headless --seconds 2 --scene " + std::string(scene) + " --data-dir '" + data.string() + "'");
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_NE(run.output.find("Scene startup.json loaded"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("GameManager: progress loaded (123 money, island level 4)"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("GameManager: progress saved (123 money)"), std::string::npos) << run.output;
        // The log alone would not show what reached the disk, so the file is decoded again.
        const StandardAssets::SaveData after = test::ReadSaveFile(data / "save.data");
        EXPECT_EQ(after.coins, 123);
        EXPECT_EQ(after.gameProgressLevel, 3);
        std::filesystem::remove_all(data);
    }
}

TEST(CommandLineSave, AFailedWriteIsReportedAsAFailureNotAsSaved) {
    auto parent = test::MakeTempDir("data-is-a-file");
    const std::filesystem::path file = parent / "data";
    // No file can be created beneath a regular file, so the write fails whatever permissions the
    // test runs with.
    test::WriteFile(file, "a regular file, not a folder");
    test::ProgramRun run = test::RunProgram("reelport", "--headless --seconds 1 --data-dir '" + file.string() + "'");
    // A failed save is reported in the output alone; the exit code stays 0.
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("[error] SA: the save file could not be written"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("progress saved"), std::string::npos) << run.output;
    EXPECT_EQ(test::ReadFile(file), "a regular file, not a folder");
    std::filesystem::remove_all(parent);
}

}  // namespace
