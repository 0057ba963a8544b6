/*
 * Opens and shuts the upgrade panel. OnTriggerEnter calls OpenedStore, which stops the avatar,
 * shows the panel and may end the tutorial; ClosedStore undoes the changes to movement, panel and
 * joystick. Both check the opened flag, so a repeated call does nothing. Start must have run
 * first, since it takes the panel from the hub.
 */
#include "economy/upgrade_stand.h"

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/button_upgrade_script.h"
#include "platform/ui.h"
#include "player/player.h"
#include "player/tutorial_object.h"

void UpgradeStand::Fields(eng::Fields& f) {
    Store::Fields(f);
    f("buttonList", buttonList);
}

void UpgradeStand::Validate(std::vector<std::string>& problems) const {
    const eng::Collider* volume = GetComponent<eng::Collider>();
    if (!volume || !volume->isTrigger) problems.push_back("needs a trigger collider on its object (the avatar walks into it)");
}

void UpgradeStand::Operations(eng::Operations<UpgradeStand>& ops) {
    ops("OpenedStore", &UpgradeStand::OpenedStore);
    ops("ClosedStore", &UpgradeStand::ClosedStore);
    ops("ButtonPropertiesUpdate", &UpgradeStand::ButtonPropertiesUpdate);
}

void UpgradeStand::Start() {
    tutorialObj = GetComponent<TutorialObject>();
    if (GlobalSettings* hub = GlobalSettings::scr) {
        hub->upgradeStand = this;
        // Replaces whatever the stand's own fields gave for storeCanvas.
        storeCanvas = hub->storeCanvas;
    }
}

void UpgradeStand::OnDestroy() {
    // Cleared only while it still points here, so a stand that registered later keeps its place.
    if (GlobalSettings::scr && GlobalSettings::scr->upgradeStand == this) GlobalSettings::scr->upgradeStand = nullptr;
}

void UpgradeStand::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag("Player")) OpenedStore();
}

void UpgradeStand::ButtonPropertiesUpdate() {
    if (!GlobalSettings::scr) return;
    for (ButtonUpgradeScript* button : GlobalSettings::scr->buttonList)
        if (button) button->TextUpdate();
}

void UpgradeStand::OpenedStore() {
    if (opened) return;
    opened = true;
    // Done before the panel is shown, so that it appears with its buttons already checked against
    // the present money.
    ButtonPropertiesUpdate();
    GlobalSettings* hub = GlobalSettings::scr;
    if (hub && hub->joystick) hub->joystick->Reset();
    if (hub && hub->joy_background) hub->joy_background->SetActive(false);
    if (Player::scr) Player::scr->movement_type = Player::MovementType::store;
    if (storeCanvas) storeCanvas->SetActive(true);
    // The last stage of the tutorial is reaching the upgrades.
    ITutorial* tutorial = GameEvents::Of(*this).tutorial();
    if (tutorial && tutorial->TutorialIndex() == static_cast<int>(TutorialStage::upgrade)) {
        // The stage leaves upgrade before the finish is announced, so a later opening does not
        // finish the tutorial a second time.
        tutorial->TutorialSet(TutorialStage::idle);
        tutorial->FinishTutorial();
        if (GameManager::instance) GameManager::instance->FinishTutorial();
    }
}

void UpgradeStand::ClosedStore() {
    // Without this check, closing a stand that is not open would set the movement type to normal,
    // whatever else had changed it.
    if (!opened) return;
    if (Player::scr) Player::scr->movement_type = Player::MovementType::normal;
    opened = false;
    if (storeCanvas) storeCanvas->SetActive(false);
    GlobalSettings* hub = GlobalSettings::scr;
    if (hub && hub->joystick) hub->joystick->Reset();
    // A joystick that shows its background only while pressed brings it back itself; one that
    // always shows it would otherwise stay hidden for the rest of the game.
    if (hub && hub->joystick && !hub->joystick->hideWhenReleased && hub->joy_background)
        hub->joy_background->SetActive(true);
}
