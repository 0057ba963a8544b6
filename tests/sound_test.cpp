// The sound layer: what it records and passes to the device, how it thins a frame's burst
// of one effect, the coin's climbing notes, muting and loops; and the synthesised effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/sound_synth.h"
#include "tests/support/game_fixture.h"
#include "tests/support/recording_sound_device.h"

namespace {

using eng::SoundEffect;

class SoundLayer : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        Step();
    }
    void TearDown() override {
        eng::Sound::SetDevice(nullptr);
        GameFixture::TearDown();
    }
    std::vector<int> CoinSteps() const {
        std::vector<int> steps;
        for (const eng::SoundPlay& p : eng::Sound::Played())
            if (p.effect == SoundEffect::Coin) steps.push_back(p.pitchStep);
        return steps;
    }
    test::RecordingSoundDevice device;
};

TEST_F(SoundLayer, EveryRequestIsRecordedWithItsFrameAndReachesTheDevice) {
    eng::Sound::SetDevice(&device);
    eng::Sound::Play(SoundEffect::Cast);
    Step();
    eng::Sound::Play(SoundEffect::Splash);
    ASSERT_EQ(eng::Sound::Played().size(), 2u);
    EXPECT_EQ(eng::Sound::Played()[0].effect, SoundEffect::Cast);
    EXPECT_EQ(eng::Sound::Played()[1].effect, SoundEffect::Splash);
    EXPECT_EQ(eng::Sound::Played()[1].frame, eng::Sound::Played()[0].frame + 1);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"play Cast 0", "play Splash 0"}));
}

TEST_F(SoundLayer, WithoutADeviceTheGameIsSilentButTheRecordIsKept) {
    eng::Sound::Play(SoundEffect::Catch);
    eng::Sound::StartLoop(SoundEffect::SeaAmbience);
    EXPECT_EQ(test::PlayedCount(SoundEffect::Catch), 1);
    EXPECT_TRUE(eng::Sound::Looping(SoundEffect::SeaAmbience));
    // A device put in later picks up the loop that is already wanted.
    eng::Sound::SetDevice(&device);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"loop SeaAmbience"}));
}

TEST_F(SoundLayer, AFrameKeepsOnlyAsManyOfOneEffectAsItAllows) {
    struct Case {
        SoundEffect effect;
        int requested, played;
    } cases[] = {
        {SoundEffect::Coin, 1, 1},  {SoundEffect::Coin, 2, 2},  {SoundEffect::Coin, 15, 2},
        {SoundEffect::Catch, 3, 1}, {SoundEffect::Purchase, 2, 1},
    };
    for (const Case& c : cases) {
        eng::Sound::ClearPlayed();
        Step();
        for (int i = 0; i < c.requested; ++i) eng::Sound::Play(c.effect);
        EXPECT_EQ(test::PlayedCount(c.effect), c.played) << eng::Sound::EffectName(c.effect) << " x" << c.requested;
        EXPECT_EQ(eng::Sound::thinnedCount(), c.requested - c.played);
    }
    // The next frame plays again, and another effect is not held back by the coins.
    eng::Sound::ClearPlayed();
    Step();
    for (int i = 0; i < 5; ++i) eng::Sound::Play(SoundEffect::Coin);
    eng::Sound::Play(SoundEffect::Purchase);
    Step();
    eng::Sound::Play(SoundEffect::Coin);
    EXPECT_EQ(test::PlayedCount(SoundEffect::Coin), 3);
    EXPECT_EQ(test::PlayedCount(SoundEffect::Purchase), 1);
}

TEST_F(SoundLayer, CoinsLandingCloseTogetherClimbTheScaleAndAPauseStartsAtItsFoot) {
    // One coin every 0.1 s: a sale's cascade, over the top of the run and round again.
    for (int i = 0; i < 10; ++i) {
        eng::Sound::Play(SoundEffect::Coin);
        Step(6);
    }
    EXPECT_EQ(CoinSteps(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    // Two in one frame are two notes of the run, not the same note twice.
    eng::Sound::ClearPlayed();
    Step(60);
    eng::Sound::Play(SoundEffect::Coin);
    eng::Sound::Play(SoundEffect::Coin);
    Step(30);  // half a second: the cascade is over
    eng::Sound::Play(SoundEffect::Coin);
    EXPECT_EQ(CoinSteps(), (std::vector<int>{0, 1, 0}));
    // Only the coin has notes.
    eng::Sound::Play(SoundEffect::Purchase);
    EXPECT_EQ(eng::Sound::Played().back().pitchStep, 0);
}

TEST_F(SoundLayer, MutingSilencesTheDeviceAndUnmutingBringsTheLoopBack) {
    eng::Sound::SetDevice(&device);
    eng::Sound::StartLoop(SoundEffect::SeaAmbience);
    eng::Sound::SetMuted(true);
    EXPECT_TRUE(eng::Sound::muted());
    EXPECT_EQ(device.Count("end SeaAmbience"), 1);
    device.calls.clear();
    eng::Sound::Play(SoundEffect::Coin);
    EXPECT_TRUE(device.calls.empty()) << device.calls.front();
    EXPECT_EQ(test::PlayedCount(SoundEffect::Coin), 1) << "muted sounds are still in the record";
    eng::Sound::SetMuted(false);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"loop SeaAmbience"}));
    // A loop stopped while muted does not come back.
    eng::Sound::SetMuted(true);
    eng::Sound::StopLoop(SoundEffect::SeaAmbience);
    device.calls.clear();
    eng::Sound::SetMuted(false);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_FALSE(eng::Sound::Looping(SoundEffect::SeaAmbience));
}

TEST_F(SoundLayer, ALoopStartsOnceAndStopsOnce) {
    eng::Sound::SetDevice(&device);
    eng::Sound::StartLoop(SoundEffect::SeaAmbience);
    eng::Sound::StartLoop(SoundEffect::SeaAmbience);
    eng::Sound::StopLoop(SoundEffect::SeaAmbience);
    eng::Sound::StopLoop(SoundEffect::SeaAmbience);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"loop SeaAmbience", "end SeaAmbience"}));
}

TEST_F(SoundLayer, ALongSessionKeepsTheRecentPartOfTheRecord) {
    for (int i = 0; i < 2000; ++i) {
        eng::Sound::Play(SoundEffect::Cast);
        Step();
    }
    EXPECT_LE(eng::Sound::Played().size(), 512u);
    EXPECT_EQ(eng::Sound::Played().back().frame, eng::Time::frameCount() - 1);
}

// ---------------------------------------------------------------- the synthesised effects

constexpr int kRate = 44100;

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Upward zero crossings a second: the pitch of a clear tone.
float Pitch(const std::vector<float>& s, int rate) {
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return static_cast<float>(crossings) * static_cast<float>(rate) / static_cast<float>(s.size());
}

TEST(SoundSynth, EveryEffectIsAudibleAtItsLevelAndEndsWithoutAClick) {
    for (int e = 0; e < eng::kSoundEffectCount; ++e) {
        const auto effect = static_cast<SoundEffect>(e);
        const std::vector<float> s = eng::SynthesiseEffect(effect, 0, kRate);
        SCOPED_TRACE(eng::Sound::EffectName(effect));
        ASSERT_GT(s.size(), static_cast<std::size_t>(kRate / 10));
        EXPECT_NEAR(Peak(s), eng::EffectPeak(effect), 1e-4f);
        EXPECT_LE(eng::EffectPeak(effect), 1.0f);
        EXPECT_GT(Rms(s), 0.02f * eng::EffectPeak(effect)) << "too quiet to hear";
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
        if (effect != SoundEffect::SeaAmbience) {
            EXPECT_LT(std::fabs(s.back()), 1e-3f);
        }
        EXPECT_EQ(eng::SynthesiseEffect(effect, 0, kRate), s) << "the same every start";
    }
    EXPECT_LT(eng::EffectPeak(SoundEffect::SeaAmbience), 0.5f * eng::EffectPeak(SoundEffect::Coin))
        << "the sea stays under the rest";
}

TEST(SoundSynth, TheCoinsNotesRiseStepByStep) {
    float previous = 0;
    for (int step = 0; step < eng::kCoinPitchSteps; ++step) {
        const float pitch = Pitch(eng::SynthesiseEffect(SoundEffect::Coin, step, kRate), kRate);
        EXPECT_GT(pitch, previous * 1.05f) << "step " << step;
        previous = pitch;
    }
    // Past the run's ends the nearest note is played.
    EXPECT_EQ(eng::SynthesiseEffect(SoundEffect::Coin, 99, kRate),
              eng::SynthesiseEffect(SoundEffect::Coin, eng::kCoinPitchSteps - 1, kRate));
}

TEST(SoundSynth, TheSeaLoopsWithoutAnEdge) {
    const std::vector<float> s = eng::SynthesiseEffect(SoundEffect::SeaAmbience, 0, kRate);
    ASSERT_GT(s.size(), static_cast<std::size_t>(kRate));
    double meanStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) meanStep += std::fabs(s[i] - s[i - 1]);
    meanStep /= static_cast<double>(s.size() - 1);
    // Played round, the last sample runs into the first like any two neighbours.
    EXPECT_LT(std::fabs(s.front() - s.back()), 4 * meanStep) << "the loop's seam clicks";
    // The swell carries on over the seam: no fade to silence at either end, no jump in level.
    const std::size_t quarter = kRate / 4;
    const float head = Rms(std::vector<float>(s.begin(), s.begin() + quarter));
    const float tail = Rms(std::vector<float>(s.end() - quarter, s.end()));
    EXPECT_GT(head, 0.5f * Rms(s));
    EXPECT_NEAR(head / tail, 1.0f, 0.3f);
    EXPECT_TRUE(eng::SynthesiseEffect(SoundEffect::SeaAmbience, 0, 0).empty());
}

}  // namespace
