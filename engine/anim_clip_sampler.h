#pragma once
// Sampling a clip's transform tracks and writing them to transforms.
#include <vector>

#include "engine/anim_controller.h"
#include "platform/object.h"

namespace eng {

// One track at one clip time; only the properties that have keys are set.
struct AnimTrackSample {
    bool hasPosition = false, hasRotation = false, hasScale = false;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    Vec3 scale{1, 1, 1};
};

// Clip time of a state time: wrapped for looping clips, held at the end otherwise.
float AnimClipTime(const AnimClip& clip, double stateTime);
Vec3 SampleAnimKeys(const std::vector<AnimKey>& keys, float time);
AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time);
// Writes a sample to a transform, blended from its current local values by `weight`.
void ApplyAnimTrackSample(const AnimTrackSample& sample, float weight, Transform& target);

}  // namespace eng
