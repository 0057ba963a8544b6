#pragma once
// Holds the loop to Time::targetFrameRate() and applies Time::vSyncCount() to the swap
// interval. With vsync on, the swap paces the loop and the target rate is not used.
#include <cstdint>

class FramePacer {
public:
    // Seconds since the previous call (the first call gives 0).
    double Tick();
    // Applies a changed vsync count; remembers whether the driver took it.
    void ApplyVSync(int vSyncCount);
    // Sleeps out what is left of this frame's share at `targetFrameRate` (<= 0: no limit).
    void Wait(int targetFrameRate);

private:
    std::uint64_t last_ = 0;
    std::uint64_t frameStart_ = 0;
    int appliedVSync_ = -1;
    bool vsyncActive_ = false;
};
