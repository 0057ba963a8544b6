#pragma once
// Sampling a clip's transform tracks and writing them to transforms.
#include <cstdint>
#include <vector>

#include "engine/anim_controller.h"
#include "platform/object.h"

namespace eng {

// One track at one clip time; only the properties that have keys are set.
struct AnimTrackSample {
    bool hasPosition = false, hasRotation = false, hasScale = false;
    // A property the track holds still: the target most likely has it already, so it is
    // read and compared before it is written.
    bool positionHolds = false, rotationHolds = false, scaleHolds = false;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    Quat rotationQuat{1, 0, 0, 0};  // Euler(rotation)
    Vec3 scale{1, 1, 1};
};

// What one animator keeps of a track between frames: the key segment each property was last
// sampled in, where the next search starts.
struct AnimTrackCursor {
    std::uint32_t positionKey = 0, rotationKey = 0, scaleKey = 0;
};

// Clip time of a state time: wrapped for looping clips, held at the end otherwise.
float AnimClipTime(const AnimClip& clip, double stateTime);

Vec3 SampleAnimKeys(const std::vector<AnimKey>& keys, float time);
// The same value; `segment` is where the search starts and is left at the segment used.
Vec3 SampleAnimKeys(const std::vector<AnimKey>& keys, float time, std::uint32_t& segment);
AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time);
AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time, AnimTrackCursor& cursor);
// Writes a sample to a transform, blended from its current local values by `weight`. A value
// the transform already holds to the bit is left alone where that is likely (a held property,
// a partial layer), so a still pose marks nothing moved.
void ApplyAnimTrackSample(const AnimTrackSample& sample, float weight, Transform& target);

}  // namespace eng
