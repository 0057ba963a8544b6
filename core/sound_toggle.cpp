/*
 * Flips the mute state, saves it and shows it. The component keeps no copy of the state:
 * eng::Sound holds it.
 */
#include "core/sound_toggle.h"

#include "core/sound_settings.h"
#include "platform/sound.h"

void SoundToggle::Fields(eng::Fields& f) {
    f("label", label);
    f("onText", onText);
    f("offText", offText);
}

void SoundToggle::Validate(std::vector<std::string>& problems) const {
    if (!label) problems.push_back("label: must be set (it says whether the sound is on)");
}

void SoundToggle::Toggle() {
    // Must come before SaveCurrent and ShowState, which both read the state back from eng::Sound.
    eng::Sound::SetMuted(!eng::Sound::muted());
    SoundSettings::SaveCurrent();
    ShowState();
}

void SoundToggle::ShowState() {
    if (label) label->text = eng::Sound::muted() ? offText : onText;
}
