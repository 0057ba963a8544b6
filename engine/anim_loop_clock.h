#pragma once
// Clip time of a looping state whose time mostly moves on a frame at a time.

namespace eng {

struct AnimClip;

// Keeps the last wrap of the state time, so a loop played for hours needs no division each
// frame. Gives exactly AnimClipTime's value, whatever the state time did since the last call.
class AnimLoopClock {
public:
    float ClipTime(const AnimClip& clip, double stateTime);

private:
    bool kept_ = false;
    double length_ = 0, time_ = 0, wrapped_ = 0;  // wrapped_ == fmod(time_, length_)
};

}  // namespace eng
