#include "app/headless_runner.h"

#include <cstdio>

#include "app/quit_signals.h"
#include "platform/world.h"

int RunHeadless(const AppOptions& options, eng::World& world) {
    int frames = options.frames;
    if (frames < 0) {
        float seconds = options.seconds >= 0 ? options.seconds : 10.0f;
        frames = static_cast<int>(seconds / options.dt + 0.5f);
    }
    for (int i = 0; i < frames && !QuitSignals::received(); ++i) {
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
