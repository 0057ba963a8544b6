#include "core/tap_to_play.h"

#include "core/sa.h"

void TapToPlay::Fields(eng::Fields& f) { f("joystick", joystick); }

void TapToPlay::Validate(std::vector<std::string>& problems) const {
    if (!joystick) problems.push_back("joystick: must be set (its first steering starts the game)");
}

// Presses from before the menu showed (a drag still held over a reload) do not count.
void TapToPlay::OnEnable() { pressesSeen = joystick ? joystick->presses() : 0; }

// A press released within one frame leaves no drag behind, so presses are counted.
bool TapToPlay::Steered() const {
    if (!joystick) return false;
    if (joystick->presses() != pressesSeen || joystick->dragging()) return true;
    const eng::Vec2 direction = joystick->Direction();
    return direction.x != 0 || direction.y != 0;
}

// As the menu's tap does: the game starts and the game panel replaces the menu.
void TapToPlay::Update() {
    if (Steered()) StandardAssets::SA::StartGame(true);
}
