// reelport: the game. A window by default; --headless runs the same game with no window.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/app_options.h"
#include "app/headless_runner.h"
#include "app/quit_signals.h"
#include "app/run_audit.h"
#include "app/sound_mixer.h"
#include "app/window.h"
#include "app/window_context.h"
#include "core/game_types.h"
#include "engine/input_recorder.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/world.h"

namespace {

// Command-line and content mistakes both end the program with this code.
constexpr int kRefused = 2;

bool ParseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

// Used for the bounds in messages; %g keeps them short, so 0.001 stays "0.001" and 1e6 becomes
// "1e+06".
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A finite number from `lowest` to `highest`. CLI11's own ranges let NaN through.
CLI::Validator FiniteIn(double lowest, double highest) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // to show. The bounds are captured by value because the validator is used after this function
    // has returned.
    return CLI::Validator(
        [lowest, highest](std::string& text) -> std::string {
            double value = 0;
            // NaN compares false with both bounds, so the two range tests alone would accept it;
            // isfinite is what refuses it.
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < lowest || value > highest)
                return "must be a number from " + Shown(lowest) + " to " + Shown(highest) + ", not " + text;
            return {};
        },
        "");
}

// strtoull, under CLI11, turns "-1" into the largest seed.
const CLI::Validator kWholeNumber(
    [](std::string& text) -> std::string {
        // Digits alone are accepted, so an empty text, a sign, a space or a decimal point is
        // refused before the number is converted.
        bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::string() : "must be a whole number from 0 up, not " + text;
    },
    "");

// A recording replays from the files the game started with, so they are kept beside it
// (FILE.save.data, FILE.sound.cfg); an older copy of one the game has not is removed.
void KeepStartingFiles(const std::string& recordFile) {
    namespace fs = std::filesystem;
    // Reads the data folder in force at the time of the call, so --data-dir must have been applied
    // already, and the game must not yet have saved over the files.
    const fs::path dir = eng::Device::PersistentDataPath();
    for (const char* name : {"save.data", "sound.cfg"}) {
        const fs::path from = dir / name, to = recordFile + "." + name;
        std::error_code error;
        // A missing file is not an error to exists or remove, so a first run with no save stays
        // quiet. A real failure is printed below and the recording goes on.
        if (fs::exists(from, error))
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        else
            fs::remove(to, error);
        if (error) std::fprintf(stderr, "reelport: --record: %s: %s\n", to.c_str(), error.message().c_str());
    }
}

}  // namespace

// Options are parsed and checked first, then the process-wide settings (signals, seed, folders,
// types) are made, then the world is built and its first scene loaded. Only after that does the
// run split into screenshot, headless or window. The order matters, since each stage reads what
// the one before it set.
int main(int argc, char** argv) {
    AppOptions options;
    CLI::App app{"Reelport: a casual 3D fishing game"};
    std::string size;
    app.add_flag("--headless", options.headless, "run without a window at a fixed frame time");
    // The lower bound keeps a given length above zero, which leaves the negative default free to
    // mean that no length was asked for.
    app.add_option("--seconds", options.seconds, "run length in seconds of game time (headless: default 10)")
        ->type_name("S")
        ->check(FiniteIn(0.001, 1e6));
    // The upper bound, 1073741824, still fits an int, and the lower bound of 1 keeps the default
    // of -1 distinct from a given count.
    app.add_option("--frames", options.frames, "run length in frames (wins over --seconds)")
        ->type_name("N")
        ->check(FiniteIn(1, 1 << 30));
    // Zero must stay out: the headless runner divides the run length by this value to get its
    // number of frames.
    app.add_option("--dt", options.dt, "fixed frame time in seconds (headless, screenshots, --fixed-step)")
        ->type_name("T")
        ->check(FiniteIn(0.0001, 1.0))
        ->capture_default_str();
    app.add_flag("--fixed-step", options.fixedStep, "the window steps the game by --dt each frame, whatever the clock says");
    app.add_option("--seed", options.seed, "random seed")->type_name("N")->check(kWholeNumber)->capture_default_str();
    app.add_option("--data-dir", options.dataDir, "folder for the save file (default: the per-user data folder)")
        ->type_name("DIR");
    app.add_option("--content-dir", options.contentDir, "content folder (default: the built-in one)")->type_name("DIR");
    app.add_flag("--accept-privacy", options.acceptPrivacy, "headless: answer an alert dialog with OK (the start-up shows none today)");
    app.add_option("--screenshot", options.screenshot, "render offscreen and write a PNG after --frames frames")
        ->type_name("FILE");
    app.add_option("--size", size, "window or screenshot size (default 540x960)")->type_name("WxH");
    app.add_option("--render-scale", options.renderScale,
                   "draw the 3D scene at this share of the window's pixels, the HUD at full size (default: 0.6 on a "
                   "software rasteriser, else 1; screenshots default to 1)")
        ->type_name("S")
        ->check(FiniteIn(0.25, 1.0));
    app.add_option("--scene", options.startScene, "build index of the scene to play (entered through the start-up scene 0)")->type_name("N")->capture_default_str();
    app.add_option("--input", options.inputFile, "play scripted joystick and pointer input (see the README)")
        ->type_name("FILE");
    app.add_flag("--autopilot", options.autopilot,
                 "the autopilot plays through the joystick and pointer; without a length it runs until everything is bought");
    app.add_option("--record", options.recordFile,
                   "write what the player did, with its frame times, as an input file (see the README)")
        ->type_name("FILE");
    app.add_option("--report", options.reportDir, "write the economy report (CSV files, a page with plots) into DIR")
        ->type_name("DIR");
    app.add_flag("--check", options.check, "check every frame that fish and money move only by the game's rules");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the error and returns CLI11's own code. Zero passes through,
        // and each other code becomes kRefused.
        return app.exit(e) == 0 ? 0 : kRefused;  // --help is a ParseError too
    }
    // With no --size the width and height keep their defaults from AppOptions.
    if (!size.empty() && !ParseSize(size, options.width, options.height)) {
        std::fprintf(stderr, "reelport: --size must look like 540x960\n");
        return kRefused;
    }
    std::string noDisplay;
    // The display is tried only when a window is wanted; --headless and --screenshot skip the
    // attempt. Setting headless here makes the later steps take the same path as if the flag had
    // been given.
    if (!options.headless && options.screenshot.empty() && !WindowContext::OpenDisplay(noDisplay)) {
        std::fprintf(stderr, "reelport: no display to show the window on (%s); running the headless game instead\n",
                     noDisplay.c_str());
        options.headless = true;
    }
    if (!options.inputFile.empty()) {
        std::string error;
        // The script is parsed whole before the world exists, so a bad file ends the program
        // before any game state is touched.
        if (!eng::LoadInputScript(options.inputFile, options.input, error)) {
            std::fprintf(stderr, "reelport: input file: %s\n", error.c_str());
            return kRefused;
        }
        // A script with an end runs to it unless a length is given.
        if (options.input.endTime >= 0 && options.seconds < 0 && options.frames < 0) {
            // The end is kept twice because seconds is a float: an end of 1234.567 becomes about
            // 1234.567017 there. The headless runner uses the exact inputEnd when the script
            // carries its own frame times.
            options.seconds = static_cast<float>(options.input.endTime);
            options.inputEnd = options.input.endTime;
        }
    }
    // Lives in main's scope because options.recorder points at it for the whole run. The pointer
    // is set only once Open has succeeded, so a non-null recorder is one that can be written to.
    eng::InputRecorder recorder;
    if (!options.recordFile.empty()) {
        std::string error;
        // The header carries the seed and any content folder, since a replay under other values
        // would not meet the same game.
        std::string header = "Reelport recording: what reached the joystick and the pointer, frame by frame.\n"
                             "Replay: copy FILE.save.data (and FILE.sound.cfg) into a folder as save.data (sound.cfg),\n"
                             "then reelport --headless --data-dir FOLDER --seed " +
                             std::to_string(options.seed) + " --input FILE";
        if (!options.contentDir.empty()) header += " --content-dir '" + options.contentDir + "'";
        if (!recorder.Open(options.recordFile, header, error)) {
            std::fprintf(stderr, "reelport: --record: %s\n", error.c_str());
            return 1;
        }
        options.recorder = &recorder;
    }

    QuitSignals::Install();  // before SDL starts, so SDL keeps its own handlers out
    // Seeded before the world is made, so random draws during scene loading follow the seed too.
    eng::Random::Seed(options.seed);
    if (!options.dataDir.empty()) eng::Device::SetPersistentDataPath(options.dataDir);
    // Placed after the data folder is chosen and before the world is made, so the copies hold what
    // the game is about to start from.
    if (options.recorder) KeepStartingFiles(options.recordFile);
    if (!options.contentDir.empty()) eng::Resources::SetContentRoot(options.contentDir);
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    // Both registration calls above must have run, so that clashes between engine and game types
    // show up here and not in the middle of loading a scene.
    if (!eng::Registry::Get().conflicts().empty()) {
        // A scene naming a type would get whichever registration came first.
        std::fprintf(stderr, "reelport: the component types are registered wrongly:\n");
        for (const std::string& c : eng::Registry::Get().conflicts()) std::fprintf(stderr, "  %s\n", c.c_str());
        return kRefused;
    }
    if (options.acceptPrivacy) eng::Alerts::SetAutoAnswer(0);

    // Made before the world, so it outlives every component that may still stop a loop.
    std::unique_ptr<eng::SoundDevice> sound;
    eng::World world;
    eng::Log::SetEcho(true);
    eng::Log::SetEchoClock([] { return static_cast<double>(eng::Time::unscaledTime()); });
    sound = OpenSound(options);
    // The device is lent as a bare pointer; main keeps ownership through sound.
    eng::Sound::SetDevice(sound.get());
    const auto& scenes = eng::SceneManager::BuildScenes();
    // Checked before the index is used or reported: with three scenes, 0 to 2 pass and 3 is
    // refused.
    if (options.startScene < 0 || options.startScene >= static_cast<int>(scenes.size())) {
        std::fprintf(stderr, "reelport: --scene must be 0..%zu\n", scenes.size() - 1);
        return kRefused;
    }
    // A game scene is entered through the start-up scene, which loads the settings and the
    // save first, as on a phone; started on its own it would play, and save, a made-up record.
    if (options.startScene != 0)
        eng::Log::Info("Scene " + std::to_string(options.startScene) + " is entered through the start-up scene 0");
    if (!world.LoadSceneFile(scenes[0], 0)) {
        std::fprintf(stderr, "reelport: the content has errors:\n");
        for (const auto& e : world.contentErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
        return kRefused;
    }
    if (!options.screenshot.empty()) {
        // Without a length the picture is taken after 60 frames, which is one second of game time
        // at the default --dt.
        if (options.frames < 0 && options.seconds < 0) options.frames = 60;
        return RunScreenshot(options, world);
    }
    // Stands outside both run modes because afterStep holds a reference to it, and because the
    // fallback from window to headless carries on with the same audit.
    RunAudit audit(options, world);
    if (std::string error; !audit.Open(error)) {
        std::fprintf(stderr, "reelport: --report: %s\n", error.c_str());
        return kRefused;
    }
    const std::function<bool()> afterStep = [&audit] { return audit.AfterStep(); };
    // The run's code goes through Finish, which has the last word on the exit code.
    if (options.headless) return audit.Finish(RunHeadless(options, world, afterStep));
    eng::Alerts::SetPresenter(PresentAlertWithSdl);
    int code = RunWindow(options, world, afterStep);
    // A frame count of zero means the world was never stepped, so the same world can start afresh
    // without a window. A run that failed after its first frame is not repeated and keeps its
    // code.
    if (code != 0 && world.time().frameCount == 0) {
        // A display without a usable OpenGL 3.3 window: play on without one.
        std::fprintf(stderr, "reelport: no window could be opened; running the headless game instead\n");
        // The SDL presenter belongs to the window path, so it is taken away before playing without
        // one; the echo is turned on whatever state the window run left it in.
        eng::Alerts::SetPresenter(nullptr);
        eng::Log::SetEcho(true);
        options.headless = true;
        return audit.Finish(RunHeadless(options, world, afterStep));
    }
    return audit.Finish(code);
}
