#pragma once
// The desktop's sound: the game's effects, synthesised at start-up, played through SDL_mixer.
#include <memory>

#include "engine/sound_device.h"

struct AppOptions;

// The sound device for this run, or nullptr with one log line saying why the game is
// silent: a headless run or a screenshot, no audio device, or SDL's dummy driver.
std::unique_ptr<eng::SoundDevice> OpenSound(const AppOptions& options);

// Holds every channel while the window is in the background, as the game holds its step;
// nothing when no sound is open.
void PauseSound(bool paused);
