#pragma once
// Plays an input script into the input layer as game time passes: the front ends call
// Feed before every world step.
#include "engine/input_script.h"

namespace eng {

class InputScriptPlayer {
public:
    explicit InputScriptPlayer(const InputScript& script) : script_(script) {}

    // Applies every event due by `gameTime`, in order, and holds the latest stick
    // deflection on the joystick (so a keyboard read in between cannot drop it).
    // Pointer positions are fractions of the input layer's screen size.
    void Feed(double gameTime);

    bool active() const { return !script_.empty(); }
    // True once every event has been applied.
    bool finished() const { return next_ >= script_.events.size(); }
    Vec2 stick() const { return stick_; }

private:
    void Apply(const InputEvent& event);

    const InputScript& script_;
    std::size_t next_ = 0;
    Vec2 stick_{0, 0};
    Vec2 pointer_{0, 0};
    bool pointerDown_ = false;
};

}  // namespace eng
