/*
 * Turns a sea accident into a message panel and one press that undoes it. Show keeps the text and
 * octopus and starts a routine that opens the panel after the delay. Release, bound to the button,
 * cancels that routine, sends the player home by boat or by swim, and ends the pause.
 */
#include "player/sea_rescue.h"

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "fishing/dock.h"
#include "platform/log.h"
#include "player/octopus.h"
#include "player/player.h"
#include "player/swim_spot.h"

void SeaRescue::Fields(eng::Fields& f) {
    f("panel", panel);
    f("message", message);
    f("swimSpot", swimSpot);
}

void SeaRescue::Validate(std::vector<std::string>& problems) const {
    if (!panel) problems.push_back("panel: must be set");
    if (!message) problems.push_back("message: must be set");
}

void SeaRescue::Operations(eng::Operations<SeaRescue>& ops) { ops("Release", &SeaRescue::Release); }

void SeaRescue::Start() {
    if (panel) panel->SetActive(false);
}

void SeaRescue::Show(const char* text, float delay, Octopus* octopus) {
    text_ = text;
    // A null octopus leaves the one already held, so Release still frees it.
    if (octopus) octopus_ = octopus;
    // A newer message replaces one still waiting. Only the pointer to the text is kept, so the
    // text must outlive the delay.
    StopRoutine(pending_);
    pending_ = StartRoutine(ShowAfter(delay));
}

eng::Routine SeaRescue::ShowAfter(float delay) {
    if (delay > 0) co_await eng::WaitSeconds(delay);
    if (message) message->text = text_;
    if (panel) panel->SetActive(true);
    eng::Log::Info(std::string("SeaRescue: ") + text_);
}

void SeaRescue::Release() {
    // Cancelled first, or a delayed message could open the panel after the press.
    StopRoutine(pending_);
    Player* player = Player::scr;
    if (player && player->movement_type == Player::MovementType::boat) {
        if (Dock* home = GlobalSettings::scr ? GlobalSettings::scr->playerDock : nullptr) home->ReturnBoat();
    }
    if (swimSpot && swimSpot->swimming()) swimSpot->EndSwim();
    if (octopus_) octopus_->Release();
    octopus_ = nullptr;
    if (GameManager::instance) GameManager::instance->gamePaused = false;
    if (panel) panel->SetActive(false);
}
