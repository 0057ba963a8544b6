#pragma once
// The line a long headless run keeps up to date on the terminal: game time, money,
// purchases and how much faster than real time the game runs. Rewritten in place; silent
// when standard output or standard error is not a terminal (a pipe, a file, a test).
#include <chrono>

class RunProgress {
public:
    static constexpr double kRedrawEvery = 0.25;  // seconds of real time

    RunProgress();
    // Draws at its first look, then whenever a redraw is due; cheap otherwise.
    void Update(double gameTime, int banked, long long purchases);
    // Ends the line so what follows starts on a new one.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    bool shown_ = false;
    bool drawn_ = false;
    int framesToNextLook_ = 0;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};
