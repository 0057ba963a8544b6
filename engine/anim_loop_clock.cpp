#include <cmath>

#include "engine/anim_loop_clock.h"

#include "engine/anim_clip_sampler.h"
#include "engine/anim_controller.h"

namespace eng {
namespace {

// fmod(to, length) from the kept fmod(from, length), for from >= length and to >= from. Every
// step is exact: the distance is below `from` (Sterbenz), and each sum below `length` is a
// multiple of the last bit of `length` and so representable; a long jump takes fmod itself.
double WrapOnward(double wrapped, double from, double to, double length) {
    const double step = to - from;
    if (!(step < length)) return std::fmod(to, length);
    return WrapWithinAPass(wrapped, step, length);
}

}  // namespace

float AnimLoopClock::ClipTimeAnyhow(const AnimClip& clip, double stateTime) {
    if (stateTime <= 0 || !clip.loop) return AnimClipTime(clip, stateTime);
    const double length = clip.length;
    const std::uint32_t lengthBits = std::bit_cast<std::uint32_t>(clip.length);
    double wrapped;
    if (stateTime < length)
        wrapped = stateTime;
    else if (lengthBits == onwardLength_ && stateTime >= time_)
        wrapped = WrapOnward(wrapped_, time_, stateTime, length);
    else if (stateTime < 2 * length)
        wrapped = stateTime - length;  // exact (Sterbenz)
    else
        wrapped = std::fmod(stateTime, length);
    onwardLength_ = stateTime >= length ? lengthBits : kNoOnward;
    time_ = stateTime;
    wrapped_ = wrapped;
    return static_cast<float>(wrapped);
}

}  // namespace eng
