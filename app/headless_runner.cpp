#include "app/headless_runner.h"

#include <cstdio>
#include <memory>

#include "app/quit_signals.h"
#include "autopilot/autopilot.h"
#include "engine/input_script_player.h"
#include "platform/world.h"

int RunHeadless(const AppOptions& options, eng::World& world) {
    long long frames = options.frames;
    // Without a length the autopilot plays until everything is bought.
    const bool untilBought = options.autopilot && options.frames < 0 && options.seconds < 0;
    if (frames < 0) {
        // In double: a long run at a small frame time passes the range of int.
        double seconds = options.seconds > 0 ? options.seconds : untilBought ? kAutopilotLongestRun : 10.0;
        frames = static_cast<long long>(seconds / options.dt + 0.5);
    }
    eng::InputScriptPlayer script(options.input);
    std::unique_ptr<Autopilot> autopilot = options.autopilot ? std::make_unique<Autopilot>() : nullptr;
    for (long long i = 0; i < frames && !QuitSignals::received(); ++i) {
        script.Feed(world.time().time);
        if (autopilot) {
            autopilot->Feed(world);
            if (autopilot->stuck()) {
                std::fprintf(stderr, "%s\n", autopilot->stuckReport().c_str());
                world.SendApplicationQuit();
                return kAutopilotStuck;
            }
            if (untilBought && autopilot->everythingBought()) break;
        }
        world.Step(options.dt);
        if (!world.contentErrors().empty()) {
            std::fprintf(stderr, "reelport: the content has errors:\n");
            for (const auto& e : world.contentErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
            return 2;
        }
    }
    world.SendApplicationQuit();
    return 0;
}
