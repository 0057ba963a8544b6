#pragma once
// Plays an input script into the input layer as time passes: the front ends call Feed
// before every world step, with the seconds since start (the log's clock).
#include "engine/input_script.h"

namespace eng {

class World;

class InputScriptPlayer {
public:
    explicit InputScriptPlayer(const InputScript& script) : script_(script) {}

    // Applies every event due by `time`, in order, and holds the latest stick deflection
    // on the joystick (so a keyboard read in between cannot drop it). Pointer positions
    // are fractions of the input layer's screen size. Pause and resume lines reach
    // `world`'s components; without a world they are skipped.
    void Feed(double time, World* world = nullptr);

    // The window owns the screen size: its "screen" lines are skipped.
    void KeepScreenSize() { keepScreen_ = true; }

    bool active() const { return !script_.empty(); }
    // True once every event has been applied.
    bool finished() const { return next_ >= script_.events.size(); }
    Vec2 stick() const { return stick_; }
    // The frame time the file gives for the frame about to run; `fallback` when it gives
    // none (yet).
    float frameTime(float fallback) const { return frameTime_ > 0 ? frameTime_ : fallback; }

private:
    void Apply(const InputEvent& event, World* world);

    const InputScript& script_;
    std::size_t next_ = 0;
    Vec2 stick_{0, 0};
    Vec2 pointer_{0, 0};
    bool pointerDown_ = false;
    float frameTime_ = 0;
    bool keepScreen_ = false;
};

}  // namespace eng
