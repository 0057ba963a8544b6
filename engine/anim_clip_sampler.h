#pragma once
// Sampling a clip's transform tracks and writing them to transforms.
#include <bit>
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

// A track's properties at one clip time. The animators of one controller playing a clip in
// step (a school's fish, spawned together) sample each track at the same time, so the last
// pose of a track is kept and the next animator asking for that time takes it as it is.
struct AnimTrackPose {
    bool sampled = false;
    float time = 0;  // the clip time it holds, compared to the bit
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

// Samples `pose` of `track` at `time`.
const AnimTrackPose& SampleAnimPoseAt(const AnimTrack& track, float time, AnimTrackCursor& cursor, AnimTrackPose& pose);
// `pose` of `track` at `time`: sampled again only when it holds another time. The values are
// exactly those of SampleAnimPosition/Rotation/Scale, whoever sampled them.
inline const AnimTrackPose& SampleAnimPose(const AnimTrack& track, float time, AnimTrackCursor& cursor,
                                           AnimTrackPose& pose) {
    if (pose.sampled && std::bit_cast<std::uint32_t>(pose.time) == std::bit_cast<std::uint32_t>(time)) return pose;
    return SampleAnimPoseAt(track, time, cursor, pose);
}
// Compared by component in registers: a memcmp of values just computed waits on their stores.
inline bool BitEqual(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
inline bool BitEqual(const Vec3& a, const Vec3& b) { return BitEqual(a.x, b.x) && BitEqual(a.y, b.y) && BitEqual(a.z, b.z); }
inline bool BitEqual(const Quat& a, const Quat& b) {
    return BitEqual(a.w, b.w) && BitEqual(a.x, b.x) && BitEqual(a.y, b.y) && BitEqual(a.z, b.z);
}

// ApplyAnimPose for a weight below 1 (or NaN): each property blended from what the target holds.
void BlendAnimPose(const AnimTrack& track, const AnimTrackPose& pose, float weight, Transform& target);
// Writes a pose of `track` to a transform, blended from its current local values by
// `weight`. A value the transform already holds to the bit is left alone where that is likely
// (a held property, a partial layer), so a still pose marks nothing moved. A whole-weight
// moving value is written straight away: reading the target first would only wait.
inline void ApplyAnimPose(const AnimTrack& track, const AnimTrackPose& pose, float weight, Transform& target) {
    if (!(weight >= 1)) return BlendAnimPose(track, pose, weight, target);
    if (!track.position.empty() && (!track.positionHolds || !BitEqual(pose.position, target.localPosition())))
        target.SetLocalPosition(pose.position);
    if (!track.rotation.empty() && (!track.rotationHolds || !BitEqual(pose.rotation, target.localRotation())))
        target.SetLocalRotation(pose.rotation);
    if (!track.scale.empty() && (!track.scaleHolds || !BitEqual(pose.scale, target.localScale())))
        target.SetLocalScale(pose.scale);
}
// Both at once, with a pose of its own.
void ApplyAnimTrack(const AnimTrack& track, float time, float weight, AnimTrackCursor& cursor, Transform& target);

}  // namespace eng
