/*
 * Hands control from the avatar to a swimmer and back, once. Start hides the swimmer and its
 * camera; the avatar walking in on foot triggers StartSwim, and EndSwim reverses the handover.
 * swimming_ marks a swim in progress, while spent_ stays set afterwards and blocks a second one.
 */
#include "player/swim_spot.h"

#include "platform/navigation.h"
#include "platform/physics.h"
#include "player/character.h"
#include "player/player.h"

void SwimSpot::Fields(eng::Fields& f) {
    f("character", character);
    f("startPoint", startPoint);
    f("shorePoint", shorePoint);
    f("swimCamera", swimCamera);
}

void SwimSpot::State(eng::Fields& f) {
    f("swimming", swimming_);
    f("spent", spent_);
}

void SwimSpot::Validate(std::vector<std::string>& problems) const {
    if (!character) problems.push_back("character: must be set");
    if (!startPoint) problems.push_back("startPoint: must be set");
    if (!shorePoint) problems.push_back("shorePoint: must be set");
    if (!swimCamera) problems.push_back("swimCamera: must be set");
    const eng::Collider* volume = GetComponent<eng::Collider>();
    if (!volume || !volume->isTrigger) problems.push_back("needs a trigger collider on its object");
}

void SwimSpot::Operations(eng::Operations<SwimSpot>& ops) {
    ops("StartSwim", &SwimSpot::StartSwim);
    ops("EndSwim", &SwimSpot::EndSwim);
}

void SwimSpot::Start() {
    // The swimmer is set active in the scene at most until this runs; StartSwim shows it again.
    if (character) character->gameObject().SetActive(false);
    if (swimCamera) swimCamera->SetEnabled(false);
}

void SwimSpot::OnTriggerEnter(eng::Collider& other) {
    Player* player = other.GetComponent<Player>();
    // Only the avatar on foot: aboard or at a stand the joystick is not its own to give.
    if (!player || player->movement_type != Player::MovementType::normal) return;
    StartSwim();
}

void SwimSpot::StartSwim() {
    // Checked before anything changes, so a spot without a character is not used up and the avatar
    // keeps its controls.
    if (spent_ || !character) return;
    spent_ = true;
    swimming_ = true;
    // The avatar's store step ignores the joystick and holds it still, so only the swimmer
    // answers it.
    if (Player* player = Player::scr) player->movement_type = Player::MovementType::store;
    eng::GameObject& swimmer = character->gameObject();
    // Placed while still inactive, so the swimmer does not show for a moment at its old position.
    if (startPoint) {
        swimmer.transform().SetPosition(startPoint->position());
        swimmer.transform().SetRotation(startPoint->rotation());
    }
    swimmer.SetActive(true);
    if (swimCamera) swimCamera->SetEnabled(true);
}

void SwimSpot::EndSwim() {
    // Without a swim in progress nothing happens, so a stray call cannot reset the movement type
    // of an avatar that is aboard or at a stand.
    if (!swimming_) return;
    swimming_ = false;
    if (character) character->gameObject().SetActive(false);
    if (swimCamera) swimCamera->SetEnabled(false);
    Player* player = Player::scr;
    if (!player) return;
    if (shorePoint) {
        // An enabled navigation agent is moved by its own Warp; otherwise the transform is set
        // directly.
        if (player->myAgent && player->myAgent->enabled())
            player->myAgent->Warp(shorePoint->position());
        else
            player->transform().SetPosition(shorePoint->position());
    }
    // Gives the joystick back, undoing the store type set by StartSwim. It comes last, when the
    // avatar already stands on shore.
    player->movement_type = Player::MovementType::normal;
}
