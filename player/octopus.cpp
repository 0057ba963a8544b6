/*
 * Plays one grab as a timed routine alongside a per-frame chase. EnterPlayer takes the victim and
 * starts Active, which raises boatActive after a second; from then on Update eases the body
 * towards the victim. Release ends the chase and restores the pose saved in Awake. It leaves once
 * set, so the same octopus does not grab again.
 */
#include "player/octopus.h"

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "player/character.h"
#include "player/octopus_control.h"
#include "player/player.h"
#include "player/sea_rescue.h"

void Octopus::Fields(eng::Fields& f) {
    f("myAnim", myAnim);
    f("character", character);
    f("player", player);
    f("child", child);
    f("test", test);
    f("rescue", rescue);
}

void Octopus::State(eng::Fields& f) {
    f("characterPos", characterPos);
    f("boatActive", boatActive);
    f("once", once);
}

void Octopus::Validate(std::vector<std::string>& problems) const {
    if (!myAnim) problems.push_back("myAnim: must be set");
    if (!child) problems.push_back("child: must be set");
}

void Octopus::Awake() {
    denPosition_ = transform().position();
    denRotation_ = transform().localRotation();
    if (child) childRotation_ = child->localRotation();
}

void Octopus::EnterPlayer(eng::Transform* boatPosition) {
    if (once) return;
    once = true;
    characterPos = boatPosition;
    StartRoutine(Active());
}

// The grab runs in game time: the pause flag only stops the joystick, not these waits.
eng::Routine Octopus::Active() {
    co_await eng::WaitSeconds(1);
    if (GameManager::instance) GameManager::instance->gamePaused = true;
    boatActive = true;
    eng::Sound::Play(eng::SoundEffect::OctopusGrab);
    co_await eng::WaitSeconds(1);
    if (player) {
        // A set player means the avatar was recorded as a victim, so there may be a boat whose
        // effects must stop.
        MainBoat* boat = GlobalSettings::scr ? GlobalSettings::scr->mainBoat : nullptr;
        if (boat && boat->currentBoat) boat->currentBoat->VfxActive(false);
    }
    if (character) character->Dead();
    if (rescue) rescue->Show(player ? SeaRescue::kGrabbedText : SeaRescue::kCaughtText, 0, this);
}

void Octopus::Update() {
    if (!boatActive) return;
    Movement(kSurgeSpeed);
    Rotation(kTurnSpeed);
}

void Octopus::Movement(float moveSpeed) {
    if (!characterPos) return;
    // The goal is read afresh each frame, so a victim that still moves is followed.
    const eng::Vec3 goal = characterPos->position() + test;
    eng::Transform& t = transform();
    // Each frame covers a share of the remaining distance: at 60 frames a second 1.5 / 60 = 0.025
    // of it, so the surge starts fast and slows near the goal.
    t.SetPosition(eng::Lerp(t.position(), goal, moveSpeed * eng::Time::deltaTime()));
    if (myAnim && eng::SqrMagnitude(goal - t.position()) <= kCatchSqrDistance) myAnim->SetBool("catched", true);
}

void Octopus::Rotation(float rotationSpeed) {
    if (!characterPos) return;
    const float k = rotationSpeed * eng::Time::deltaTime();
    eng::Transform& t = transform();
    t.SetLocalRotation(eng::NLerp(t.localRotation(), eng::LookRotation(characterPos->forward()), k));
    if (child) child->SetLocalRotation(eng::NLerp(child->localRotation(), eng::Euler(eng::Vec3(0, 0, 270)), k));
}

void Octopus::Release() {
    // Without this, Update would go on running the chase after the pose is put back.
    boatActive = false;
    characterPos = nullptr;
    transform().SetPosition(denPosition_);
    transform().SetLocalRotation(denRotation_);
    if (child) child->SetLocalRotation(childRotation_);
    if (myAnim) myAnim->SetBool("catched", false);
    if (lair_ && lair_->circle) lair_->circle->SetActive(false);
}
