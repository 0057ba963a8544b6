/*
 * Turns a clip's keys into local positions, rotations and scales and blends them into transforms.
 * AnimClipTime maps a state's running time into the clip, the sampling functions interpolate
 * between the two keys around it, and the blend functions mix the result into what the target
 * holds. A caller's cursor remembers the last segment of each property, which keeps the search
 * short from frame to frame. Key lists must be sorted by time, and not empty where they are
 * sampled.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/anim_clip_sampler.h"

#include "engine/anim_controller.h"
#include "platform/animation.h"

namespace eng {
namespace {

Vec3 Interpolate(const AnimKey& a, const AnimKey& b, float time) {
    float span = b.time - a.time;
    // Two keys at the same time form a step: take the later one rather than divide by zero.
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

}  // namespace

// A state time of 5 in a clip of length 2 gives 1 when it loops and 2 when it does not. The wrap
// is done in double, so a long-running state keeps its precision until the result is narrowed.
float AnimClipTime(const AnimClip& clip, double stateTime) {
    if (stateTime <= 0) return 0;
    if (!clip.loop) return static_cast<float>(std::min(stateTime, static_cast<double>(clip.length)));
    return static_cast<float>(std::fmod(stateTime, static_cast<double>(clip.length)));
}

Vec3 SampleAnimKeys(const std::vector<AnimKey>& keys, float time) {
    std::uint32_t segment = 0;
    return SampleAnimKeys(keys, time, segment);
}

Vec3 SampleAnimKeys(const std::vector<AnimKey>& keys, float time, std::uint32_t& segment) {
    // Times at or beyond either end take the end key and leave segment as it was. A time between
    // the ends has a key on both sides, which the search below relies on.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The segment `time` lies in (from the last key at or before it to the next), as the
    // binary search below finds it: mostly the one sampled last or the one after it.
    const std::size_t n = keys.size();
    // With keys at 0, 1, 2 and 3, segment 1 and time 2.4, the first try fails and the second finds
    // segment 2. The bound on s also covers a segment beyond this list.
    for (std::size_t s = segment; s + 1 < n && s <= segment + 1u; ++s)
        if (keys[s].time <= time && time < keys[s + 1].time) {
            segment = static_cast<std::uint32_t>(s);
            return Interpolate(keys[s], keys[s + 1], time);
        }
    // Reached after a larger jump, such as a loop wrapping to its start. This finds the first key
    // later than time, so the one before it starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    std::size_t s = static_cast<std::size_t>(next - keys.begin()) - 1;
    segment = static_cast<std::uint32_t>(s);
    return Interpolate(keys[s], keys[s + 1], time);
}

Vec3 SampleAnimPosition(const AnimTrack& track, float time, AnimTrackCursor& cursor) {
    return track.positionHolds ? track.position.front().value : SampleAnimKeys(track.position, time, cursor.positionKey);
}

Quat SampleAnimRotation(const AnimTrack& track, float time, AnimTrackCursor& cursor) {
    // Moving keys are interpolated as Euler degrees and converted afterwards: halfway from 0 to
    // 350 is 175, not a short turn back.
    return track.rotationHolds ? track.heldRotation : Euler(SampleAnimKeys(track.rotation, time, cursor.rotationKey));
}

Vec3 SampleAnimScale(const AnimTrack& track, float time, AnimTrackCursor& cursor) {
    return track.scaleHolds ? track.scale.front().value : SampleAnimKeys(track.scale, time, cursor.scaleKey);
}

AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time) {
    AnimTrackSample s;
    if ((s.hasPosition = !track.position.empty())) s.position = SampleAnimKeys(track.position, time);
    if ((s.hasRotation = !track.rotation.empty())) s.rotation = SampleAnimKeys(track.rotation, time);
    if ((s.hasScale = !track.scale.empty())) s.scale = SampleAnimKeys(track.scale, time);
    return s;
}

namespace {

// One property of a partial layer into the target: blended from what the layers below left,
// and written only when the target does not have it already.
void BlendPosition(const Vec3& value, float weight, Transform& target) {
    Vec3 p = Lerp(target.localPosition(), value, weight);
    if (!BitEqual(p, target.localPosition())) target.SetLocalPosition(p);
}

void BlendRotation(const Quat& value, float weight, Transform& target) {
    Quat q = NLerp(target.localRotation(), value, weight);
    if (!BitEqual(q, target.localRotation())) target.SetLocalRotation(q);
}

void BlendScale(const Vec3& value, float weight, Transform& target) {
    Vec3 s = Lerp(target.localScale(), value, weight);
    if (!BitEqual(s, target.localScale())) target.SetLocalScale(s);
}

}  // namespace

const AnimTrackPose& SampleAnimPoseAt(const AnimTrack& track, float time, AnimTrackCursor& cursor, AnimTrackPose& pose) {
    if (!track.position.empty()) pose.position = SampleAnimPosition(track, time, cursor);
    if (!track.rotation.empty()) pose.rotation = SampleAnimRotation(track, time, cursor);
    if (!track.scale.empty()) pose.scale = SampleAnimScale(track, time, cursor);
    // The time and the flag let SampleAnimPose reuse this pose. Properties without keys keep their
    // old values.
    pose.time = time;
    pose.sampled = true;
    return pose;
}

// Properties without keys are skipped, so what lower layers wrote there stands.
void BlendAnimPose(const AnimTrack& track, const AnimTrackPose& pose, float weight, Transform& target) {
    if (!track.position.empty()) BlendPosition(pose.position, weight, target);
    if (!track.rotation.empty()) BlendRotation(pose.rotation, weight, target);
    if (!track.scale.empty()) BlendScale(pose.scale, weight, target);
}

void ApplyAnimTrack(const AnimTrack& track, float time, float weight, AnimTrackCursor& cursor, Transform& target) {
    // A fresh pose is not marked as sampled, so the track is sampled on each call; only the cursor
    // carries over.
    AnimTrackPose pose;
    ApplyAnimPose(track, SampleAnimPose(track, time, cursor, pose), weight, target);
}

}  // namespace eng
