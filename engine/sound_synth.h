#pragma once
// The game's sound effects, made from oscillators and noise when the device opens: the
// project ships no sound files.
#include <vector>

#include "platform/sound.h"

namespace eng {

// Mono samples in -1..1 at `sampleRate`. `pitchStep` picks the coin's note (0 for the
// others); the ambience comes out ready to loop, its end running into its start.
std::vector<float> SynthesiseEffect(SoundEffect effect, int pitchStep, int sampleRate);

// The loudest sample each effect is scaled to: the ambience sits far under the rest.
float EffectPeak(SoundEffect effect);

}  // namespace eng
