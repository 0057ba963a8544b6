#include "engine/input_script_player.h"

#include "platform/input.h"

namespace eng {

void InputScriptPlayer::Feed(double gameTime) {
    if (!active()) return;
    while (next_ < script_.events.size() && script_.events[next_].time <= gameTime) Apply(script_.events[next_++]);
    Input::SetKeyAxis(stick_);
}

void InputScriptPlayer::Apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Stick: stick_ = event.value; break;
        case InputEvent::Kind::Press: pointerDown_ = true; [[fallthrough]];
        case InputEvent::Kind::Move:
            pointer_ = event.value * Input::screenSize();
            Input::SetPointer(pointerDown_, pointer_);
            break;
        case InputEvent::Kind::Release:
            pointerDown_ = false;
            Input::SetPointer(false, pointer_);
            break;
    }
}

}  // namespace eng
