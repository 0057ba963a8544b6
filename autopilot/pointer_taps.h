#pragma once
// Taps on screen controls through the pointer: down on one frame, up on the next over the
// same point (a button fires on release over itself), then a pause before the next tap.
#include "platform/math.h"

namespace eng {
class GameObject;
}

class PointerTaps {
public:
    static constexpr double kPause = 0.3;  // game seconds between taps

    // Starts a tap on the centre of a UI object unless one is under way; true when started.
    bool Tap(const eng::GameObject& control, double now);
    // Moves a started tap on: the release, one frame after the press.
    void Feed(double now);
    bool busy(double now) const { return down_ || now < readyAt_; }

private:
    eng::Vec2 point_{0, 0};
    bool down_ = false;
    double readyAt_ = 0;
};
