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
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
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
// One property of a track (it has keys) at one clip time: a held one straight from the track.
Vec3 SampleAnimPosition(const AnimTrack& track, float time, AnimTrackCursor& cursor);
Quat SampleAnimRotation(const AnimTrack& track, float time, AnimTrackCursor& cursor);
Vec3 SampleAnimScale(const AnimTrack& track, float time, AnimTrackCursor& cursor);
AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time);
// Samples a track and writes it to a transform, blended from its current local values by
// `weight`. A value the transform already holds to the bit is left alone where that is likely
// (a held property, a partial layer), so a still pose marks nothing moved.
void ApplyAnimTrack(const AnimTrack& track, float time, float weight, AnimTrackCursor& cursor, Transform& target);

}  // namespace eng
