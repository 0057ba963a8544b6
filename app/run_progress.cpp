#include "app/run_progress.h"

#include <unistd.h>

#include <cstdio>

namespace {
// The clock is looked at every this many frames, not every frame.
constexpr int kFramesPerLook = 64;
}  // namespace

RunProgress::RunProgress()
    : shown_(isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)), start_(Clock::now()), lastDraw_(start_) {}

void RunProgress::Update(double gameTime, int banked, long long purchases) {
    if (!shown_ || --framesToNextLook_ > 0) return;
    framesToNextLook_ = kFramesPerLook;
    const Clock::time_point now = Clock::now();
    // Drawn at the first look, so a run shorter than one redraw still shows where it got.
    if (drawn_ && std::chrono::duration<double>(now - lastDraw_).count() < kRedrawEvery) return;
    lastDraw_ = now;
    const double real = std::chrono::duration<double>(now - start_).count();
    const long long whole = static_cast<long long>(gameTime);
    // Ends with a carriage return: a log line printed next writes over it from the start.
    std::fprintf(stderr, "\r\033[Kgame %lld:%02lld:%02lld  money %d  purchases %lld  %.0fx real time\r", whole / 3600,
                 whole / 60 % 60, whole % 60, banked, purchases, real > 0 ? gameTime / real : 0.0);
    std::fflush(stderr);
    drawn_ = true;
}

void RunProgress::Finish() {
    if (!drawn_) return;
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}
