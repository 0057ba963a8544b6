// Sampling transform tracks: which keys a time falls between, and clip time on loops.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim_clip_sampler.h"
#include "engine/anim_controller.h"
#include "platform/animation.h"

namespace {

const std::vector<eng::AnimKey> kKeys = {
    {0.0f, {0, 0, 0}}, {0.5f, {10, 0, -2}}, {0.5f, {20, 0, -2}}, {1.0f, {20, 4, 0}}};

struct KeyCase {
    float time;
    eng::Vec3 expected;
};

TEST(AnimationClipSampling, KeysInterpolateLinearlyAndHoldAtTheEnds) {
    const KeyCase cases[] = {
        {-1.0f, {0, 0, 0}},     // before the first key
        {0.25f, {5, 0, -1}},    // first segment
        {0.5f, {20, 0, -2}},    // a jump: two keys at one time, the later one wins from there on
        {0.75f, {20, 2, -1}},   // last segment
        {1.0f, {20, 4, 0}},
        {3.0f, {20, 4, 0}},     // after the last key
    };
    for (const KeyCase& c : cases) {
        eng::Vec3 v = eng::SampleAnimKeys(kKeys, c.time);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5) << "t=" << c.time;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5) << "t=" << c.time;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5) << "t=" << c.time;
    }
    EXPECT_EQ(eng::SampleAnimKeys({{0.3f, {1, 2, 3}}}, 0.9f), eng::Vec3(1, 2, 3));
}

TEST(AnimationClipSampling, ClipTimeWrapsOnLoopsAndHoldsOnOneShots) {
    eng::AnimClip loop;
    loop.length = 2;
    loop.loop = true;
    eng::AnimClip once = loop;
    once.loop = false;
    EXPECT_FLOAT_EQ(eng::AnimClipTime(loop, 4.5), 0.5f);
    EXPECT_FLOAT_EQ(eng::AnimClipTime(once, 4.5), 2.0f);
    EXPECT_FLOAT_EQ(eng::AnimClipTime(once, 1.25), 1.25f);
}

TEST(AnimationClipSampling, OnlyKeyedPropertiesAreSampled) {
    eng::AnimTrack track;
    track.scale = {{0, {2, 2, 2}}};
    eng::AnimTrackSample s = eng::SampleAnimTrack(track, 0.5f);
    EXPECT_FALSE(s.hasPosition);
    EXPECT_FALSE(s.hasRotation);
    EXPECT_TRUE(s.hasScale);
    EXPECT_EQ(s.scale, eng::Vec3(2, 2, 2));
}

}  // namespace
