/*
 * Pairs the loop's start with its stop, so disabling silences the sea.
 */
#include "core/sea_ambience.h"

#include "platform/sound.h"

void SeaAmbience::OnEnable() { eng::Sound::StartLoop(eng::SoundEffect::SeaAmbience); }
void SeaAmbience::OnDisable() { eng::Sound::StopLoop(eng::SoundEffect::SeaAmbience); }
