#pragma once
// The output a front end puts behind eng::Sound: SDL_mixer on the desktop, a test's
// recorder in tests. With none installed every request is only recorded.
#include "platform/sound.h"

namespace eng {

// The coin's variants: a pentatonic run, so a long sale climbs and starts over.
inline constexpr int kCoinPitchSteps = 8;

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void Play(const SoundPlay& play) = 0;
    virtual void Stop(SoundEffect effect) = 0;
    virtual void StartLoop(SoundEffect effect) = 0;
    virtual void StopLoop(SoundEffect effect) = 0;
};

namespace Sound {
// The device stays the caller's; nullptr goes back to silence. Loops already running
// start on the new device at once (unless muted).
void SetDevice(SoundDevice* device);
// Forgets the device, the loops, the mute switch and the record: a new run in the same
// process (tests).
void ResetRun();
}  // namespace Sound

}  // namespace eng
