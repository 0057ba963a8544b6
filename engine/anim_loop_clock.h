#pragma once
// Clip time of a looping state whose time mostly moves on a frame at a time.
#include "engine/anim_controller.h"

namespace eng {

// A loop's wrapped time moved on by `step` (below `length`), into the next pass if need be.
inline double WrapWithinAPass(double wrapped, double step, double length) {
    const double sum = wrapped + step;
    return sum < length ? sum : (wrapped - length) + step;
}

// Keeps the last wrap of the state time, so a loop played for hours needs no division each
// frame. Gives exactly AnimClipTime's value, whatever the state time did since the last call.
class AnimLoopClock {
public:
    // Inline for the usual frame of a loop: moved on by less than one pass since the last call.
    float ClipTime(const AnimClip& clip, double stateTime) {
        const double length = clip.length;
        const double step = stateTime - time_;
        if (kept_ && clip.loop && length == length_ && time_ >= length && stateTime >= time_ && step < length) {
            wrapped_ = WrapWithinAPass(wrapped_, step, length);
            time_ = stateTime;
            return static_cast<float>(wrapped_);
        }
        return ClipTimeAnyhow(clip, stateTime);
    }

private:
    float ClipTimeAnyhow(const AnimClip& clip, double stateTime);

    bool kept_ = false;
    double length_ = 0, time_ = 0, wrapped_ = 0;  // wrapped_ == fmod(time_, length_)
};

}  // namespace eng
