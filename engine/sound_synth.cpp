#include "engine/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/sound_device.h"

namespace eng {
namespace {

constexpr float kTwoPi = 6.28318531f;

// A fixed noise source, so every start makes the same sounds.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

class LowPass {
public:
    float Run(float x, float cutoff, int rate) {
        const float a = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
        y_ += a * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

// A tone whose frequency may change every sample without a click.
class Oscillator {
public:
    float Sine(float frequency, int rate) {
        Advance(frequency, rate);
        return std::sin(kTwoPi * phase_);
    }
    float Triangle(float frequency, int rate) {
        Advance(frequency, rate);
        return 4.0f * std::fabs(phase_ - 0.5f) - 1.0f;
    }

private:
    void Advance(float frequency, int rate) {
        phase_ += frequency / static_cast<float>(rate);
        phase_ -= std::floor(phase_);
    }
    float phase_ = 0;
};

// Rises over `attack`, then falls away with time constant `decay`; zero before `start`.
float Strike(float t, float start, float attack, float decay) {
    const float u = t - start;
    if (u < 0) return 0;
    return std::min(1.0f, u / attack) * std::exp(-(u - std::min(u, attack)) / decay);
}

// Fades the last `seconds` to silence, so no effect ends on a click.
void FadeOut(std::vector<float>& s, int rate, float seconds) {
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Normalise(std::vector<float>& s, float peak) {
    float loudest = 0;
    for (float v : s) loudest = std::max(loudest, std::fabs(v));
    if (loudest <= 0) return;
    for (float& v : s) v *= peak / loudest;
}

// Each recipe fills the whole buffer; its oscillators and filters live for that one call.
using Recipe = void (*)(std::vector<float>& out, float length, int rate, int pitchStep, Noise& noise);

struct EffectSound {
    float length;
    float peak;
    Recipe recipe;
};

template <class SampleAt>
void Fill(std::vector<float>& out, int rate, SampleAt sampleAt) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = sampleAt(static_cast<float>(i) / static_cast<float>(rate));
}

// A rushing swing of air with the line singing down under it.
void Cast(std::vector<float>& out, float length, int rate, int, Noise& noise) {
    LowPass air;
    Oscillator line;
    Fill(out, rate, [&](float t) {
        const float swing = std::sin(3.14159265f * std::min(t / length, 1.0f));
        const float whoosh = air.Run(noise.Next(), 500 + 2500 * swing, rate) * swing * swing;
        const float zing = line.Sine(1400 - 700 * t / length, rate) * 0.12f * std::exp(-t / 0.15f);
        return whoosh + zing;
    });
}

// A noise burst that darkens as it dies, and three bubbles rising in pitch.
void Splash(std::vector<float>& out, float, int rate, int, Noise& noise) {
    LowPass water;
    Oscillator bubble;
    Fill(out, rate, [&](float t) {
        const float burst =
            water.Run(noise.Next(), 500 + 2000 * std::exp(-t / 0.1f), rate) * Strike(t, 0, 0.005f, 0.12f);
        float bubbles = 0;
        for (float start : {0.06f, 0.16f, 0.28f}) {
            const float u = t - start;
            if (u >= 0 && u < 0.05f) bubbles += bubble.Sine(400 + 10000 * u, rate) * 0.3f * (1 - u / 0.05f);
        }
        return burst + bubbles;
    });
}

// A ratchet: clicks that come faster as the line winds in.
void ReelIn(std::vector<float>& out, float length, int rate, int, Noise& noise) {
    Oscillator pawl;
    Fill(out, rate, [&](float t) {
        // The click rate climbs from 20 to 33 a second; its integral places each click.
        const float rateNow = 20 + 13 * t / length;
        const float clicks = 20 * t + 6.5f * t * t / length;
        const float sinceClick = (clicks - std::floor(clicks)) / rateNow;
        const float click = std::exp(-sinceClick / 0.0015f);
        return click * (0.6f * noise.Next() + 0.4f * pawl.Sine(2200, rate));
    });
}

// Two bright notes up: something is on the hook.
void Catch(std::vector<float>& out, float, int rate, int, Noise&) {
    Oscillator low, lowOver, high, highOver;
    Fill(out, rate, [&](float t) {
        const float first = (low.Sine(784, rate) + 0.3f * lowOver.Sine(1568, rate)) * Strike(t, 0, 0.005f, 0.15f);
        const float second =
            (high.Sine(1175, rate) + 0.3f * highOver.Sine(2350, rate)) * Strike(t, 0.1f, 0.005f, 0.2f);
        return first + second;
    });
}

// The coin's notes: a major pentatonic run from A6.
constexpr std::array<int, kCoinPitchSteps> kCoinSemitones = {0, 2, 4, 7, 9, 12, 14, 16};

// A small bell: the fundamental and a quickly dying inharmonic partial.
void Coin(std::vector<float>& out, float, int rate, int pitchStep, Noise&) {
    Oscillator ring, partial;
    const int step = std::clamp(pitchStep, 0, kCoinPitchSteps - 1);
    const float f = 1760.0f * std::exp2(static_cast<float>(kCoinSemitones[static_cast<std::size_t>(step)]) / 12.0f);
    Fill(out, rate, [&](float t) {
        return (ring.Sine(f, rate) + 0.5f * partial.Sine(2.76f * f, rate) * std::exp(-t / 0.04f)) *
               Strike(t, 0, 0.002f, 0.08f);
    });
}

// A major arpeggio upward.
void Purchase(std::vector<float>& out, float, int rate, int, Noise&) {
    static constexpr std::array<float, 4> kNotes = {523.25f, 659.25f, 783.99f, 1046.5f};
    std::array<Oscillator, 4> notes;
    Fill(out, rate, [&](float t) {
        float v = 0;
        for (std::size_t i = 0; i < notes.size(); ++i)
            v += notes[i].Triangle(kNotes[i], rate) * Strike(t, 0.07f * static_cast<float>(i), 0.004f, 0.18f);
        return v;
    });
}

// A soft tone gliding up an octave while the bar fills.
void DockBar(std::vector<float>& out, float length, int rate, int, Noise&) {
    Oscillator tone, third;
    Fill(out, rate, [&](float t) {
        const float f = 330.0f * std::exp2(t / length);
        return (tone.Sine(f, rate) + 0.2f * third.Sine(3 * f, rate)) * std::min(1.0f, t / 0.03f);
    });
}

// Two chomps: a falling thump with a crunch on top.
void SharkBite(std::vector<float>& out, float, int rate, int, Noise& noise) {
    constexpr float kChompGap = 0.16f;
    Oscillator jaw;
    LowPass crunch;
    Fill(out, rate, [&](float t) {
        const float chomps = Strike(t, 0, 0.003f, 0.06f) + Strike(t, kChompGap, 0.003f, 0.06f);
        const float pitch = 45 + 90 * std::exp(-std::fmod(t, kChompGap) / 0.1f);
        return chomps * (jaw.Sine(pitch, rate) + 1.5f * crunch.Run(noise.Next(), 1800, rate));
    });
}

// A wobbling, wet squeeze.
void OctopusGrab(std::vector<float>& out, float, int rate, int, Noise& noise) {
    Oscillator body;
    LowPass slime;
    Fill(out, rate, [&](float t) {
        const float wobble = std::sin(kTwoPi * 9 * t);
        return Strike(t, 0, 0.04f, 0.3f) *
               (body.Sine(140 + 40 * wobble, rate) + slime.Run(noise.Next(), 600, rate) * (1.5f + wobble));
    });
}

// Waves: low rumbling noise with a brighter wash, swelling twice over the loop.
void SeaAmbience(std::vector<float>& out, float length, int rate, int, Noise& noise) {
    LowPass rumble, wash;
    Fill(out, rate, [&](float t) {
        const float n = noise.Next();
        const float swell = 0.55f + 0.45f * std::sin(kTwoPi * 2 * t / length);
        return rumble.Run(n, 350, rate) * 2.0f + wash.Run(n, 1200, rate) * 0.4f * swell * swell;
    });
}

// length (s), peak, recipe; in SoundEffect order.
const std::array<EffectSound, kSoundEffectCount> kSounds = {{
    {0.45f, 0.5f, Cast},
    {0.6f, 0.6f, Splash},
    {0.7f, 0.5f, ReelIn},
    {0.5f, 0.55f, Catch},
    {0.3f, 0.3f, Coin},
    {0.6f, 0.6f, Purchase},
    {1.0f, 0.22f, DockBar},
    {0.45f, 0.8f, SharkBite},
    {0.8f, 0.7f, OctopusGrab},
    {6.0f, 0.12f, SeaAmbience},
}};

constexpr float kLoopSeam = 0.5f;  // seconds of the ambience's end crossfaded into its start

std::vector<float> Render(const EffectSound& sound, float seconds, int rate, int pitchStep) {
    Noise noise(0x9e3779b9u + static_cast<std::uint32_t>(pitchStep));
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    sound.recipe(s, sound.length, rate, pitchStep, noise);
    return s;
}

// Renders the seam past the end and fades it into the start, so the loop has no edge.
std::vector<float> RenderLoop(const EffectSound& sound, int rate) {
    std::vector<float> s = Render(sound, sound.length + kLoopSeam, rate, 0);
    const std::size_t length = static_cast<std::size_t>(sound.length * static_cast<float>(rate));
    const std::size_t seam = s.size() - length;
    for (std::size_t i = 0; i < seam; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(seam);
        s[i] = s[i] * w + s[length + i] * (1 - w);
    }
    s.resize(length);
    return s;
}

}  // namespace

float EffectPeak(SoundEffect effect) {
    const auto i = static_cast<std::size_t>(effect);
    return i < kSounds.size() ? kSounds[i].peak : 0.0f;
}

std::vector<float> SynthesiseEffect(SoundEffect effect, int pitchStep, int sampleRate) {
    const auto i = static_cast<std::size_t>(effect);
    if (i >= kSounds.size() || sampleRate <= 0) return {};
    const EffectSound& sound = kSounds[i];
    std::vector<float> s;
    if (effect == SoundEffect::SeaAmbience) {
        s = RenderLoop(sound, sampleRate);
    } else {
        s = Render(sound, sound.length, sampleRate, pitchStep);
        FadeOut(s, sampleRate, 0.02f);
    }
    Normalise(s, sound.peak);
    return s;
}

}  // namespace eng
