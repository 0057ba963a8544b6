// The autopilot plays the headless game from a fresh or a late save through the joystick and
// pointer alone, and a run that cannot reach its goal stops with a report and a non-zero exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

// The game time a log line "Autopilot: <what> at T s" gives; < 0 when there is none.
double TimeOf(const std::string& output, const std::string& what) {
    std::smatch m;
    const std::regex line("Autopilot: " + what + " at ([0-9.]+) s");
    return std::regex_search(output, m, line) ? std::stod(m[1]) : -1;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AutopilotRun, FromAFreshSaveItFinishesTheTutorialAndMakesItsFirstPurchase) {
    const auto dir = test::MakeTempDir("autopilot-fresh");
    const test::ProgramRun run =
        test::RunProgram("reelport", "--headless --autopilot --seconds 150 --data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    const double tutorial = TimeOf(run.output, "the tutorial is finished");
    ASSERT_GT(tutorial, 0) << run.output;
    EXPECT_LT(tutorial, 180) << "three game minutes at most";
    const double purchase = TimeOf(run.output, "bought an upgrade level");
    ASSERT_GT(purchase, 0) << run.output;
    EXPECT_GT(purchase, tutorial);
    EXPECT_EQ(run.output.find("stuck"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

// The money a run's "progress saved (N money)" line gives; -1 when there is none.
int SavedMoney(const std::string& output) {
    std::smatch m;
    return std::regex_search(output, m, std::regex("progress saved \\(([0-9]+) money\\)")) ? std::stoi(m[1]) : -1;
}

TEST(AutopilotRun, FromALateSaveWithEverythingBoughtItKeepsFishingAndSelling) {
    // Everything bought, 600 coins banked: the four worker boats crowd the schools. The boat
    // once drifted onto a school's fish there (their volume stops the casting) and waited
    // for a catch until the stuck watch ended the run, 449 s in.
    const auto dir = test::MakeTempDir("autopilot-late");
    const std::string save = (dir / "save.data").string();
    const test::ProgramRun write = test::RunProgram(
        "reelport-save", "write '" + save + "' < '" REELPORT_TEST_DIR "/data/late_game.save.json'");
    ASSERT_EQ(write.code, 0) << write.output;

    const test::ProgramRun run =
        test::RunProgram("reelport", "--headless --autopilot --check --seconds 900 --data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("stuck"), std::string::npos) << run.output;
    // The save's own worker boats come back a moment after the island loads: not a purchase.
    EXPECT_EQ(run.output.find("Autopilot: bought"), std::string::npos) << run.output;
    EXPECT_GE(TimeOf(run.output, "everything is bought"), 0) << run.output;
    // Fifteen game minutes of its own catches and the worker boats' landings, sold.
    EXPECT_GT(SavedMoney(run.output), 600 + 300) << run.output;
    std::filesystem::remove_all(dir);
}

TEST(AutopilotRun, AGoalItCannotReachStopsTheRunWithWhereAndWhy) {
    // The island with its home dock far out at sea, away from the boat and the island's
    // paths: the first loop cannot be played to its end.
    const auto content = test::MakeTempDir("autopilot-unreachable");
    std::filesystem::copy(REELPORT_CONTENT_DIR_FOR_TESTS, content, std::filesystem::copy_options::recursive);
    const auto world = content / "resources/Island/World.json";
    std::string text = ReadAll(world);
    const std::string home = R"("name": "HomeDock", "position": [0, 0.26, -20.5])";
    const auto at = text.find(home);
    ASSERT_NE(at, std::string::npos) << "the island's home dock moved: mend this fixture";
    text.replace(at, home.size(), R"("name": "HomeDock", "position": [0, 0.26, -95])");
    test::WriteFile(world, text);
    const auto data = test::MakeTempDir("autopilot-unreachable-data");

    const test::ProgramRun run = test::RunProgram(
        "reelport", "--headless --autopilot --seconds 300 --data-dir '" + data.string() + "' --content-dir '" +
                        content.string() + "'");
    EXPECT_EQ(run.code, 3) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex("autopilot: stuck at ([0-9.]+) s: no progress for 60 s")))
        << run.output;
    EXPECT_LT(std::stod(m[1]), 120) << "a minute after the last step closer";
    // Where it stands, what it was after and how far off, and what it waited for.
    EXPECT_TRUE(std::regex_search(run.output, std::regex("the avatar stands at \\(-?[0-9.]+, -?[0-9.]+, -?[0-9.]+\\) "
                                                         "(on foot|aboard the boat); goal: [a-z ]+ at \\([-0-9., ]+\\), "
                                                         "[0-9.]+ m away.*; waiting for [a-z ]+")))
        << run.output;
    EXPECT_NE(run.output.find("progress saved"), std::string::npos) << "the game still quits and saves";
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(data);
}

}  // namespace
