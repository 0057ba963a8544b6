/*
 * Plays a set number of frames with scripted input and saves the last picture as a PNG, without
 * showing a window. Each turn of the loop feeds the input, steps the world and draws it into the
 * offscreen target, timing the step and the drawing separately. The pixels are read back once,
 * after the loop. Options are checked before any window or GL context exists, and the failures
 * handled here print one line and give exit code 1.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/renderer_frame.h"
#include "app/renderer_offscreen.h"
#include "app/renderer_scale.h"
#include "app/window.h"
#include "app/window_context.h"
#include "app/window_frame_stats.h"
#include "engine/input_recorder.h"
#include "engine/input_script_player.h"
#include "platform/input.h"

namespace {

// Bounds the read-back too: 8192 x 8192 pixels at 4 bytes each is already 256 MiB.
constexpr int kLargestSide = 8192;

// The counter values are unsigned, so `a` must be the earlier one; swapped, the difference would
// wrap to a huge number.
double MsBetween(std::uint64_t a, std::uint64_t b) {
    return static_cast<double>(b - a) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// An explicit frame count wins. Otherwise the duration is rounded up to whole frames: 1 second at
// 0.3 per frame gives 4. With neither set, one frame is drawn.
int FrameCount(const AppOptions& options) {
    if (options.frames > 0) return options.frames;
    if (options.seconds > 0 && options.dt > 0) return static_cast<int>(std::ceil(options.seconds / options.dt));
    return 1;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "reelport: screenshot: %s\n", message.c_str());
    return 1;
}

}  // namespace

int RunScreenshot(const AppOptions& options, eng::World& world) {
    const int width = options.width, height = options.height;
    if (options.screenshot.empty()) return Fail("no output file given");
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return Fail("size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
    if (options.dt <= 0) return Fail("the frame time must be positive");

    WindowContext context;
    std::string error;
    // The hidden window only carries the GL context; drawing goes to the offscreen target.
    if (!context.Create("Reelport", 64, 64, true, error)) return Fail(error);
    OffscreenTarget target;
    if (!target.Create(width, height, error)) return Fail(error);
    // The window is only 64x64, so the input layer is told the picture's size before the first
    // step.
    eng::Input::SetScreenSize(width, height);
    FrameRenderer renderer;
    if (!renderer.Init(nullptr, context.glContext, 1.0f, world, error)) return Fail(error);
    // Full size unless asked: a screenshot should not depend on the machine's driver.
    if (options.renderScale > 0) renderer.SetRenderScale(ChooseRenderScale(options.renderScale));

    FrameStats stats;
    const int frames = FrameCount(options);
    eng::InputScriptPlayer script(options.input);
    script.KeepScreenSize();  // the picture's size
    for (int i = 0; i < frames; ++i) {
        const std::uint64_t start = SDL_GetPerformanceCounter();
        script.Feed(world.time().unscaledTime, &world);
        const float dt = script.frameTime(options.dt);
        // Recorded before the step, with the same dt the step uses, so the time is the one the
        // frame started from.
        if (options.recorder) options.recorder->Frame(world.time().unscaledTime, dt);
        world.Step(dt);
        const std::uint64_t stepped = SDL_GetPerformanceCounter();
        target.Bind();
        renderer.Draw(world, width, height, 1.0f, dt, nullptr);
        glFinish();  // count the GPU's work as the renderer's, not the next frame's
        const std::uint64_t drawn = SDL_GetPerformanceCounter();
        stats.Add(MsBetween(start, stepped), MsBetween(stepped, drawn), MsBetween(start, drawn));
    }
    // Closed before the picture is written: a failed recording ends the run without a PNG.
    if (options.recorder && !options.recorder->Finish(world.time().unscaledTime))
        return Fail("the recording " + options.recordFile + " could not be written in full");
    std::vector<std::uint8_t> pixels;
    target.ReadPixels(pixels);
    // Rows are packed, 4 bytes per pixel, so the stride is width * 4.
    if (!stbi_write_png(options.screenshot.c_str(), width, height, 4, pixels.data(), width * 4))
        return Fail("cannot write " + options.screenshot);
    std::printf("reelport: wrote %s (%dx%d) after %d frames; per frame: game step %.2f ms, render %.2f ms, total %.2f ms\n",
                options.screenshot.c_str(), width, height, frames, stats.averageStepMs(), stats.averageRenderMs(),
                stats.averageTotalMs());
    return 0;
}
