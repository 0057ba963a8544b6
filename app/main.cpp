// reelport: the game. A window by default; --headless runs the same game with no window.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/app_options.h"
#include "app/headless_runner.h"
#include "app/quit_signals.h"
#include "app/window.h"
#include "core/game_types.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/world.h"

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    CLI::App app{"Reelport: a casual 3D fishing game"};
    std::string size;
    app.add_flag("--headless", options.headless, "run without a window at a fixed frame time");
    app.add_option("--seconds", options.seconds, "run length in seconds of game time (headless: default 10)");
    app.add_option("--frames", options.frames, "run length in frames (wins over --seconds)");
    app.add_option("--dt", options.dt, "fixed frame time in seconds (headless, screenshots)")->check(CLI::Range(0.0001f, 1.0f));
    app.add_option("--seed", options.seed, "random seed");
    app.add_option("--data-dir", options.dataDir, "folder for the save file (default: the per-user data folder)");
    app.add_option("--content-dir", options.contentDir, "content folder (default: the built-in one)");
    app.add_flag("--accept-privacy", options.acceptPrivacy, "answer the privacy notice with OK (headless)");
    app.add_option("--screenshot", options.screenshot, "render offscreen and write a PNG after --frames frames");
    app.add_option("--size", size, "window or screenshot size, WxH (default 540x960)");
    app.add_option("--scene", options.startScene, "build index of the first scene (default 0)");
    CLI11_PARSE(app, argc, argv);
    if (!size.empty() && !ParseSize(size, options.width, options.height)) {
        std::fprintf(stderr, "reelport: --size must look like 540x960\n");
        return 2;
    }

    QuitSignals::Install();  // before SDL starts, so SDL keeps its own handlers out
    eng::Random::Seed(options.seed);
    if (!options.dataDir.empty()) eng::Device::SetPersistentDataPath(options.dataDir);
    if (!options.contentDir.empty()) eng::Resources::SetContentRoot(options.contentDir);
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    if (options.acceptPrivacy) eng::Alerts::SetAutoAnswer(0);

    eng::World world;
    eng::Log::SetEcho(true);
    eng::Log::SetEchoClock([] { return static_cast<double>(eng::Time::unscaledTime()); });
    const auto& scenes = eng::SceneManager::BuildScenes();
    if (options.startScene < 0 || options.startScene >= static_cast<int>(scenes.size())) {
        std::fprintf(stderr, "reelport: --scene must be 0..%zu\n", scenes.size() - 1);
        return 2;
    }
    if (!world.LoadSceneFile(scenes[options.startScene], options.startScene)) {
        std::fprintf(stderr, "reelport: the content has errors:\n");
        for (const auto& e : world.contentErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
        return 2;
    }
    if (!options.screenshot.empty()) {
        if (options.frames < 0) options.frames = 60;
        return RunScreenshot(options, world);
    }
    if (options.headless) return RunHeadless(options, world);
    eng::Alerts::SetPresenter(PresentAlertWithSdl);
    int code = RunWindow(options, world, [] {});
    if (code != 0 && world.time().frameCount == 0) {
        // No window could be opened (no display): play on without one.
        std::fprintf(stderr, "reelport: no window could be opened; running the headless game instead\n");
        eng::Alerts::SetPresenter(nullptr);
        eng::Log::SetEcho(true);
        options.headless = true;
        return RunHeadless(options, world);
    }
    return code;
}
