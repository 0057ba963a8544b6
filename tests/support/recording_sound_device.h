#pragma once
// A sound device that writes down what reached it, to tell what was heard from what was
// only recorded (muted, or no device).
#include <string>
#include <vector>

#include "engine/sound_device.h"

namespace test {

class RecordingSoundDevice final : public eng::SoundDevice {
public:
    std::vector<std::string> calls;  // "play Coin 3", "stop DockBar", "loop SeaAmbience", "end SeaAmbience"

    void Play(const eng::SoundPlay& play) override {
        calls.push_back(std::string("play ") + eng::Sound::EffectName(play.effect) + " " + std::to_string(play.pitchStep));
    }
    void Stop(eng::SoundEffect effect) override { calls.push_back(std::string("stop ") + eng::Sound::EffectName(effect)); }
    void StartLoop(eng::SoundEffect effect) override {
        calls.push_back(std::string("loop ") + eng::Sound::EffectName(effect));
    }
    void StopLoop(eng::SoundEffect effect) override { calls.push_back(std::string("end ") + eng::Sound::EffectName(effect)); }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

// How many times `effect` is in the sound record.
inline int PlayedCount(eng::SoundEffect effect) {
    int n = 0;
    for (const eng::SoundPlay& p : eng::Sound::Played()) n += p.effect == effect;
    return n;
}

// The frames at which `effect` was played, in order.
inline std::vector<int> PlayedFrames(eng::SoundEffect effect) {
    std::vector<int> frames;
    for (const eng::SoundPlay& p : eng::Sound::Played())
        if (p.effect == effect) frames.push_back(p.frame);
    return frames;
}

}  // namespace test
