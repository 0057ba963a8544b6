#include <algorithm>
#include <cmath>
#include <bit>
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
    // The segment of the first key later than `time`, as a binary search would find it:
    // the last one sampled or the one after it, mostly.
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

AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time) {
    AnimTrackCursor cursor;
    return SampleAnimTrack(track, time, cursor);
}

AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time, AnimTrackCursor& cursor) {
    AnimTrackSample s;
    if ((s.hasPosition = !track.position.empty())) {
        s.positionHolds = track.positionHolds;
        s.position = s.positionHolds ? track.position.front().value : SampleAnimKeys(track.position, time, cursor.positionKey);
    }
    if ((s.hasRotation = !track.rotation.empty())) {
        if ((s.rotationHolds = track.rotationHolds)) {
            s.rotation = track.rotation.front().value;
            s.rotationQuat = track.heldRotation;
        } else {
            s.rotation = SampleAnimKeys(track.rotation, time, cursor.rotationKey);
            s.rotationQuat = Euler(s.rotation);
        }
    }
    if ((s.hasScale = !track.scale.empty())) {
        s.scaleHolds = track.scaleHolds;
        s.scale = s.scaleHolds ? track.scale.front().value : SampleAnimKeys(track.scale, time, cursor.scaleKey);
    }
    return s;
}

void ApplyAnimTrackSample(const AnimTrackSample& sample, float weight, Transform& target) {
    if (weight >= 1) {
        // A moving value is written straight away: reading the target first would only wait.
        if (sample.hasPosition && (!sample.positionHolds || !SameBits(sample.position, target.localPosition())))
            target.SetLocalPosition(sample.position);
        if (sample.hasRotation && (!sample.rotationHolds || !SameBits(sample.rotationQuat, target.localRotation())))
            target.SetLocalRotation(sample.rotationQuat);
        if (sample.hasScale && (!sample.scaleHolds || !SameBits(sample.scale, target.localScale())))
            target.SetLocalScale(sample.scale);
        return;
    }
    // A partial layer pulls the pose from what the layers below left.
    if (sample.hasPosition) {
        Vec3 p = Lerp(target.localPosition(), sample.position, weight);
        if (!SameBits(p, target.localPosition())) target.SetLocalPosition(p);
    }
    if (sample.hasRotation) {
        Quat q = NLerp(target.localRotation(), sample.rotationQuat, weight);
        if (!SameBits(q, target.localRotation())) target.SetLocalRotation(q);
    }
    if (sample.hasScale) {
        Vec3 s = Lerp(target.localScale(), sample.scale, weight);
        if (!SameBits(s, target.localScale())) target.SetLocalScale(s);
    }
}

}  // namespace eng
