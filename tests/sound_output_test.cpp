// The built game's sound output: silent with one log line where there is no device to play
// on, and the sea really reaching a device where there is one (SDL's disk driver, which
// writes what it plays to a file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

// The built program is run as a child process and judged by its exit code, its log and, with SDL's
// disk driver, the raw samples it wrote. Game() builds the shell command from the inside out: the
// program, then a virtual display if a window is wanted, then the environment. Each test has a
// temporary directory for the game's data and output, removed in TearDown. Window cases need
// xvfb-run and are left out where it is not installed. CountLines counts matching lines, so a line
// holding the text twice counts once.
int CountLines(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
    return n;
}

class SoundOutput : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::MakeTempDir("sound-output"); }
    void TearDown() override { fs::remove_all(dir_); }

    test::ProgramRun Game(const std::string& environment, const std::string& arguments, bool window) {
        std::string command = test::ProgramPath("reelport") + " --data-dir '" + (dir_ / "data").string() +
                              "' --size 90x160 " + arguments;
        // Tests run in parallel: each searches for a free display from a number of its own.
        if (window)
            command = "xvfb-run -a -n " + std::to_string(600 + ::getpid() % 300) + " -s '-screen 0 640x480x24' " + command;
        // env goes outermost so that the variables pass through xvfb-run to the game. With an
        // empty environment it simply runs the command.
        command = "env " + environment + " " + command;
        test::ProgramRun run;
        for (int attempt = 0; attempt < 3; ++attempt) {
            run = test::RunCommand(command);
            // Only a display that failed to start is tried again, up to three runs in all. Any
            // other result is returned at once, so a failing game is not hidden by a retry.
            if (run.output.find("Xvfb failed to start") == std::string::npos) break;
        }
        return run;
    }
    bool HaveXvfb() const { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

    fs::path dir_;
};

TEST_F(SoundOutput, WithoutAnAudioDeviceTheGameRunsSilentAndSaysSoOnce) {
    struct Case {
        const char* name;
        std::string environment, arguments;
        bool window;
        const char* why;
    } cases[] = {
        {"headless", "", "--headless --seconds 2", false, "Sound: a headless run has no audio device"},
        {"a screenshot", "", "--screenshot '" + (dir_ / "shot.png").string() + "' --frames 2", false,
         "Sound: a screenshot has no audio device"},
        {"SDL's dummy driver", "SDL_AUDIODRIVER=dummy", "--frames 30", true, "Sound: no audio device (SDL's dummy audio driver)"},
        {"no driver SDL knows", "SDL_AUDIODRIVER=nowhere", "--frames 30", true, "Sound: no audio device ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A skip would end the whole test, so the window cases are passed over one by one and the
        // other two are still checked.
        if (c.window && !HaveXvfb()) continue;
        const test::ProgramRun run = Game(c.environment, c.arguments, c.window);
        EXPECT_EQ(run.code, 0) << run.output;
        // Counting the prefix as well as the reason catches a second sound line that gives some
        // other reason.
        EXPECT_EQ(CountLines(run.output, "Sound:"), 1) << run.output;
        EXPECT_EQ(CountLines(run.output, c.why), 1) << run.output;
        EXPECT_EQ(CountLines(run.output, "; the game runs silent"), 1) << run.output;
    }
}

TEST_F(SoundOutput, AWindowWithADevicePlaysTheSea) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path heard = dir_ / "heard.raw";
    const test::ProgramRun run =
        Game("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + heard.string() + "'", "--frames 240", true);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(CountLines(run.output, "Sound: playing through disk"), 1) << run.output;
    // 16-bit stereo at 44.1 kHz; the sea fades in once the island is up.
    const std::string bytes = test::ReadFile(heard);
    // One second is 44100 frames of two channels with two bytes each, 176400 bytes.
    ASSERT_GT(bytes.size(), 44100u * 4) << "less than a second was played";
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first. The casts to unsigned keep a negative char from spreading its
        // sign over the other byte: 0x9C then 0xFF gives 0xFF9C, which is -100.
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                      static_cast<std::uint8_t>(bytes[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    // The two limits put the loudest sample between 328 and 8190.
    EXPECT_GT(loudest, 32767 / 100) << "the sea is not heard";
    EXPECT_LT(loudest, 32767 / 4) << "the sea is meant to be quiet";
}

}  // namespace
