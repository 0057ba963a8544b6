#include "app/headless_runner.h"

#include <cstdio>

#include "engine/input_script_player.h"
#include "platform/world.h"

int RunHeadless(const AppOptions& options, eng::World& world) {
    int frames = options.frames;
    if (frames < 0) {
        float seconds = options.seconds >= 0 ? options.seconds : 10.0f;
        frames = static_cast<int>(seconds / options.dt + 0.5f);
    }
    eng::InputScriptPlayer script(options.input);
    for (int i = 0; i < frames; ++i) {
        script.Feed(world.time().time);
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
