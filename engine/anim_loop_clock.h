#pragma once
// Clip time of a looping state whose time mostly moves on a frame at a time.
#include "engine/anim_controller.h"

namespace eng {

// Keeps the last wrap of the state time, so a loop played for hours needs no division each
// frame. Gives exactly AnimClipTime's value, whatever the state time did since the last call.
class AnimLoopClock {
public:
    // Inline for the usual frame of a loop: moved on by less than one pass since the last call.
    float ClipTime(const AnimClip& clip, double stateTime) {
        const double length = clip.length;
        const double step = stateTime - time_;
        if (kept_ && clip.loop && length == length_ && time_ >= length && stateTime >= time_ && step < length) {
            const double sum = wrapped_ + step;
            wrapped_ = sum < length ? sum : (wrapped_ - length) + step;  // into the next pass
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
