// Sampling transform tracks: which keys a time falls between, and clip time on loops.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/anim_clip_sampler.h"
#include "engine/anim_controller.h"
#include "engine/anim_loop_clock.h"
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

TEST(AnimationClipSampling, AKeptSegmentGivesTheValueOfAFullSearchWhereverTimeGoes) {
    // Forward a frame at a time, backwards, jumps over segments, onto the doubled key and
    // out past both ends: the kept segment is only where the search starts.
    const float times[] = {0.1f, 0.2f, 0.45f, 0.5f, 0.5f, 0.6f, 0.2f, 0.9f, 1.5f, 0.75f, -0.5f, 0.25f,
                           0.26f, 0.99f, 0.0f, 0.49999f, 0.50001f, 0.3f};
    std::uint32_t segment = 0;
    for (float t : times) {
        eng::Vec3 kept = eng::SampleAnimKeys(kKeys, t, segment);
        EXPECT_EQ(kept, eng::SampleAnimKeys(kKeys, t)) << "t=" << t;
        EXPECT_LT(segment + 1, kKeys.size());
    }
    std::uint32_t stale = 40;  // from a longer track: still in range afterwards
    EXPECT_EQ(eng::SampleAnimKeys(kKeys, 0.75f, stale), eng::SampleAnimKeys(kKeys, 0.75f));
    EXPECT_EQ(stale, 2u);
}

// The kept wrap of a loop against fmod itself, to the bit, over hours of frames and the
// jumps a state time can make (Play sets it anywhere, a transition sets it back to zero).
TEST(AnimationClipSampling, LoopClockWrapsExactlyAsFmodWouldOverLongRuns) {
    struct ClockCase {
        float length;
        float rate;
        int frames;
    };
    const ClockCase cases[] = {
        {0.6f, 1.0f, 400000},     // the walk: an inexact length
        {1.0f, 1.37f, 200000},
        {0.8f, 1.0f / 3, 200000},
        {1.2f, 9.5f, 100000},
        {0.01f, 3.0f, 50000},    // a loop shorter than a frame: several passes a step
        {2.0f, 0.0f, 1000},      // a stopped state
    };
    for (const ClockCase& c : cases) {
        eng::AnimClip clip;
        clip.length = c.length;
        clip.loop = true;
        eng::AnimLoopClock clock;
        double time = 0;
        int mismatches = 0;
        for (int i = 0; i < c.frames; ++i) {
            time += static_cast<double>(1.0f / 60.0f) * c.rate;
            if (i == c.frames / 2) time = 0;                     // a transition
            if (i == c.frames / 3) time = 7.25 * c.length;       // Play at a normalised time
            if (i == c.frames / 4) time += 1000.0 * c.length;    // a long jump forward
            float expected = eng::AnimClipTime(clip, time);
            float kept = clock.ClipTime(clip, time);
            if (std::bit_cast<std::uint32_t>(kept) != std::bit_cast<std::uint32_t>(expected) && ++mismatches <= 3)
                ADD_FAILURE() << "length " << c.length << " rate " << c.rate << " frame " << i << ": " << kept
                              << " != " << expected;
        }
    }
    // Onward from anywhere by up to a length, on lengths just under a power of two (a pass
    // that ends in the next binade).
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        eng::AnimClip clip;
        clip.loop = true;
        clip.length = static_cast<float>(std::ldexp(0.9 + 0.1 * unit(random), static_cast<int>(unit(random) * 8) - 4));
        const double length = clip.length;
        double from = length * (1 + 3 * unit(random));
        double to = from + length * unit(random);
        eng::AnimLoopClock clock;
        clock.ClipTime(clip, from);
        float kept = clock.ClipTime(clip, to), expected = eng::AnimClipTime(clip, to);
        if (std::bit_cast<std::uint32_t>(kept) != std::bit_cast<std::uint32_t>(expected) && ++mismatches <= 3)
            ADD_FAILURE() << "length " << length << " from " << from << " to " << to << ": " << kept << " != " << expected;
    }

    // A clip that stops looping, or a state time back at zero, is no loop time at all.
    eng::AnimClip once;
    once.length = 2;
    eng::AnimLoopClock clock;
    EXPECT_EQ(clock.ClipTime(once, 4.5), 2.0f);
    EXPECT_EQ(clock.ClipTime(once, -1.0), 0.0f);
}

// One layer's clock serves whatever clip its state plays: switching between loops of the same
// and of other lengths, and to a clip of the same length that does not loop, must give each
// clip's own time at once, to the bit.
TEST(AnimationClipSampling, LoopClockSwitchedBetweenClipsGivesEachClipsOwnTime) {
    eng::AnimClip loop, sameLength, once, shorter;
    loop.length = sameLength.length = once.length = 1.0f;
    loop.loop = sameLength.loop = shorter.loop = true;
    shorter.length = 0.6f;
    const eng::AnimClip* clips[] = {&loop, &sameLength, &once, &shorter};
    eng::AnimLoopClock clock;
    std::mt19937 random(3);
    double time = 0;
    int mismatches = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        time += 1.0 / 60.0;
        if (random() % 400 == 0) time = 0;  // a state entered again
        const eng::AnimClip& clip = *clips[random() % 8 < 6 ? 0 : random() % 4];  // mostly the loop
        float expected = eng::AnimClipTime(clip, time), kept = clock.ClipTime(clip, time);
        if (std::bit_cast<std::uint32_t>(kept) != std::bit_cast<std::uint32_t>(expected) && ++mismatches <= 3)
            ADD_FAILURE() << "frame " << frame << " length " << clip.length << " loop " << clip.loop << ": " << kept
                          << " != " << expected;
    }
}

// A property found at load to hold still is not sampled at all: it must be what sampling
// would give, to the bit, at every time. Equal keys of -0 interpolate to +0, so they do not hold.
TEST(AnimationClipSampling, HeldPropertiesAreWhatSamplingGivesToTheBit) {
    auto parse = eng::ParseAnimatorController(R"({
      "clips": [{"name": "C", "length": 1, "loop": true, "tracks": [
        {"path": "A", "position": [[0, -0.0, 1, 0], [1, -0.0, 1, 0]], "rotation": [[0, 0, 30, 0], [1, 0, 30, 0]],
         "scale": [[0.5, 2, 2, 2]]},
        {"path": "B", "position": [[0.2, -0.0, 5, 1]], "rotation": [[0, 0, 30, 0], [1, 0, 31, 0]],
         "scale": [[0, 1, 1, 1], [0.5, 1, 1, 1], [1, 1, 1, 1]]}]}],
      "layers": [{"name": "L", "states": [{"name": "S", "clip": "C"}]}]
    })", "held.json");
    ASSERT_TRUE(parse.errors.empty()) << parse.errors.front();
    const std::vector<eng::AnimTrack>& tracks = parse.controller->clips[0].tracks;
    struct Held {
        bool position, rotation, scale;
    };
    const Held expected[] = {{false, true, true}, {true, false, true}};
    auto bits = [](const eng::Vec3& v) {
        return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                          std::bit_cast<std::uint32_t>(v.z)};
    };
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const eng::AnimTrack& track = tracks[i];
        EXPECT_EQ(track.positionHolds, expected[i].position) << track.path;
        EXPECT_EQ(track.rotationHolds, expected[i].rotation) << track.path;
        EXPECT_EQ(track.scaleHolds, expected[i].scale) << track.path;
        eng::AnimTrackCursor cursor;
        for (float t = -0.25f; t <= 1.25f; t += 0.0625f) {
            EXPECT_EQ(bits(eng::SampleAnimPosition(track, t, cursor)), bits(eng::SampleAnimKeys(track.position, t)))
                << track.path << " t=" << t;
            EXPECT_EQ(eng::SampleAnimRotation(track, t, cursor), eng::Euler(eng::SampleAnimKeys(track.rotation, t)))
                << track.path << " t=" << t;
            EXPECT_EQ(bits(eng::SampleAnimScale(track, t, cursor)), bits(eng::SampleAnimKeys(track.scale, t)))
                << track.path << " t=" << t;
        }
    }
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
