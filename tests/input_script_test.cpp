// Input files: the format's parser, and the feed that plays a file into the joystick and
// pointer at the given game times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace {

using eng::InputEvent;
using Kind = eng::InputEvent::Kind;

// Checks the input script format and its playback at three levels. The parser tests hand text to
// ParseInputScript and compare the events, the end time or the exact error message. The feed tests
// play parsed scripts through InputScriptPlayer into the shared eng::Input state, calling Feed
// before Step so that a frame sees the input due at its start time. The command line tests run the
// built game headless in a child process and judge it by exit code, output and save file.
TEST(InputScriptParse, AGoodFileGivesItsEventsInOrderWithTheirLines) {
    const char* text =
        "# a walk, a tap and an end\n"
        "\n"
        "0      stick 0 1      # up\n"
        "  1.5\tstick -0.6 0.8\r\n"
        "2 press 0.5 0.25\n"
        "2 move 1 0\n"
        "2.25 release\n"
        "3 stick 0 0\n"
        "4 end\n"
        "# trailing comment\n";
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(eng::ParseInputScript(text, script, error)) << error;
    // Seven commands give six events: `end` adds none and shows up only as endTime.
    ASSERT_EQ(script.events.size(), 6u);
    struct Want {
        double time;
        Kind kind;
        float x, y;
        int line;
    };
    // The press and the move share time 2 and must keep their file order. A release carries no
    // position, so its value is expected to be zero.
    const Want want[] = {{0, Kind::Stick, 0, 1, 3},      {1.5, Kind::Stick, -0.6f, 0.8f, 4}, {2, Kind::Press, 0.5f, 0.25f, 5},
                         {2, Kind::Move, 1, 0, 6},       {2.25, Kind::Release, 0, 0, 7},     {3, Kind::Stick, 0, 0, 8}};
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const InputEvent& e = script.events[i];
        EXPECT_EQ(e.time, want[i].time) << i;
        EXPECT_EQ(e.kind, want[i].kind) << i;
        EXPECT_FLOAT_EQ(e.value.x, want[i].x) << i;
        EXPECT_FLOAT_EQ(e.value.y, want[i].y) << i;
        EXPECT_EQ(e.line, want[i].line) << i;
    }
    EXPECT_EQ(script.endTime, 4);
}

TEST(InputScriptParse, AFullPushRoundedToThreeDecimalsIsTakenAsAFullPush) {
    eng::InputScript script;
    std::string error;
    // The length of (-0.656, 0.755) is about 1.00018, a little over 1 from rounding alone. It is
    // accepted and scaled back to 1, while 1.002 is refused in the malformed cases below.
    ASSERT_TRUE(eng::ParseInputScript("0 stick -0.656 0.755\n", script, error)) << error;
    ASSERT_EQ(script.events.size(), 1u);
    const eng::Vec2 v(script.events[0].value);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 1.0f, 1e-6f);
    EXPECT_LT(v.x, 0);
    // Scaling both components by one factor keeps their ratio; clamping only the larger one would
    // change it.
    EXPECT_NEAR(v.y / v.x, 0.755f / -0.656f, 1e-5f) << "the direction is kept";
}

TEST(InputScriptParse, AnEmptyFileOrOneOfCommentsIsAnEmptyScript) {
    // The last text ends without a newline and indents its second comment.
    for (const char* text : {"", "\n\n", "# nothing\n   # still nothing"}) {
        eng::InputScript script;
        std::string error;
        EXPECT_TRUE(eng::ParseInputScript(text, script, error)) << error;
        EXPECT_TRUE(script.empty());
    }
}

TEST(InputScriptParse, EachKindOfMalformedLineIsNamedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"stick 0 1", "line 1: expected a time in seconds, found 'stick'"},
        {"0 stick 0 1\n1x stick 0 1", "line 2: expected a time in seconds, found '1x'"},
        {"nan stick 0 0", "line 1: expected a time in seconds, found 'nan'"},
        {"inf stick 0 0", "line 1: expected a time in seconds, found 'inf'"},
        {"-1 stick 0 0", "line 1: the time must not be negative"},
        {"2 stick 0 1\n\n1 stick 0 0", "line 3: time 1 is earlier than the time on line 1"},
        {"1", "line 1: a command must follow the time (stick, press, move, release, dt, screen, pause, resume or end)"},
        {"1 jump", "line 1: unknown command 'jump' (stick, press, move, release, dt, screen, pause, resume or end)"},
        {"1 Stick 0 1", "line 1: unknown command 'Stick' (stick, press, move, release, dt, screen, pause, resume or end)"},
        {"1 stick 0", "line 1: stick takes two numbers, x and y"},
        {"1 stick 0 1 2", "line 1: stick takes two numbers, x and y"},
        {"1 stick up 1", "line 1: x 'up' is not a number"},
        {"1 stick 0 1,", "line 1: y '1,' is not a number"},
        {"1 stick 1 1", "line 1: stick deflection is longer than 1"},
        {"1 stick 0 1.002", "line 1: stick deflection is longer than 1"},
        {"1 stick -2 0", "line 1: stick deflection is longer than 1"},
        {"1 stick 1e300 0", "line 1: stick deflection is longer than 1"},
        {"1 press 0.5", "line 1: press takes two numbers, x and y"},
        {"1 press 1.5 0.5", "line 1: press position must lie in 0..1 of the screen"},
        {"1 move 0.5 -0.1", "line 1: move position must lie in 0..1 of the screen"},
        {"1 release 0 0", "line 1: release takes nothing after it"},
        {"1 end now", "line 1: end takes nothing after it"},
        {"0 dt", "line 1: dt takes one number, the frame time in seconds"},
        {"0 dt 0.01 0.02", "line 1: dt takes one number, the frame time in seconds"},
        {"0 dt fast", "line 1: frame time 'fast' is not a number"},
        {"0 dt 0", "line 1: the frame time must lie in 0.000001..1 seconds"},
        {"0 dt 1.5", "line 1: the frame time must lie in 0.000001..1 seconds"},
        {"0 screen 540", "line 1: screen takes two numbers, x and y"},
        {"0 screen 540.5 960", "line 1: screen sides must be whole numbers of pixels from 1 to 8192"},
        {"0 screen 0 960", "line 1: screen sides must be whole numbers of pixels from 1 to 8192"},
        {"0 screen 540 9000", "line 1: screen sides must be whole numbers of pixels from 1 to 8192"},
        {"0 pause now", "line 1: pause takes nothing after it"},
        {"0 resume 1", "line 1: resume takes nothing after it"},
        {"1 end\n2 stick 0 0", "line 2: nothing may follow 'end' (line 1)"},
    };
    for (const Case& c : cases) {
        eng::InputScript script;
        script.endTime = 7;  // whatever was there is cleared
        std::string error;
        EXPECT_FALSE(eng::ParseInputScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // Events read before the bad line must go as well: in the '1x' row the first line is valid
        // on its own.
        EXPECT_TRUE(script.empty()) << c.text;
    }
}

TEST(InputScriptParse, ALoadedFileNamesItselfInItsErrors) {
    auto dir = test::MakeTempDir("input");
    test::WriteFile(dir / "bad.input", "0 stick 0 1\n1 fly\n");
    eng::InputScript script;
    std::string error;
    EXPECT_FALSE(eng::LoadInputScript((dir / "bad.input").string(), script, error));
    // The prefix is the path just as it was passed in, followed by the parser's own message.
    EXPECT_EQ(error, (dir / "bad.input").string() + ": line 2: unknown command 'fly' (stick, press, move, release, dt, screen, pause, resume or end)");
    // The same error string is used again, so the new message has to replace the old one, not
    // follow it.
    EXPECT_FALSE(eng::LoadInputScript((dir / "missing.input").string(), script, error));
    EXPECT_EQ(error, (dir / "missing.input").string() + ": cannot be read");
    // The checks above are EXPECTs, which carry on after a failure, so the directory is removed
    // either way.
    std::filesystem::remove_all(dir);
}

// A joystick on a screen-space canvas, as on the island, stepped at a fixed frame time.
class InputScriptFeed : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Input is not part of the world, so a new world would not clear what an earlier test left
        // in it.
        eng::Input::Reset();
        // Press and move positions are fractions of this size, so 0.25 across and 0.5 up or down
        // come out as (100, 400).
        eng::Input::SetScreenSize(400, 800);
        NewWorld();
        eng::GameObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        canvas.AddComponent<eng::RectTransform>();
        eng::GameObject& stick = world->CreateObject("Joystick", &canvas.transform());
        stick.AddComponent<eng::RectTransform>();
        joystick = &stick.AddComponent<eng::Joystick>();
    }
    void TearDown() override {
        eng::Input::Reset();
        GameFixture::TearDown();
    }
    // Returns a value, so it cannot use ASSERT, which needs a void function. After a bad script
    // the test is marked failed but goes on with whatever was parsed.
    eng::InputScript Parse(const char* text) {
        eng::InputScript script;
        std::string error;
        EXPECT_TRUE(eng::ParseInputScript(text, script, error)) << error;
        return script;
    }
    // Points at the component on the Joystick object, so it is usable only while the test's world
    // lives.
    eng::Joystick* joystick = nullptr;
};

TEST_F(InputScriptFeed, StickDeflectionsReachTheJoystickFromTheFirstFrameAtOrAfterTheirTime) {
    const eng::InputScript script = Parse("0 stick 0 1\n0.5 stick -0.6 0.8\n1 stick 0 0\n");
    eng::InputScriptPlayer player(script);
    // A power of two adds up without rounding: frame 32 starts at exactly 0.5 and frame 64 at
    // exactly 1, the times of the second and third events.
    constexpr float kDt = 1.0f / 64;
    for (int frame = 0; frame < 80; ++frame) {
        // Read before Step moves the clock on, because both Feed and the expected direction go by
        // the frame's start time.
        const double t = world->time().time;
        player.Feed(t);
        Step(1, kDt);
        const eng::Vec2 want = t < 0.5 ? eng::Vec2(0, 1) : t < 1 ? eng::Vec2(-0.6f, 0.8f) : eng::Vec2(0, 0);
        EXPECT_EQ(joystick->Direction(), want) << "frame " << frame << " at " << t;
    }
    EXPECT_TRUE(player.finished());
}

TEST_F(InputScriptFeed, TheHeldStickSurvivesAKeyboardReadBetweenFrames) {
    const eng::InputScript script = Parse("0 stick 0.5 0\n");
    eng::InputScriptPlayer player(script);
    player.Feed(0);
    Step();
    eng::Input::SetKeyAxis(eng::Vec2(0, 0));  // the window reads the keys every frame
    // No new event is due here, yet the held 0.5 must still win over the zero axis set just
    // before.
    player.Feed(world->time().time);
    EXPECT_EQ(joystick->Direction(), eng::Vec2(0.5f, 0));
}

TEST_F(InputScriptFeed, PointerPressesLandAtScreenFractionsAndAPressAndReleaseInOneFrameIsATap) {
    // At 0.125 s a frame the events fall on frames 2, 4, 6 and 8. The last press and release share
    // time 1 and therefore frame 8.
    const eng::InputScript script =
        Parse("0.25 press 0.25 0.5\n0.5 move 0.5 0.75\n0.75 release\n1 press 1 1\n1 release\n");
    eng::InputScriptPlayer player(script);
    constexpr float kDt = 0.125f;  // frame k starts at k/8 s exactly
    struct Seen {
        bool held, down, up;
        eng::Vec2 at;
    };
    std::vector<Seen> seen;
    for (int frame = 0; frame < 10; ++frame) {
        player.Feed(world->time().time);
        // Sampled between Feed and Step, since the step ends the frame and takes the edges with
        // it.
        seen.push_back({eng::Input::GetMouseButton(0), eng::Input::GetMouseButtonDown(0), eng::Input::GetMouseButtonUp(0),
                        eng::Input::mousePosition()});
        Step(1, kDt);
    }
    EXPECT_FALSE(seen[1].held || seen[1].down);
    EXPECT_TRUE(seen[2].down && seen[2].held);
    EXPECT_EQ(seen[2].at, eng::Vec2(100, 400));
    EXPECT_TRUE(seen[3].held);
    EXPECT_FALSE(seen[3].down) << "an edge lasts one frame";
    EXPECT_TRUE(seen[4].held);
    // Half of 400 and three quarters of 800; the move changes the position while the button stays
    // held.
    EXPECT_EQ(seen[4].at, eng::Vec2(200, 600));
    EXPECT_TRUE(seen[6].up);
    EXPECT_FALSE(seen[6].held);
    EXPECT_EQ(seen[6].at, eng::Vec2(200, 600)) << "released where it was";
    EXPECT_TRUE(seen[8].down && seen[8].up && !seen[8].held) << "a tap at the corner";
    EXPECT_EQ(seen[8].at, eng::Vec2(400, 800));
    EXPECT_FALSE(seen[9].down || seen[9].up || seen[9].held);
}

TEST_F(InputScriptFeed, WithoutAScriptTheKeysStillSteer) {
    const eng::InputScript none;
    eng::InputScriptPlayer player(none);
    eng::Input::SetKeyAxis(eng::Vec2(1, 0));
    // An empty script has no stick to hold, so Feed must leave the key axis alone and not centre
    // it.
    player.Feed(5);
    EXPECT_EQ(joystick->Direction(), eng::Vec2(1, 0));
}

struct GameRun {
    // Stays -1 when the pipe could not be opened or the child did not exit normally, for instance
    // when a signal ended it.
    int code;
    std::string output;
};

// The arguments go through a shell, so callers put their paths in quotes. Standard error is joined
// to standard output, so one string holds both.
GameRun RunGame(const std::string& arguments) {
    const std::string command = std::string("'" REELPORT_BINARY_DIR "/reelport' --headless ") + arguments + " 2>&1";
    GameRun run{-1, ""};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // A line longer than 511 characters arrives in pieces, which are appended in order and so
        // join up again.
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        // pclose waits for the child and returns a wait status, not the exit code, so the code has
        // to be unpacked from it.
        const int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

TEST(InputFileCommandLine, AMalformedFileStopsTheGameBeforeItStartsNamingTheLine) {
    auto dir = test::MakeTempDir("input-cli");
    test::WriteFile(dir / "bad.input", "0 stick 0 1\n\n2 stick 3 0\n");
    const GameRun run = RunGame("--data-dir '" + dir.string() + "' --input '" + (dir / "bad.input").string() + "'");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.output.find("bad.input: line 3: stick deflection is longer than 1"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Fade"), std::string::npos) << "no frame ran:\n" << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "save.data"));
    std::filesystem::remove_all(dir);
}

TEST(InputFileCommandLine, AGoodFileRunsToItsEndAndQuits) {
    auto dir = test::MakeTempDir("input-cli");
    test::WriteFile(dir / "walk.input", "0 stick 0 1\n0.5 stick 0 0\n1.5 end\n");
    const GameRun run = RunGame("--accept-privacy --data-dir '" + dir.string() + "' --input '" +
                                (dir / "walk.input").string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    // The island loads about a second in; the save is written on quit.
    EXPECT_TRUE(std::filesystem::exists(dir / "save.data")) << run.output;
    // The stamp matches the time of `end`, so a save made at another moment would not be found.
    EXPECT_NE(run.output.find("1.500 [info] GameManager: progress saved"), std::string::npos)
        << "saved on quit at the script's end:\n" << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
