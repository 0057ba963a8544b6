/*
 * Plays effects and loops through an optional device, and keeps its own account of them in one
 * shared State. A one-shot passes the per-frame limit, is recorded, and reaches the device only if
 * one is set and sound is not muted. Loops are remembered as flags whatever the device or mute
 * switch says, so that SetMuted and SetDevice can bring them back later.
 */
#include "platform/sound.h"

#include <array>

#include "engine/sound_device.h"
#include "platform/world.h"

namespace eng::Sound {
namespace {

// How many of one effect a frame may play. Coins land five at a time per sold fish;
// two of them make a chord, five a wall of noise.
constexpr std::array<int, kSoundEffectCount> kMaxPerFrame = {1, 1, 1, 1, 2, 1, 1, 1, 1, 1};
// Coins that land less than this apart (game seconds) climb the scale instead of
// starting again at its foot.
constexpr double kCascadeGap = 0.25;
constexpr std::size_t kRecordLength = 512;

// Names a frame by world as well as number, since a new world may reach the same frame count as
// the last one.
struct FrameKey {
    const World* world = nullptr;
    int frame = -1;
    bool operator==(const FrameKey&) const = default;
};

struct State {
    SoundDevice* device = nullptr;
    bool muted = false;
    std::array<bool, kSoundEffectCount> looping{};
    // This frame's count of each effect.
    FrameKey frame;
    std::array<int, kSoundEffectCount> playedThisFrame{};
    // The coin cascade.
    int coinStep = 0;
    // Negative means no coin has played yet, so the first one starts at step 0.
    double lastCoinTime = -1;
    std::vector<SoundPlay> played;
    int thinned = 0;
};

State& state() {
    static State s;
    return s;
}

std::size_t Index(SoundEffect effect) { return static_cast<std::size_t>(effect); }

// One comparison is enough: a negative value would turn into a huge index and fail as well.
bool Valid(SoundEffect effect) { return Index(effect) < kSoundEffectCount; }

FrameKey CurrentFrame() {
    if (!World::exists()) return {};
    World& world = World::current();
    return {&world, world.time().frameCount};
}

// Outside any world there is no frame to count in, so nothing is thinned.
bool TakeFrameSlot(SoundEffect effect) {
    State& s = state();
    const FrameKey now = CurrentFrame();
    if (!now.world) return true;
    // The counts are cleared lazily, by the first effect of a new frame. With a limit of two for
    // coins, the third in a frame is refused.
    if (!(now == s.frame)) {
        s.frame = now;
        s.playedThisFrame.fill(0);
    }
    int& count = s.playedThisFrame[Index(effect)];
    if (count >= kMaxPerFrame[Index(effect)]) return false;
    ++count;
    return true;
}

int NextCoinStep() {
    State& s = state();
    const double now = World::exists() ? World::current().time().unscaledTime : 0.0;
    // Coins at 10.0, 10.1 and 10.4 seconds get steps 0, 1 and 0, as the last gap is 0.3. The final
    // test starts over when the clock has gone back, as it can with a new world. After step 7 the
    // scale wraps to 0.
    const bool inCascade = s.lastCoinTime >= 0 && now - s.lastCoinTime < kCascadeGap && now >= s.lastCoinTime;
    s.coinStep = inCascade ? (s.coinStep + 1) % kCoinPitchSteps : 0;
    s.lastCoinTime = now;
    return s.coinStep;
}

void Record(const SoundPlay& play) {
    std::vector<SoundPlay>& record = state().played;
    if (record.capacity() < kRecordLength) record.reserve(kRecordLength);
    // A full record of 512 loses its oldest 256 entries, so it holds 257 after the push and never
    // outgrows its reservation.
    if (record.size() == kRecordLength) record.erase(record.begin(), record.begin() + kRecordLength / 2);
    record.push_back(play);
}

bool Audible() { return state().device && !state().muted; }

}  // namespace

void Play(SoundEffect effect) {
    if (!Valid(effect)) return;
    // The limit is tested before the coin step is taken, so a thinned coin neither climbs the
    // scale nor enters the record.
    if (!TakeFrameSlot(effect)) {
        ++state().thinned;
        return;
    }
    SoundPlay play{effect, effect == SoundEffect::Coin ? NextCoinStep() : 0, CurrentFrame().frame};
    Record(play);
    if (Audible()) state().device->Play(play);
}

void Stop(SoundEffect effect) {
    if (Valid(effect) && state().device) state().device->Stop(effect);
}

void StartLoop(SoundEffect effect) {
    if (!Valid(effect) || state().looping[Index(effect)]) return;
    // Set even when nothing can be heard, so the loop starts once a device is set or the mute is
    // lifted.
    state().looping[Index(effect)] = true;
    if (Audible()) state().device->StartLoop(effect);
}

void StopLoop(SoundEffect effect) {
    if (!Valid(effect) || !state().looping[Index(effect)]) return;
    state().looping[Index(effect)] = false;
    if (state().device) state().device->StopLoop(effect);
}

bool Looping(SoundEffect effect) { return Valid(effect) && state().looping[Index(effect)]; }

void SetMuted(bool muted) {
    State& s = state();
    // Without this, a repeated unmute would start the running loops on the device a second time.
    if (s.muted == muted) return;
    s.muted = muted;
    if (!s.device) return;
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        if (muted) {
            s.device->Stop(effect);
            // The looping flag stays set, which is how unmuting knows what to restart. One-shots
            // cut off here do not resume.
            if (s.looping[i]) s.device->StopLoop(effect);
        } else if (s.looping[i]) {
            s.device->StartLoop(effect);
        }
    }
}

bool muted() { return state().muted; }

const std::vector<SoundPlay>& Played() { return state().played; }
int thinnedCount() { return state().thinned; }

void ClearPlayed() {
    state().played.clear();
    state().thinned = 0;
}

const char* EffectName(SoundEffect effect) {
    // Indexed by the effect's value, so the names must keep the enum's order.
    static constexpr const char* names[kSoundEffectCount] = {
        "Cast", "Splash", "ReelIn", "Catch", "Coin", "Purchase", "DockBar", "SharkBite", "OctopusGrab", "SeaAmbience"};
    return Valid(effect) ? names[Index(effect)] : "?";
}

void SetDevice(SoundDevice* device) {
    State& s = state();
    if (s.device == device) return;
    // The outgoing device is still called here, so it must stay alive until it has been replaced.
    if (s.device)
        for (std::size_t i = 0; i < kSoundEffectCount; ++i)
            if (s.looping[i]) s.device->StopLoop(static_cast<SoundEffect>(i));
    s.device = device;
    if (!Audible()) return;
    for (std::size_t i = 0; i < kSoundEffectCount; ++i)
        if (s.looping[i]) s.device->StartLoop(static_cast<SoundEffect>(i));
}

void ResetRun() {
    // Loops are stopped while the device is still known; the assignment below then forgets it
    // without deleting it.
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) StopLoop(static_cast<SoundEffect>(i));
    state() = State{};
}

}  // namespace eng::Sound
