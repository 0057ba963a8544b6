#include "app/headless_runner.h"

#include <cstdio>
#include <memory>

#include "app/quit_signals.h"
#include "autopilot/autopilot.h"
#include "engine/input_recorder.h"
#include "engine/input_script_player.h"
#include "platform/world.h"

namespace {

// Without a length the autopilot plays until everything is bought (or its longest run).
bool UntilBought(const AppOptions& options) { return options.autopilot && options.frames < 0 && options.seconds < 0; }

// Whether the frame about to begin at `time` is past the asked run length. A recording
// runs at its own frame times, so its length is a time: every frame that begins before it.
bool RunOver(const AppOptions& options, long long frame, double time) {
    if (options.frames >= 0) return frame >= options.frames;
    const double fallback = UntilBought(options) ? kAutopilotLongestRun : 10.0;
    if (options.input.hasFrameTimes) {
        const double end = options.inputEnd >= 0 ? options.inputEnd : options.seconds > 0 ? options.seconds : fallback;
        return time >= end;
    }
    // In double: a long run at a small frame time passes the range of int.
    const double seconds = options.seconds > 0 ? options.seconds : fallback;
    return frame >= static_cast<long long>(seconds / options.dt + 0.5);
}

// The recording's end line goes where the run ended; false when the file came out short.
bool FinishRecording(const AppOptions& options, const eng::World& world) {
    if (!options.recorder || options.recorder->Finish(world.time().unscaledTime)) return true;
    std::fprintf(stderr, "reelport: the recording %s could not be written in full\n", options.recordFile.c_str());
    return false;
}

}  // namespace

int RunHeadless(const AppOptions& options, eng::World& world, const std::function<bool()>& afterStep) {
    eng::InputScriptPlayer script(options.input);
    std::unique_ptr<Autopilot> autopilot = options.autopilot ? std::make_unique<Autopilot>() : nullptr;
    int code = 0;
    for (long long i = 0; !RunOver(options, i, world.time().unscaledTime) && !QuitSignals::received(); ++i) {
        script.Feed(world.time().unscaledTime, &world);
        if (autopilot) {
            autopilot->Feed(world);
            if (autopilot->stuck()) {
                std::fprintf(stderr, "%s\n", autopilot->stuckReport().c_str());
                code = kAutopilotStuck;  // the recording and the report still finish
                break;
            }
            if (UntilBought(options) && autopilot->everythingBought()) break;
        }
        const float dt = script.frameTime(options.dt);
        if (options.recorder) options.recorder->Frame(world.time().unscaledTime, dt);
        world.Step(dt);
        if (!world.contentErrors().empty()) {
            std::fprintf(stderr, "reelport: the content has errors:\n");
            for (const auto& e : world.contentErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
            return 2;
        }
        if (afterStep && !afterStep()) break;
    }
    world.SendApplicationQuit();
    if (!FinishRecording(options, world)) return 1;
    return code;
}
