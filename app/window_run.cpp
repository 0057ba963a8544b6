/*
 * Opens the window and drives the game until a quit event, a lost window, a signal, a stuck
 * autopilot, `afterStep` or the requested run length ends it. Each pass drains the events first,
 * then settles pause and quit, feeds scripted and autopilot input, steps the world and draws it.
 * Each way out of the loop sends the world its application quit before breaking, and only then is
 * the recorder finished. While input is paused the world is neither fed nor stepped, but a window
 * that is not minimised is still drawn.
 */
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/object_browser.h"
#include "app/quit_signals.h"
#include "app/renderer_frame.h"
#include "app/renderer_scale.h"
#include "app/sound_mixer.h"
#include "app/window.h"
#include "app/window_context.h"
#include "app/window_frame_pacer.h"
#include "app/window_frame_stats.h"
#include "app/window_input.h"
#include "app/window_x11_guard.h"
#include "autopilot/autopilot.h"
#include "engine/input_recorder.h"
#include "engine/input_script_player.h"
#include "platform/input.h"

namespace {

constexpr double kLongestStep = 0.1;  // a stall (a drag of the window, a breakpoint) is not replayed

double MsSince(std::uint64_t start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// The game time a frame that took `dt` seconds of the clock steps by.
double FrameStep(double dt) {
    // A clock that has not advanced still gets a normal frame, so the world never steps by zero or
    // backwards here. For example, 0 gives 1/60 s, 0.016 stays as it is and 2.5 is cut to 0.1.
    if (dt <= 0) return 1.0 / 60.0;
    return dt > kLongestStep ? kLongestStep : dt;
}

// The limits are ranked, not combined: a frame count hides the other two, and a recording's end
// hides `seconds`. With frames = 300 and seconds = 2 the run ends at 300 frames, however long they
// took.
bool RunLengthReached(const AppOptions& options, int frames, double seconds, double time) {
    if (options.frames > 0) return frames >= options.frames;
    // A recording ends exactly where it was stopped.
    if (options.input.hasFrameTimes && options.inputEnd >= 0) return time >= options.inputEnd;
    // A negative length means no limit, while 0 ends the run after the first drawn pass.
    return options.seconds >= 0 && seconds >= options.seconds;
}

}  // namespace

int RunWindow(const AppOptions& options, eng::World& world, const std::function<bool()>& afterStep) {
    WindowContext context;
    std::string error;
    if (!context.Create("Reelport", options.width, options.height, false, error)) {
        std::fprintf(stderr, "reelport: %s\n", error.c_str());
        return 1;
    }
    int drawWidth = 0, drawHeight = 0, windowWidth = 0, windowHeight = 0;
    context.DrawableSize(drawWidth, drawHeight);
    context.WindowSize(windowWidth, windowHeight);
    // A drawable 2560 pixels wide in a window 1280 points wide gives 2. A width of 0 falls back to
    // 1 instead of dividing by zero.
    float pixelsPerPoint = windowWidth > 0 ? static_cast<float>(drawWidth) / static_cast<float>(windowWidth) : 1.0f;

    FrameRenderer renderer;
    if (!renderer.Init(context.window, context.glContext, pixelsPerPoint, world, error)) {
        std::fprintf(stderr, "reelport: %s\n", error.c_str());
        return 1;
    }
    renderer.SetRenderScale(ChooseRenderScale(options.renderScale));
    // A dead X connection cannot return to the loop: quit (and save) from the handler.
    X11Guard::Install(context.window, [&world] { world.SendApplicationQuit(); });
    WindowInput input;
    FramePacer pacer;
    FrameStats stats;
    ObjectBrowser inspector;
    bool showInspector = false, showStats = false;
    int frames = 0;
    double seconds = 0;
    eng::InputScriptPlayer script(options.input);
    script.KeepScreenSize();
    std::unique_ptr<Autopilot> autopilot = options.autopilot ? std::make_unique<Autopilot>() : nullptr;
    int exitCode = 0;
    // The recorder is told first, so the pause is stamped with the clock as it stood before the
    // world reacts.
    auto sendPause = [&](bool paused) {
        if (options.recorder) options.recorder->Pause(paused, world.time().unscaledTime);
        world.SendApplicationPause(paused);
    };
    // Built once: a std::function made inside the loop would allocate every frame.
    const std::function<void()> debugWindows = [&] {
        if (showInspector) inspector.Draw(world);
        if (showStats) stats.DrawOverlay();
    };

    for (;;) {
        double dt = pacer.Tick();
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        // Sizes are read again every pass because the window can be resized while running. This
        // has to come before the events, whose positions are converted with this scale and height.
        context.DrawableSize(drawWidth, drawHeight);
        context.WindowSize(windowWidth, windowHeight);
        pixelsPerPoint = windowWidth > 0 ? static_cast<float>(drawWidth) / static_cast<float>(windowWidth) : 1.0f;
        input.SetScale(pixelsPerPoint, drawHeight);
        eng::Input::SetScreenSize(drawWidth, drawHeight);

        WindowEvents events;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            renderer.imgui().ProcessEvent(e);
            input.Handle(e, events, showInspector && renderer.imgui().wantsMouse(),
                         showInspector && renderer.imgui().wantsKeyboard());
        }
        // Toggles wait until the batch is drained, so events that follow the key press in the same
        // batch are still routed by the old inspector state.
        if (events.toggleInspector) showInspector = !showInspector;
        if (events.toggleFrameStats) showStats = !showStats;
        if (events.pauseChanged) {
            // If the game was paused and resumed within one batch, the world gets true and then
            // false. If the batch ends paused, it gets a single true. The sound needs only the
            // final state.
            if (events.pausedDuringBatch && !events.paused) sendPause(true);
            sendPause(events.paused);
            PauseSound(events.paused);
        }
        // A destroyed window must not be drawn into again; a signal asks for the same end.
        if (events.quit || X11Guard::windowLost() || QuitSignals::received()) {
            world.SendApplicationQuit();
            break;
        }
        input.UpdateKeyAxis(showInspector && renderer.imgui().wantsKeyboard());
        // A script's stick replaces the keys' for the whole run.
        if (!input.paused()) script.Feed(world.time().unscaledTime, &world);
        if (autopilot && !input.paused()) {
            autopilot->Feed(world);
            // The check follows the feed directly, so a stuck run ends without another step. The
            // exit code tells the caller why, unless the recorder fails below, which returns 1
            // instead.
            if (autopilot->stuck()) {
                std::fprintf(stderr, "%s\n", autopilot->stuckReport().c_str());
                world.SendApplicationQuit();
                exitCode = kAutopilotStuck;
                break;
            }
        }
        pacer.ApplyVSync(world.time().vSyncCount);

        double stepMs = 0;
        if (!input.paused()) {
            // A recording replays at the frame times it was made at.
            const float step = options.input.hasFrameTimes ? script.frameTime(options.dt)
                               : options.fixedStep        ? options.dt
                                                          : static_cast<float>(FrameStep(dt));
            // Recorded before the step, so the time is the one the script was fed with in this
            // pass, paired with the step about to be taken from it.
            if (options.recorder) options.recorder->Frame(world.time().unscaledTime, step);
            const std::uint64_t stepStart = SDL_GetPerformanceCounter();
            world.Step(step);
            // Stopping here leaves this step undrawn and out of `frames` and `seconds`.
            if (afterStep && !afterStep()) {
                world.SendApplicationQuit();
                break;
            }
            stepMs = MsSince(stepStart);
            // This sums game steps, not clock time: a stall of 2 s adds at most 0.1 when steps
            // follow the clock, and paused passes add nothing.
            seconds += step;
            ++frames;
        }
        // `events` is new in every pass, so its flag covers only the batch that brought the
        // change. The window's own flag keeps later passes idle for as long as the game stays
        // paused. `continue` also skips the pacer's wait, the statistics and the run length test.
        if (events.minimised || (input.paused() && SDL_GetWindowFlags(context.window) & SDL_WINDOW_MINIMIZED)) {
            SDL_Delay(50);  // nothing to show: do not spin
            continue;
        }
        const std::uint64_t renderStart = SDL_GetPerformanceCounter();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The renderer gets the measured `dt`, not the limited or recorded step the world took.
        renderer.Draw(world, drawWidth, drawHeight, pixelsPerPoint, static_cast<float>(dt), debugWindows);
        const double renderMs = MsSince(renderStart);
        SDL_GL_SwapWindow(context.window);
        pacer.Wait(world.time().targetFrameRate);
        // Taken after the swap and the pacer's wait, so the total includes both and can far exceed
        // step plus render.
        stats.Add(stepMs, renderMs, MsSince(frameStart));
        if (RunLengthReached(options, frames, seconds, world.time().unscaledTime)) {
            world.SendApplicationQuit();
            break;
        }
    }
    // Reached from every break above. A recording that fails to finish outranks `exitCode` and
    // also drops the summary below.
    if (options.recorder && !options.recorder->Finish(world.time().unscaledTime)) {
        std::fprintf(stderr, "reelport: the recording %s could not be written in full\n", options.recordFile.c_str());
        return 1;
    }
    if (options.frames > 0 || options.seconds >= 0)
        std::printf("reelport: %d frames; per frame: game step %.2f ms, render %.2f ms, total %.2f ms; "
                    "3D scene at %.2f of the window's size\n",
                    stats.frames(), stats.averageStepMs(), stats.averageRenderMs(), stats.averageTotalMs(),
                    static_cast<double>(renderer.renderScale()));
    return exitCode;
}
