// Whole runs of the shipped game: the same content, save, seed and input give the same run
// (the same log, time column included, and the same save file, byte for byte), and a
// recorded game, in the window or headless, replays headless to the same run at the frame
// times it was recorded at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kChest = REELPORT_TEST_DIR "/data/chest.input";
const std::string kFirstLoop = REELPORT_TEST_DIR "/data/first_loop.input";

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The game's own log lines ("  12.345 [info] ..."), less the one line in which the front
// end says why there is no sound (the window and the headless runner give other reasons).
std::string GameLog(const std::string& output) {
    std::istringstream in(output);
    std::string line, log;
    while (std::getline(in, line)) {
        const std::size_t bracket = line.find(" [");
        if (bracket == std::string::npos || line.find_first_not_of(" 0123456789.") != bracket + 1) continue;
        if (line.find("] Sound: ") != std::string::npos) continue;
        log += line + "\n";
    }
    return log;
}

// Lines of `text` that hold `command` as their second word.
int CountCommand(const std::string& text, const std::string& command) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string time, word;
        if (words >> time >> word && time[0] != '#' && word == command) ++n;
    }
    return n;
}

// The input file less its frame-time lines: the same play at the runner's fixed frame time.
std::string WithoutFrameTimes(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find(" dt ") == std::string::npos) out += line + "\n";
    return out;
}

class ReplayRunTest : public testing::Test {
protected:
    void SetUp() override { dir = test::MakeTempDir("replay"); }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run from a fresh save in the data folder `name`; `environment` goes in
    // front of the command.
    test::ProgramRun Headless(const std::string& name, const std::string& arguments,
                              const std::string& environment = "") {
        fs::create_directories(dir / name);
        return test::RunCommand(environment + " " + test::ProgramPath("reelport") + " --headless --data-dir " +
                                Quoted(dir / name) + " " + arguments);
    }
    std::string Save(const std::string& name) const { return test::ReadFile(dir / name / "save.data"); }

    fs::path dir;
};

TEST_F(ReplayRunTest, TwoRunsWithTheSameSeedAndInputGiveTheSameLogAndSave) {
    // The heap handed out filled with different bytes, at different addresses: a value read
    // before it is set, or an order taken from pointers, would show.
    const std::string first = "GLIBC_TUNABLES=glibc.malloc.perturb=85", second = "GLIBC_TUNABLES=glibc.malloc.perturb=170";
    const test::ProgramRun a = Headless("a", "--seed 7 --input '" + kFirstLoop + "'", first);
    const test::ProgramRun b = Headless("b", "--seed 7 --input '" + kFirstLoop + "'", second);
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_EQ(a.output, b.output);
    EXPECT_NE(a.output.find("38.000 [info] GameManager: progress saved (25 money)"), std::string::npos) << a.output;
    ASSERT_EQ(Save("a").size(), 607u);
    EXPECT_EQ(Save("a"), Save("b"));

    // The shark patrols between points the generator picks: the seed shows in when it bites,
    // so the same seed is what makes the runs the same.
    const std::string shark = "--input '" REELPORT_TEST_DIR "/data/shark_bite.input'";
    const test::ProgramRun seven = Headless("shark 7", "--seed 7 " + shark, first);
    const test::ProgramRun again = Headless("shark 7 again", "--seed 7 " + shark, second);
    const test::ProgramRun eight = Headless("shark 8", "--seed 8 " + shark, first);
    ASSERT_NE(seven.output.find("SeaRescue: THE SHARK GOT YOU!"), std::string::npos) << seven.output;
    EXPECT_EQ(again.output, seven.output);
    EXPECT_EQ(Save("shark 7 again"), Save("shark 7"));
    EXPECT_NE(eight.output, seven.output) << "the seed changes nothing?";
}

TEST_F(ReplayRunTest, ARecordingAtAnUnevenFrameRateReplaysToTheSameRunAtItsFrameTimes) {
    // The chest route at frame times that change every twentieth of a second, from 7 ms
    // to 50 ms: a stand-in for a window whose frame rate wanders.
    std::map<double, std::string> lines;  // ordered by time; the route's lines come first at a tie
    std::istringstream route(test::ReadFile(kChest));
    for (std::string line; std::getline(route, line);) {
        std::istringstream words(line);
        double time = 0;
        if (words >> time) lines[time] += line + "\n";
    }
    const float steps[] = {0.016f, 0.007f, 0.033f, 0.05f, 0.011f, 0.023f};
    for (int i = 0; i < 9 * 20; ++i) {
        const double time = i * 0.05;
        lines[time] += std::to_string(time) + " dt " + std::to_string(steps[i % 6]) + "\n";
    }
    std::string uneven;
    for (const auto& [time, text] : lines) uneven += text;
    test::WriteFile(dir / "uneven.input", uneven);

    const test::ProgramRun played =
        Headless("played", "--input " + Quoted(dir / "uneven.input") + " --record " + Quoted(dir / "rec.input"));
    ASSERT_EQ(played.code, 0) << played.output;
    const std::string recording = test::ReadFile(dir / "rec.input");
    EXPECT_GT(CountCommand(recording, "dt"), 100) << recording;
    EXPECT_EQ(CountCommand(recording, "stick"), 3) << recording;
    EXPECT_EQ(CountCommand(recording, "end"), 1) << recording;

    const test::ProgramRun replayed = Headless("replayed", "--input " + Quoted(dir / "rec.input"));
    ASSERT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_EQ(replayed.output, played.output);
    EXPECT_NE(played.output.find("GameManager: progress saved (120 money)"), std::string::npos) << played.output;
    ASSERT_EQ(Save("played").size(), 607u);
    EXPECT_EQ(Save("replayed"), Save("played"));

    // Not only the end: where the avatar, its boat, the fish and the money are every
    // twentieth of a second is the same too.
    auto trace = [this](const std::string& input, const std::string& name) {
        fs::create_directories(dir / name);
        return test::RunProgram("reelport-trace", Quoted(dir / input) + " --every 0.05 --data-dir " + Quoted(dir / name));
    };
    const test::ProgramRun playedTrace = trace("uneven.input", "trace played");
    const test::ProgramRun replayedTrace = trace("rec.input", "trace replayed");
    ASSERT_EQ(playedTrace.code, 0) << playedTrace.output;
    EXPECT_GT(std::count(playedTrace.output.begin(), playedTrace.output.end(), '\n'), 170);
    EXPECT_EQ(replayedTrace.output, playedTrace.output);

    // The frame times are what makes it the same run: at the fixed frame time it is another.
    test::WriteFile(dir / "fixed.input", WithoutFrameTimes(recording));
    const test::ProgramRun fixed = Headless("fixed", "--input " + Quoted(dir / "fixed.input"));
    ASSERT_EQ(fixed.code, 0) << fixed.output;
    EXPECT_NE(fixed.output, played.output);
}

TEST_F(ReplayRunTest, RecordingsAtSteadyFrameRatesReplayWithoutBeingToldTheRate) {
    // Played at 30 and at 144 frames a second; the replays get no --dt: the file has it.
    for (const char* dt : {"0.0333333", "0.00694444"}) {
        const std::string rate = std::string("dt ") + dt;
        const test::ProgramRun played = Headless(rate + " played", "--dt " + std::string(dt) + " --input '" + kChest +
                                                                       "' --record " + Quoted(dir / (rate + ".input")));
        ASSERT_EQ(played.code, 0) << played.output;
        const std::string recording = test::ReadFile(dir / (rate + ".input"));
        EXPECT_EQ(CountCommand(recording, "dt"), 1) << recording;
        const test::ProgramRun replayed = Headless(rate + " replayed", "--input " + Quoted(dir / (rate + ".input")));
        ASSERT_EQ(replayed.code, 0) << replayed.output;
        EXPECT_EQ(replayed.output, played.output) << rate;
        EXPECT_NE(played.output.find("GameManager: progress saved (120 money)"), std::string::npos) << played.output;
        EXPECT_EQ(Save(rate + " replayed"), Save(rate + " played")) << rate;
    }
}

TEST_F(ReplayRunTest, AnAutopilotGameRecordedHeadlessReplaysToTheSameSaveAndLog) {
    // Five minutes of the whole loop with purchases: a long stretch for any drift to show.
    const test::ProgramRun played =
        Headless("autopilot", "--autopilot --seconds 300 --record " + Quoted(dir / "autopilot.input"));
    ASSERT_EQ(played.code, 0) << played.output;
    ASSERT_NE(played.output.find("Autopilot: bought"), std::string::npos) << played.output;
    const test::ProgramRun replayed = Headless("replayed", "--input " + Quoted(dir / "autopilot.input"));
    ASSERT_EQ(replayed.code, 0) << replayed.output;
    // The autopilot's own lines say what it decided; the replay has no autopilot.
    auto withoutAutopilot = [](const std::string& output) {
        std::istringstream in(output);
        std::string line, kept;
        while (std::getline(in, line))
            if (line.find("] Autopilot: ") == std::string::npos) kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(withoutAutopilot(replayed.output), withoutAutopilot(played.output));
    ASSERT_EQ(Save("autopilot").size(), 607u);
    EXPECT_EQ(Save("replayed"), Save("autopilot"));
}

TEST_F(ReplayRunTest, ARecordingKeepsTheSaveItStartedFromSoItReplaysOnAnotherMachine) {
    // A player's game part way through: 600 coins, a worker boat bought, the sound off.
    fs::create_directories(dir / "player");
    ASSERT_EQ(test::RunCommand(test::ProgramPath("reelport-save") + " write " + Quoted(dir / "player" / "save.data") +
                               " < '" REELPORT_TEST_DIR "/data/progression.save.json'")
                  .code,
              0);
    test::WriteFile(dir / "player" / "sound.cfg", "muted = true\n");
    const std::string started = Save("player");
    test::WriteFile(dir / "rec.input.save.data", "left over from an earlier recording");
    const test::ProgramRun played =
        Headless("player", "--input '" REELPORT_TEST_DIR "/data/progression.input' --record " + Quoted(dir / "rec.input"));
    ASSERT_EQ(played.code, 0) << played.output;
    EXPECT_EQ(test::ReadFile(dir / "rec.input.save.data"), started);
    EXPECT_EQ(test::ReadFile(dir / "rec.input.sound.cfg"), "muted = true\n");
    EXPECT_NE(Save("player"), started) << "the game went on and saved";

    // Elsewhere, with nothing but the three files.
    fs::create_directories(dir / "tester");
    fs::copy_file(dir / "rec.input.save.data", dir / "tester" / "save.data");
    fs::copy_file(dir / "rec.input.sound.cfg", dir / "tester" / "sound.cfg");
    const test::ProgramRun replayed = Headless("tester", "--input " + Quoted(dir / "rec.input"));
    ASSERT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_EQ(replayed.output, played.output);
    EXPECT_EQ(Save("tester"), Save("player"));

    // A game from a fresh folder has no save to keep: no copy is left lying about.
    const test::ProgramRun fresh = Headless("fresh", "--frames 5 --record " + Quoted(dir / "rec.input"));
    ASSERT_EQ(fresh.code, 0) << fresh.output;
    EXPECT_FALSE(fs::exists(dir / "rec.input.save.data"));
    EXPECT_FALSE(fs::exists(dir / "rec.input.sound.cfg"));
}

TEST_F(ReplayRunTest, ARecordingThatCannotBeWrittenStopsTheGameBeforeItStarts) {
    const test::ProgramRun run = Headless("a", "--record " + Quoted(dir / "missing" / "rec.input"));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.output.find("reelport: --record: " + (dir / "missing" / "rec.input").string() + ": cannot be written"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Scene startup.json loaded"), std::string::npos) << run.output;
}

// Played in a window under a virtual X server at whatever frame rate it manages.
class WindowReplayTest : public ReplayRunTest {
protected:
    void SetUp() override {
        ReplayRunTest::SetUp();
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    }
    // Runs `script` (bash; $GAME is the game's command with the data folder "window" and
    // a recording to rec.input) on a virtual display, and returns what the game printed.
    std::string OnDisplay(const std::string& script) {
        fs::create_directories(dir / "window");
        const std::string game = test::ProgramPath("reelport") + " --data-dir " + Quoted(dir / "window") +
                                 " --accept-privacy --size 180x320 --record " + Quoted(dir / "rec.input");
        test::WriteFile(dir / "play.sh", "GAME=\"" + game + "\"\nLOG=" + Quoted(dir / "game.log") + "\n" + script);
        // Tests run side by side: a display number of our own, and again when two servers raced.
        const std::string server = std::to_string(600 + ::getpid() % 300);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const test::ProgramRun run = test::RunCommand("xvfb-run -a -n " + server +
                                                          " -s '-screen 0 640x480x24' bash " + Quoted(dir / "play.sh"));
            if (run.output.find("Xvfb failed to start") == std::string::npos) break;
        }
        return test::ReadFile(dir / "game.log");
    }
    // Replays the window's recording headless and expects the same save and game log.
    void ExpectTheSameRunHeadless(const std::string& windowLog) {
        const test::ProgramRun replay = Headless("replay", "--input " + Quoted(dir / "rec.input"));
        ASSERT_EQ(replay.code, 0) << replay.output;
        ASSERT_EQ(Save("window").size(), 607u) << windowLog;
        EXPECT_EQ(Save("replay"), Save("window"));
        EXPECT_EQ(GameLog(replay.output), GameLog(windowLog));
        EXPECT_NE(GameLog(windowLog).find("GameManager: progress saved"), std::string::npos) << windowLog;
    }
};

TEST_F(WindowReplayTest, AScriptedGameInTheWindowReplaysHeadlessToTheSameSaveAndLog) {
    const std::string log = OnDisplay("eval \"$GAME --input '" + kChest + "'\" >\"$LOG\" 2>&1\n");
    const std::string recording = test::ReadFile(dir / "rec.input");
    // The window's own frame times, not the fixed step.
    EXPECT_GT(CountCommand(recording, "dt"), 1) << recording;
    EXPECT_NE(log.find("GameManager: progress saved (120 money)"), std::string::npos) << log;
    ExpectTheSameRunHeadless(log);
}

TEST_F(WindowReplayTest, KeysAndMouseDragsPlayedByHandReplayHeadlessToTheSameSaveAndLog) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    const std::string log = OnDisplay(R"(eval "$GAME" >"$LOG" 2>&1 &
pid=$!
for i in $(seq 600); do grep -q 'progress loaded' "$LOG" && break; kill -0 $pid 2>/dev/null || break; sleep 0.05; done
W=$(timeout 20 xdotool search --sync --name '^Reelport$' | head -1)
xdotool windowfocus --sync $W
xdotool keydown Down; sleep 1; xdotool keydown Left; sleep 0.4; xdotool keyup Left; sleep 0.4; xdotool keyup Down
xdotool mousemove --window $W 90 200 mousedown 1
sleep 0.2; xdotool mousemove --window $W 60 150; sleep 0.5; xdotool mousemove --window $W 120 150; sleep 0.4
xdotool mouseup 1; sleep 0.3; xdotool click 1
sleep 0.3
xdotool key Escape
wait $pid
)");
    const std::string recording = test::ReadFile(dir / "rec.input");
    EXPECT_GE(CountCommand(recording, "stick"), 3) << recording;  // down, a diagonal, down, let go
    EXPECT_GE(CountCommand(recording, "press"), 2) << recording;
    EXPECT_GE(CountCommand(recording, "move"), 2) << recording;
    EXPECT_GE(CountCommand(recording, "release"), 2) << recording;
    EXPECT_NE(recording.find("-0.70710677 -0.70710677"), std::string::npos) << "the diagonal:\n" << recording;
    ExpectTheSameRunHeadless(log);
}

}  // namespace
