#pragma once
// Clip time of a looping state whose time mostly moves on a frame at a time.
#include <bit>
#include <cstdint>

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
        if (clip.loop && std::bit_cast<std::uint32_t>(clip.length) == onwardLength_ && step >= 0 && step < length) {
            wrapped_ = WrapWithinAPass(wrapped_, step, length);
            time_ = stateTime;
            return static_cast<float>(wrapped_);
        }
        return ClipTimeAnyhow(clip, stateTime);
    }

private:
    float ClipTimeAnyhow(const AnimClip& clip, double stateTime);

    // The bits of the loop length whose wrap is kept, while the kept time is at least a
    // length (a later time wraps onward from it); otherwise a NaN's, which no clip passes with.
    static constexpr std::uint32_t kNoOnward = 0xFFFFFFFFu;
    std::uint32_t onwardLength_ = kNoOnward;
    double time_ = 0, wrapped_ = 0;  // wrapped_ == fmod(time_, length)
};

}  // namespace eng
