/*
 * Opens the audio device through SDL_mixer and plays synthesised effects on it. Opening goes from
 * SDL's audio subsystem to the driver check to the mixer; a step that fails undoes what came
 * before, logs why and returns nullptr. On success the returned object takes over the shutdown of
 * both mixer and subsystem. It synthesises its clips when constructed, so playing one is just a
 * lookup. One channel is reserved for the loop and the other 15 serve single effects.
 */
#include "app/sound_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "engine/sound_synth.h"
#include "platform/log.h"

namespace {

constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kMixChannels = 16;
// Channel 0 is kept for the loop (the ambience), so a burst of coins never cuts it.
constexpr int kLoopChannel = 0;
constexpr int kLoopFadeInMs = 1500;
constexpr int kLoopFadeOutMs = 250;

void Silent(const std::string& why) { eng::Log::Info("Sound: " + why + "; the game runs silent"); }

// One effect variant in the mixer's format (16-bit stereo), owned with its chunk.
class Clip {
public:
    // Samples are clamped before scaling, so 1.5 becomes 32767 instead of overflowing 16 bits.
    // Each mono value is written twice, once for the left and once for the right.
    explicit Clip(const std::vector<float>& mono) : samples_(mono.size() * kOutputChannels) {
        for (std::size_t i = 0; i < mono.size(); ++i) {
            const auto v = static_cast<std::int16_t>(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f);
            samples_[2 * i] = v;
            samples_[2 * i + 1] = v;
        }
        // The mixer does not copy this buffer: the chunk points into samples_, which must not be
        // resized afterwards and must outlive the chunk.
        chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()),
                                   static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
    }
    ~Clip() {
        // Frees only the chunk's header; the sample memory belongs to the vector.
        if (chunk_) Mix_FreeChunk(chunk_);
    }
    // A copy would free the same chunk a second time.
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    Mix_Chunk* chunk() const { return chunk_; }

private:
    std::vector<std::int16_t> samples_;
    Mix_Chunk* chunk_ = nullptr;
};

class MixerSound final : public eng::SoundDevice {
public:
    MixerSound() {
        // The position in an effect's list is its pitch step; effects other than Coin have just
        // step 0.
        for (int e = 0; e < eng::kSoundEffectCount; ++e) {
            const auto effect = static_cast<eng::SoundEffect>(e);
            const int variants = effect == eng::SoundEffect::Coin ? eng::kCoinPitchSteps : 1;
            for (int step = 0; step < variants; ++step)
                clips_[static_cast<std::size_t>(e)].push_back(
                    std::make_unique<Clip>(eng::SynthesiseEffect(effect, step, kRate)));
        }
    }
    ~MixerSound() override {
        // The order matters: channels stop before the samples they read are freed, and chunks are
        // freed while the mixer is still open.
        Mix_HaltChannel(-1);
        clips_ = {};
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Play(const eng::SoundPlay& play) override {
        // Channel -1 means the first free unreserved one. When all are busy, the effect is
        // dropped.
        if (Mix_Chunk* chunk = ChunkOf(play.effect, play.pitchStep)) Mix_PlayChannel(-1, chunk, 0);
    }
    void Stop(eng::SoundEffect effect) override {
        // Starts after the loop channel, so a running loop is left alone. A finished channel may
        // still report its last chunk, hence the Mix_Playing test.
        for (int channel = kLoopChannel + 1; channel < kMixChannels; ++channel)
            if (Mix_Playing(channel) && IsChunkOf(effect, Mix_GetChunk(channel))) Mix_HaltChannel(channel);
    }
    void StartLoop(eng::SoundEffect effect) override {
        // A loop count of -1 repeats until stopped.
        if (Mix_Chunk* chunk = ChunkOf(effect, 0)) Mix_FadeInChannel(kLoopChannel, chunk, -1, kLoopFadeInMs);
    }
    void StopLoop(eng::SoundEffect effect) override {
        // Does nothing when the loop channel holds another effect, so a late stop cannot end a
        // newer loop.
        if (IsChunkOf(effect, Mix_GetChunk(kLoopChannel))) Mix_FadeOutChannel(kLoopChannel, kLoopFadeOutMs);
    }

private:
    Mix_Chunk* ChunkOf(eng::SoundEffect effect, int step) const {
        const auto e = static_cast<std::size_t>(effect);
        if (e >= clips_.size() || clips_[e].empty()) return nullptr;
        // Out-of-range steps go to the nearest variant: with 5 variants, -2 plays step 0 and 9
        // plays step 4.
        const std::size_t s = std::min(static_cast<std::size_t>(std::max(step, 0)), clips_[e].size() - 1);
        return clips_[e][s]->chunk();
    }
    bool IsChunkOf(eng::SoundEffect effect, const Mix_Chunk* chunk) const {
        const auto e = static_cast<std::size_t>(effect);
        if (!chunk || e >= clips_.size()) return false;
        for (const auto& clip : clips_[e])
            if (clip->chunk() == chunk) return true;
        return false;
    }

    std::array<std::vector<std::unique_ptr<Clip>>, eng::kSoundEffectCount> clips_;
};

}  // namespace

void PauseSound(bool paused) {
    // Mix_QuerySpec returns 0 while the mixer is closed, which covers runs where OpenSound
    // returned nullptr.
    if (!SDL_WasInit(SDL_INIT_AUDIO) || !Mix_QuerySpec(nullptr, nullptr, nullptr)) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

std::unique_ptr<eng::SoundDevice> OpenSound(const AppOptions& options) {
    if (options.headless || !options.screenshot.empty()) {
        Silent(options.headless ? "a headless run has no audio device" : "a screenshot has no audio device");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Silent(std::string("no audio device (") + SDL_GetError() + ")");
        return nullptr;
    }
    // SDL's dummy driver opens but plays nowhere: that is no device either.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Silent("no audio device (SDL's dummy audio driver)");
        return nullptr;
    }
    // No format changes are allowed (the last 0), so SDL converts if the hardware differs and the
    // clips' 16-bit stereo layout stays right. The buffer of 1024 sample frames is about 23 ms at
    // 44100 Hz.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
        Silent(std::string("no audio device (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixChannels);
    // Keeps Mix_PlayChannel(-1) from ever picking the loop channel.
    Mix_ReserveChannels(kLoopChannel + 1);
    eng::Log::Info(std::string("Sound: playing through ") + (driver ? driver : "the default audio driver"));
    return std::make_unique<MixerSound>();
}
