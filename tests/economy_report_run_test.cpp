// reelport --report DIR as a designer runs it: the CSV rows agree with the save the run
// wrote, the page and its plots are made by the project's script, and a long headless run
// shows its progress line only on a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

const std::string kData = REELPORT_TEST_DIR "/data/";

using Row = std::vector<std::string>;

// A CSV file's rows under its header, by column name.
struct Csv {
    std::map<std::string, std::size_t> column;
    std::vector<Row> rows;
    const std::string& At(const Row& row, const std::string& name) const { return row.at(column.at(name)); }
    long long Number(const Row& row, const std::string& name) const { return std::stoll(At(row, name)); }
    double Time(const Row& row) const { return std::stod(At(row, "time")); }
};

Row SplitLine(const std::string& line) {
    Row cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

Csv ReadCsv(const std::filesystem::path& path) {
    Csv csv;
    std::stringstream in(test::ReadFile(path));
    std::string line;
    if (!std::getline(in, line)) return csv;
    const Row header = SplitLine(line);
    for (std::size_t i = 0; i < header.size(); ++i) csv.column[header[i]] = i;
    while (std::getline(in, line)) {
        csv.rows.push_back(SplitLine(line));
        EXPECT_EQ(csv.rows.back().size(), header.size()) << path << ": " << line;
    }
    return csv;
}

bool HasProgram(const std::string& name) { return test::RunCommand("command -v " + name).code == 0; }

bool IsPng(const std::filesystem::path& path) { return test::ReadFile(path).starts_with("\x89PNG\r\n\x1a\n"); }

class EconomyReportRunTest : public test::GameFixture {
protected:
    // Plays `route` headless from `save` (JSON; "" for a fresh one) with --report and --check.
    test::ProgramRun PlayReported(const std::string& route, const std::string& save) {
        reportDir = test::MakeTempDir("report");
        if (!save.empty()) {
            const test::ProgramRun write = test::RunProgram("reelport-save", "write '" + SavePath() + "' < '" + kData + save + "'");
            EXPECT_EQ(write.code, 0) << write.output;
        }
        return test::RunProgram("reelport", "--headless --check --input '" + kData + route + "' --data-dir '" +
                                                dataDir.string() + "' --report '" + reportDir.string() + "'");
    }
    void TearDown() override {
        if (!reportDir.empty()) std::filesystem::remove_all(reportDir);
        GameFixture::TearDown();
    }
    // Plays it reported and reads what it left: the save and both CSV files.
    void ReadReportedRun(const std::string& route, const std::string& save) {
        const test::ProgramRun run = PlayReported(route, save);
        ASSERT_EQ(run.code, 0) << run.output;
        saved = ReadSave();
        events = ReadCsv(reportDir / "events.csv");
        samples = ReadCsv(reportDir / "samples.csv");
        ASSERT_FALSE(samples.rows.empty());
    }
    std::filesystem::path reportDir;
    StandardAssets::SaveData saved;
    Csv events, samples;
};

TEST_F(EconomyReportRunTest, TheProgressionRunsPurchasesPricesAndMoneyAgreeWithItsSave) {
    ASSERT_NO_FATAL_FAILURE(ReadReportedRun("progression.input", "progression.save.json"));

    std::map<std::string, int> bought;
    long long purchases = 0, paid = 0, earned = 0, sold = 0, delivered = 0;
    double lastTime = 0;
    for (const Row& row : events.rows) {
        EXPECT_GE(events.Time(row), lastTime) << "events in time order";
        lastTime = events.Time(row);
        const std::string& kind = events.At(row, "event");
        const long long amount = events.Number(row, "amount");
        if (kind == "purchase") {
            bought[events.At(row, "item")] += 1;
            purchases += 1;
            paid += amount;
            // Each purchase reaches the next level of its kind.
            EXPECT_EQ(events.Number(row, "level"), bought[events.At(row, "item")] + (events.At(row, "item") == "worker boat" ? 1 : 0));
            if (events.At(row, "item") == "dock") {
                EXPECT_EQ(amount, 50 * events.Number(row, "level"));
            }
        }
        if (kind == "earning") earned += amount;
        if (kind == "sale") sold += amount;
        if (kind == "delivery") delivered += amount;
    }
    // The save started at level 0 of everything, with 600 coins and the quay's worker boat.
    EXPECT_EQ(bought["fishing"], saved.upgradeRodLevel);
    EXPECT_EQ(bought["speed"], saved.upgradeSpeedLevel);
    EXPECT_EQ(bought["capacity"], saved.upgradeCapacityLevel);
    EXPECT_EQ(bought["boat"], saved.boatLevel);
    EXPECT_EQ(bought["dock"], saved.dockLevel);
    EXPECT_EQ(bought["worker boat"], saved.workerIndex - 1);
    // Nothing was paid toward a purchase left unfinished: the money is what was bought.
    EXPECT_EQ(600 + earned - paid, saved.coins);
    EXPECT_EQ(earned, 5 * sold);
    EXPECT_GT(delivered, 0);

    const Row& last = samples.rows.back();
    EXPECT_EQ(samples.Number(last, "banked"), saved.coins);
    EXPECT_EQ(samples.Number(last, "carried"), saved.coins);
    EXPECT_EQ(samples.Number(last, "spent"), paid);
    EXPECT_EQ(samples.Number(last, "earned"), earned);
    EXPECT_EQ(samples.Number(last, "fish_sold"), sold);
    EXPECT_EQ(samples.Number(last, "purchases"), purchases);
    EXPECT_EQ(samples.Number(last, "fish_delivered"), delivered);
    // One sample a second of game time, from the game's start to the end of the run.
    EXPECT_NEAR(samples.Time(last), 117, 0.01);
    EXPECT_NEAR(samples.Time(samples.rows[1]) - samples.Time(samples.rows[0]), 1.0, 0.02);
}

TEST_F(EconomyReportRunTest, TheFirstLoopsSaleIsOneRowAFishTokenAndItsSamplesFollowTheMoney) {
    ASSERT_NO_FATAL_FAILURE(ReadReportedRun("first_loop.input", ""));
    long long sold = 0;
    int sales = 0;
    for (const Row& row : events.rows)
        if (events.At(row, "event") == "sale") {
            sold += events.Number(row, "amount");
            sales += 1;
        }
    EXPECT_EQ(sold, 5);
    EXPECT_EQ(sales, 5);
    const Row& last = samples.rows.back();
    EXPECT_EQ(samples.Number(last, "banked"), saved.coins);
    EXPECT_EQ(saved.coins, 25);
    EXPECT_EQ(samples.Number(last, "fish_caught"), 5);
    // The money is made at the pile, not before: no sample shows money before a sale.
    for (const Row& row : samples.rows)
        if (samples.Number(row, "fish_sold") == 0) {
            EXPECT_EQ(samples.Number(row, "banked"), 0);
        }
}

TEST_F(EconomyReportRunTest, TheScriptMakesThePageWithBothPlotsOrSaysGnuplotIsMissing) {
    const test::ProgramRun run = PlayReported("progression.input", "progression.save.json");
    ASSERT_EQ(run.code, 0) << run.output;
    if (!HasProgram("gnuplot")) {
        EXPECT_NE(run.output.find("the report page was not made"), std::string::npos) << run.output;
        GTEST_SKIP() << "gnuplot is not installed (apt-get install gnuplot-nox): the page is not made";
    }
    EXPECT_TRUE(IsPng(reportDir / "money.png"));
    EXPECT_TRUE(IsPng(reportDir / "purchases.png"));
    EXPECT_TRUE(IsPng(reportDir / "fish.png"));
    const std::string page = test::ReadFile(reportDir / "report.md");
    EXPECT_NE(page.find("![Money over time](money.png)"), std::string::npos) << page;
    EXPECT_NE(page.find("![Purchases](purchases.png)"), std::string::npos) << page;
    EXPECT_NE(page.find("| boat | 1 | 250 |"), std::string::npos) << page;
    EXPECT_NE(page.find("| dock | 1 | 50 |"), std::string::npos) << page;

    // Run again by hand on the same folder, the script makes the same page.
    std::filesystem::remove(reportDir / "report.md");
    const test::ProgramRun again = test::RunCommand("bash '" REELPORT_TEST_DIR "/../scripts/economy-report.sh' '" + reportDir.string() + "'");
    EXPECT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(test::ReadFile(reportDir / "report.md"), page);
}

TEST_F(EconomyReportRunTest, TheScriptRefusesAFolderWithoutTheCsvFiles) {
    reportDir = test::MakeTempDir("empty-report");
    const test::ProgramRun run = test::RunCommand("bash '" REELPORT_TEST_DIR "/../scripts/economy-report.sh' '" + reportDir.string() + "'");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.output.find("samples.csv"), std::string::npos) << run.output;
}

TEST_F(EconomyReportRunTest, AReportFolderThatCannotBeMadeIsRefusedBeforeTheGameStarts) {
    const std::filesystem::path file = dataDir / "a-file";
    test::WriteFile(file, "x");
    const test::ProgramRun run = test::RunProgram("reelport", "--headless --seconds 1 --data-dir '" + dataDir.string() +
                                                                  "' --report '" + (file / "report").string() + "'");
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find("--report"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("progress loaded"), std::string::npos) << "the game did not start";
}

TEST_F(EconomyReportRunTest, ACheckedRunStopsAtTheFirstBrokenRuleWithItsMessageAndExitCode4) {
    // Content whose coin pool names one coin twice: a token in two places from the start.
    contentDir = test::MakeTempDir("content");
    std::filesystem::copy(REELPORT_CONTENT_DIR_FOR_TESTS, contentDir, std::filesystem::copy_options::recursive);
    const std::filesystem::path economy = contentDir / "resources/Island/Economy.json";
    std::string text = test::ReadFile(economy);
    const std::string second = R"("Pools/Coins/Coin001")";
    ASSERT_NE(text.find(second), std::string::npos);
    text.replace(text.find(second), second.size(), R"("Pools/Coins/Coin000")");
    test::WriteFile(economy, text);
    const std::string args = "--headless --seconds 5 --data-dir '" + dataDir.string() + "' --content-dir '" + contentDir.string() + "'";

    const test::ProgramRun checked = test::RunProgram("reelport", args + " --check");
    EXPECT_EQ(checked.code, 4) << checked.output;
    EXPECT_NE(checked.output.find("reelport: invariant broken at frame "), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("no token in two places: 1 entries of the token pools name a token listed before"),
              std::string::npos)
        << checked.output;
    // Found at the first frame checked: the one the island loaded its progress in.
    EXPECT_NE(checked.output.find("progress loaded"), std::string::npos);
    // Unchecked, the same content plays its five seconds.
    EXPECT_EQ(test::RunProgram("reelport", args).code, 0);
}

TEST_F(EconomyReportRunTest, TheProgressLineShowsOnATerminalAndNotThroughAPipe) {
    // Five game seconds end well inside one redraw of real time: the line must show all the same.
    const std::string args = "--headless --seconds 5 --data-dir '" + dataDir.string() + "'";
    const test::ProgramRun piped = test::RunProgram("reelport", args);
    ASSERT_EQ(piped.code, 0) << piped.output;
    EXPECT_EQ(piped.output.find("real time"), std::string::npos);
    EXPECT_EQ(piped.output.find('\r'), std::string::npos);
    if (!HasProgram("script")) GTEST_SKIP() << "no `script` to run the game on a pseudo-terminal";
    // `script` gives the game a terminal for both streams and copies what it wrote.
    const test::ProgramRun onTerminal =
        test::RunCommand("script -qfec \"" + test::ProgramPath("reelport") + " " + args + "\" /dev/null");
    ASSERT_EQ(onTerminal.code, 0) << onTerminal.output;
    const std::size_t line = onTerminal.output.find("x real time");
    ASSERT_NE(line, std::string::npos) << onTerminal.output;
    EXPECT_NE(onTerminal.output.find("\r\033[Kgame 0:"), std::string::npos);
    EXPECT_NE(onTerminal.output.find("purchases 0"), std::string::npos);
}

}  // namespace
