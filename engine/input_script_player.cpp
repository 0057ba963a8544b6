/*
 * Turns due script events into calls on the shared input layer and the world. A cursor moves
 * forward through the time-ordered list and never goes back, so an event is applied once, and a
 * late call catches up on all it missed.
 */
#include "engine/input_script_player.h"

#include "platform/input.h"
#include "platform/world.h"

namespace eng {

void InputScriptPlayer::Feed(double time, World* world) {
    if (!active()) return;
    while (next_ < script_.events.size() && script_.events[next_].time <= time) Apply(script_.events[next_++], world);
    Input::SetKeyAxis(stick_);
}

void InputScriptPlayer::Apply(const InputEvent& event, World* world) {
    switch (event.kind) {
        case InputEvent::Kind::Stick: stick_ = Vec2(event.value); break;
        case InputEvent::Kind::Press: pointerDown_ = true; [[fallthrough]];
        case InputEvent::Kind::Move:
            // Scaled by the screen size of this moment, so a screen event must come before the
            // presses meant for it: 0.5 0.2 on 540 by 960 gives pixel (270, 192).
            pointer_ = Vec2(event.value * glm::dvec2(Input::screenSize()));
            Input::SetPointer(pointerDown_, pointer_);
            break;
        case InputEvent::Kind::Release:
            pointerDown_ = false;
            Input::SetPointer(false, pointer_);
            break;
        case InputEvent::Kind::FrameTime: frameTime_ = static_cast<float>(event.value.x); break;
        case InputEvent::Kind::Screen:
            if (!keepScreen_) Input::SetScreenSize(static_cast<int>(event.value.x), static_cast<int>(event.value.y));
            break;
        case InputEvent::Kind::Pause:
        case InputEvent::Kind::Resume:
            if (world) world->SendApplicationPause(event.kind == InputEvent::Kind::Pause);
            break;
    }
}

}  // namespace eng
