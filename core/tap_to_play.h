#pragma once
// The menu's "TAP TO PLAY": the player's first steering starts the game, whatever it comes
// from (a press the joystick takes, the arrow keys, a scripted stick). The press itself
// goes to the joystick, so the touch that starts the game also steers.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class TapToPlay : public eng::Component {
public:
    eng::Joystick* joystick = nullptr;

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    void OnEnable() override;
    void Update() override;

private:
    bool Steered() const;
    int pressesSeen = 0;  // the joystick's presses when the menu showed
};
