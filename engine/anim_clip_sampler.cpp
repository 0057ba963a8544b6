#include <algorithm>
#include <cmath>

#include "engine/anim_clip_sampler.h"

#include "engine/anim_controller.h"
#include "platform/animation.h"

namespace eng {

float AnimClipTime(const AnimClip& clip, double stateTime) {
    if (stateTime <= 0) return 0;
    if (!clip.loop) return static_cast<float>(std::min(stateTime, static_cast<double>(clip.length)));
    return static_cast<float>(std::fmod(stateTime, static_cast<double>(clip.length)));
}

Vec3 SampleAnimKeys(const std::vector<AnimKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

AnimTrackSample SampleAnimTrack(const AnimTrack& track, float time) {
    AnimTrackSample s;
    if ((s.hasPosition = !track.position.empty())) s.position = SampleAnimKeys(track.position, time);
    if ((s.hasRotation = !track.rotation.empty())) s.rotation = SampleAnimKeys(track.rotation, time);
    if ((s.hasScale = !track.scale.empty())) s.scale = SampleAnimKeys(track.scale, time);
    return s;
}

void ApplyAnimTrackSample(const AnimTrackSample& sample, float weight, Transform& target) {
    if (weight >= 1) {
        if (sample.hasPosition) target.SetLocalPosition(sample.position);
        if (sample.hasRotation) target.SetLocalEulerAngles(sample.rotation);
        if (sample.hasScale) target.SetLocalScale(sample.scale);
        return;
    }
    // A partial layer pulls the pose from what the layers below left.
    if (sample.hasPosition) target.SetLocalPosition(Lerp(target.localPosition(), sample.position, weight));
    if (sample.hasRotation) target.SetLocalRotation(NLerp(target.localRotation(), Euler(sample.rotation), weight));
    if (sample.hasScale) target.SetLocalScale(Lerp(target.localScale(), sample.scale, weight));
}

}  // namespace eng
