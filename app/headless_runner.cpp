#include "app/headless_runner.h"

#include <cstdio>

#include "app/quit_signals.h"
#include "engine/input_script_player.h"
#include "platform/world.h"

int RunHeadless(const AppOptions& options, eng::World& world, const std::function<bool()>& afterStep) {
    long long frames = options.frames;
    if (frames < 0) {
        // In double: a long run at a small frame time passes the range of int.
        double seconds = options.seconds > 0 ? options.seconds : 10.0;
        frames = static_cast<long long>(seconds / options.dt + 0.5);
    }
    eng::InputScriptPlayer script(options.input);
    for (long long i = 0; i < frames && !QuitSignals::received(); ++i) {
        script.Feed(world.time().time);
        world.Step(options.dt);
        if (!world.contentErrors().empty()) {
            std::fprintf(stderr, "reelport: the content has errors:\n");
            for (const auto& e : world.contentErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
            return 2;
        }
        if (afterStep && !afterStep()) break;
    }
    world.SendApplicationQuit();
    return 0;
}
