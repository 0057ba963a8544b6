/*
 * Measures frame times and holds the loop to a target rate when vsync does not. Tick opens the
 * frame and sets the start that Wait counts from, while ApplyVSync decides whether Wait has
 * anything to do.
 */
#include "app/window_frame_pacer.h"

#include <SDL.h>

double FramePacer::Tick() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = last_ ? static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency()) : 0.0;
    last_ = now;
    frameStart_ = now;
    return dt;
}

void FramePacer::ApplyVSync(int vSyncCount) {
    // appliedVSync_ starts at -1, so a first request for 0 still reaches the driver.
    if (vSyncCount == appliedVSync_) return;
    appliedVSync_ = vSyncCount;
    if (vSyncCount <= 0) {
        SDL_GL_SetSwapInterval(0);
        vsyncActive_ = false;
        return;
    }
    // Every other refresh where the driver can; plain vsync where it cannot.
    vsyncActive_ = SDL_GL_SetSwapInterval(vSyncCount) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void FramePacer::Wait(int targetFrameRate) {
    if (vsyncActive_ || targetFrameRate <= 0) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // A 1 GHz counter at 60 fps gives 16,666,666 ticks. A frame already over budget returns at
    // once.
    const auto budget = static_cast<std::uint64_t>(frequency / targetFrameRate);
    const std::uint64_t until = frameStart_ + budget;
    for (;;) {
        std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= until) return;
        double leftMs = static_cast<double>(until - now) * 1000.0 / frequency;
        // Sleep in whole milliseconds, then spin the last one: SDL_Delay can overshoot.
        if (leftMs > 1.5) SDL_Delay(static_cast<Uint32>(leftMs - 1.0));
    }
}
