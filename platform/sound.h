#pragma once
// Sound effects. Game code asks for an effect where its event happens; the front end's
// device plays it, or nothing does (headless, no audio device) and the game is silent.
// Every request is kept in a record, heard or not, so tests can see what was played.
#include <vector>

namespace eng {

enum class SoundEffect {
    Cast,         // a fisherman throws the hook or net
    Splash,       // the hook or net hits the water
    ReelIn,       // the line comes back
    Catch,        // a fish lands on deck
    Coin,         // a coin lands (climbs a scale while coins keep landing)
    Purchase,     // a stand's price is paid
    DockBar,      // the boarding bar fills
    SharkBite,
    OctopusGrab,
    SeaAmbience,  // looped under everything
};
inline constexpr int kSoundEffectCount = 10;

// One effect as it went to the device. `pitchStep` picks one of the effect's tuned
// variants (0 for every effect but the coin); `frame` is the world's frame count when it
// was asked for (-1 outside a world).
struct SoundPlay {
    SoundEffect effect = SoundEffect::Cast;
    int pitchStep = 0;
    int frame = -1;
};

namespace Sound {
// Plays the effect once. More of one effect in a single frame than it allows are dropped:
// a big sale lands many coins at once and must not play them all.
void Play(SoundEffect effect);
// Cuts an effect that is still playing (a boarding bar left before it filled).
void Stop(SoundEffect effect);
// A looped effect runs until stopped; muting silences it and unmuting brings it back.
void StartLoop(SoundEffect effect);
void StopLoop(SoundEffect effect);
bool Looping(SoundEffect effect);

void SetMuted(bool muted);
bool muted();

// What was played since the last Clear, muted or not (tests, debug overlay); a long
// session keeps only the recent part.
const std::vector<SoundPlay>& Played();
// Requests dropped because their frame already had enough of that effect.
int thinnedCount();
void ClearPlayed();

const char* EffectName(SoundEffect effect);
}  // namespace Sound

}  // namespace eng
