#pragma once
// The mute switch on the settings card: a button that turns the game's sound off and on and keeps
// the choice in the sound settings file, with a label that says which it is.
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/ui.h"

class SoundToggle : public eng::Component {
public:
    eng::Text* label = nullptr;
    std::string onText = "SOUND ON";
    std::string offText = "SOUND OFF";

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<SoundToggle>& ops) { ops("Toggle", &SoundToggle::Toggle); }

    // Each time it shows: the card it sits on is hidden most of the time.
    void OnEnable() override { ShowState(); }
    void Toggle();
    void ShowState();
};
