#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/anim_clip_sampler.h"

#include "engine/anim_controller.h"
#include "platform/animation.h"

namespace eng {
namespace {

// Compared by component in registers: a memcmp of values just computed waits on their stores.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(const Vec3& a, const Vec3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(const Quat& a, const Quat& b) {
    return SameBits(a.w, b.w) && SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

Vec3 Interpolate(const AnimKey& a, const AnimKey& b, float time) {
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

}  // namespace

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
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The segment `time` lies in (from the last key at or before it to the next), as the
    // binary search below finds it: mostly the one sampled last or the one after it.
    const std::size_t n = keys.size();
    for (std::size_t s = segment; s + 1 < n && s <= segment + 1u; ++s)
        if (keys[s].time <= time && time < keys[s + 1].time) {
            segment = static_cast<std::uint32_t>(s);
            return Interpolate(keys[s], keys[s + 1], time);
        }
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    std::size_t s = static_cast<std::size_t>(next - keys.begin()) - 1;
    segment = static_cast<std::uint32_t>(s);
    return Interpolate(keys[s], keys[s + 1], time);
}

Vec3 SampleAnimPosition(const AnimTrack& track, float time, AnimTrackCursor& cursor) {
    return track.positionHolds ? track.position.front().value : SampleAnimKeys(track.position, time, cursor.positionKey);
}

Quat SampleAnimRotation(const AnimTrack& track, float time, AnimTrackCursor& cursor) {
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

// One property into the target. A whole-weight moving value is written straight away (reading
// the target first would only wait); a held one, or a partial layer's blend from what the
// layers below left, is written only when the target does not have it already.
void WritePosition(const Vec3& value, bool holds, float weight, Transform& target) {
    Vec3 p = weight >= 1 ? value : Lerp(target.localPosition(), value, weight);
    if ((weight >= 1 && !holds) || !SameBits(p, target.localPosition())) target.SetLocalPosition(p);
}

void WriteRotation(const Quat& value, bool holds, float weight, Transform& target) {
    Quat q = weight >= 1 ? value : NLerp(target.localRotation(), value, weight);
    if ((weight >= 1 && !holds) || !SameBits(q, target.localRotation())) target.SetLocalRotation(q);
}

void WriteScale(const Vec3& value, bool holds, float weight, Transform& target) {
    Vec3 s = weight >= 1 ? value : Lerp(target.localScale(), value, weight);
    if ((weight >= 1 && !holds) || !SameBits(s, target.localScale())) target.SetLocalScale(s);
}

}  // namespace

const AnimTrackPose& SampleAnimPoseAt(const AnimTrack& track, float time, AnimTrackCursor& cursor, AnimTrackPose& pose) {
    if (!track.position.empty()) pose.position = SampleAnimPosition(track, time, cursor);
    if (!track.rotation.empty()) pose.rotation = SampleAnimRotation(track, time, cursor);
    if (!track.scale.empty()) pose.scale = SampleAnimScale(track, time, cursor);
    pose.time = time;
    pose.sampled = true;
    return pose;
}

void ApplyAnimPose(const AnimTrack& track, const AnimTrackPose& pose, float weight, Transform& target) {
    if (!track.position.empty()) WritePosition(pose.position, track.positionHolds, weight, target);
    if (!track.rotation.empty()) WriteRotation(pose.rotation, track.rotationHolds, weight, target);
    if (!track.scale.empty()) WriteScale(pose.scale, track.scaleHolds, weight, target);
}

void ApplyAnimTrack(const AnimTrack& track, float time, float weight, AnimTrackCursor& cursor, Transform& target) {
    AnimTrackPose pose;
    ApplyAnimPose(track, SampleAnimPose(track, time, cursor, pose), weight, target);
}

}  // namespace eng
