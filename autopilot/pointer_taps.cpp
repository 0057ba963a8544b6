#include "autopilot/pointer_taps.h"

#include "platform/input.h"
#include "platform/ui.h"

bool PointerTaps::Tap(const eng::GameObject& control, double now) {
    if (busy(now)) return false;
    point_ = eng::PlaceUiObject(control, eng::Input::screenSize()).screenRect().center();
    eng::Input::SetPointer(true, point_);
    down_ = true;
    return true;
}

void PointerTaps::Feed(double now) {
    if (!down_) return;
    // The press went in with the last step; let go over the same point.
    eng::Input::SetPointer(false, point_);
    down_ = false;
    readyAt_ = now + kPause;
}
