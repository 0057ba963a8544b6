/*
 * Shows the current tutorial stage and stores it in the game data. One game second after Start the
 * saved stage is read, clamped and passed to TutorialSet, the same entry point other components
 * use to move on. TutorialSet clears the old stage's arrow and marker, finds the new ones through
 * GlobalSettings, records the stage and starts the routine that flashes the instruction. Apart
 * from the stages, SoldFishControl follows the sold-fish count and shows the port once.
 */
#include "player/tutorial_script.h"

#include <algorithm>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/panel_manager.h"
#include "economy/fish_store.h"
#include "economy/upgrade_stand.h"
#include "fishing/dock.h"
#include "fishing/main_boat.h"
#include "platform/log.h"
#include "platform/time.h"
#include "player/camera_script.h"
#include "player/tutorial_object.h"

// Points at the live instance: set in Awake and cleared in OnDestroy.
TutorialScript* TutorialScript::scr = nullptr;

namespace {

// The clamp below needs these two to be the lowest and highest stages. A stage added beyond
// upgrade would be pulled back to upgrade until kLastStage is changed.
constexpr int kFirstStage = static_cast<int>(TutorialStage::idle);
constexpr int kLastStage = static_cast<int>(TutorialStage::upgrade);

// A saved stage outside the enumeration (a damaged or foreign save) would show nothing and
// never move on: it becomes the nearest stage there is.
TutorialStage NearestStage(TutorialStage saved) {
    const int value = static_cast<int>(saved);
    // A value above the range becomes upgrade and one below it becomes idle; only a changed value
    // is logged.
    const int kept = std::clamp(value, kFirstStage, kLastStage);
    if (kept != value)
        eng::Log::Warning("TutorialScript: saved tutorial stage " + std::to_string(value) + " is outside " +
                          std::to_string(kFirstStage) + ".." + std::to_string(kLastStage) + "; using " +
                          std::to_string(kept));
    return static_cast<TutorialStage>(kept);
}

}  // namespace

void TutorialScript::Fields(eng::Fields& f) { f("feedbackText", feedbackText); }

void TutorialScript::State(eng::Fields& f) {
    f("tutorialFinished", tutorialFinished);
    f("soldTutorial", soldTutorial);
    f("tutorialIndex", tutorialIndex);
    f("_stage", _stage);
}

void TutorialScript::Validate(std::vector<std::string>& problems) const {
    if (!feedbackText) problems.push_back("feedbackText: must be set");
}

void TutorialScript::Operations(eng::Operations<TutorialScript>& ops) {
    ops("TutorialSet", &TutorialScript::TutorialSet);
    ops("ResetTutorial", &TutorialScript::ResetTutorial);
    ops("SoldFishControl", &TutorialScript::SoldFishControl);
    ops("GetData", &TutorialScript::GetData);
    ops("SetData", &TutorialScript::SetData);
}

// There is no default case, so a compiler can point out a stage that was added without a text.
const char* TutorialScript::Instruction(TutorialStage stage) {
    switch (stage) {
        case TutorialStage::goBoat: return "GO TO BOAT";
        case TutorialStage::catchFish: return "CATCH 5 FISHES";
        case TutorialStage::goPort: return "GO BACK TO PORT";
        case TutorialStage::sellFish: return "SELL FISHES";
        case TutorialStage::upgrade: return "UPGRADE YOUR ABILITIES";
        case TutorialStage::idle: break;
    }
    return "";
}

// ---------------------------------------------------------------- lifecycle

void TutorialScript::Awake() {
    scr = this;
    // The class has two interface bases; the cast picks the tutorial one, and OnDestroy removes
    // the listener through that same base.
    GameEvents::Of(*this).Listen(static_cast<ITutorial*>(this));
}

void TutorialScript::Start() { StartRoutine(StartUp()); }

void TutorialScript::OnDestroy() {
    // If a newer instance has taken over the pointer, destroying this one must not clear it.
    if (scr == this) scr = nullptr;
    GameEvents::Of(*this).StopListening(static_cast<const ITutorial*>(this));
}

void TutorialScript::GetData() {
    // Without a game manager the flags keep their present values.
    if (!GameManager::instance) return;
    tutorialFinished = GameManager::instance->data.tutorialFinished;
    soldTutorial = GameManager::instance->data.soldTutorial;
}

eng::Routine TutorialScript::StartUp() {
    co_await eng::WaitSeconds(kStartDelay);
    if (GameManager::instance) TutorialSet(NearestStage(GameManager::instance->data._tutorialStage));
}

// ---------------------------------------------------------------- stages

TutorialObject* TutorialScript::TargetOf(TutorialStage stage) const {
    // Each link on the way may be missing, and the result is then null. TutorialSet accepts that:
    // the stage is still stored and its instruction shown, only without arrow or marker.
    const GlobalSettings* hub = GlobalSettings::scr;
    if (!hub) return nullptr;
    switch (stage) {
        case TutorialStage::goBoat: return hub->mainBoat ? hub->mainBoat->tutorialObj : nullptr;
        case TutorialStage::catchFish: return hub->fishTutorialObj;
        case TutorialStage::goPort: return hub->playerDock ? hub->playerDock->tutorialObj : nullptr;
        case TutorialStage::sellFish: return hub->FishStore ? hub->FishStore->tutorialObj : nullptr;
        case TutorialStage::upgrade: return hub->upgradeStand ? hub->upgradeStand->tutorialObj : nullptr;
        case TutorialStage::idle: break;
    }
    return nullptr;
}

void TutorialScript::TutorialSet(TutorialStage stage) {
    GameManager* manager = GameManager::instance;
    // Asks the saved data rather than this component's own flag. Once the tutorial is finished
    // there, later calls change nothing.
    if (manager && manager->data.tutorialFinished) return;
    // Must come before the new marker and arrow are set, because it switches off whatever
    // currentTarget and currentArrow still point to.
    ResetTutorial();
    if (stage == TutorialStage::idle) {
        ResetTutorial();
    } else {
        TutorialObject* target = TargetOf(stage);
        SetIndicator(target ? target->myTarget : nullptr, true);
        SetArrow(target ? target->arrow : nullptr, true);
        if (feedbackText) feedbackText->text = Instruction(stage);
    }
    _stage = stage;
    if (manager) manager->SetTutorialStage(stage);
    tutorialIndex = static_cast<int>(stage);
    // Started after the reset above, which hides the text line. Idle has no instruction to flash.
    if (stage != TutorialStage::idle) StartRoutine(FeedBackText());
}

eng::Routine TutorialScript::FeedBackText() {
    // The instruction line lives on the tutorial panel, which the menu set leaves hidden.
    if (StandardAssets::PanelManager* panels = StandardAssets::PanelManager::manager) panels->TutorialPanel();
    if (feedbackText) feedbackText->gameObject().SetActive(true);
    // Waits in game time, so the two seconds stretch when the game's time scale is lowered.
    co_await eng::WaitSeconds(kFeedbackTime);
    if (feedbackText) feedbackText->gameObject().SetActive(false);
}

void TutorialScript::SetIndicator(eng::OffScreenMarker* marker, bool active) {
    // Remembered so that ResetTutorial can switch it off later; null is allowed and means there is
    // no marker.
    currentTarget = marker;
    if (marker) marker->SetEnabled(active);
}

void TutorialScript::SetArrow(eng::GameObject* arrow, bool active) {
    currentArrow = arrow;
    if (arrow) arrow->SetActive(active);
}

void TutorialScript::ResetTutorial() {
    if (!currentArrow) return;
    // The pointers are kept, so a repeated call only switches the same objects off again.
    currentArrow->SetActive(false);
    if (currentTarget) currentTarget->SetEnabled(false);
    if (feedbackText) feedbackText->gameObject().SetActive(false);
}

void TutorialScript::SetPlayerDockIndicator(bool active) {
    const GlobalSettings* hub = GlobalSettings::scr;
    // Only the off-screen marker is affected; the arrow and the stored stage stay as they are.
    const TutorialObject* dock = hub && hub->playerDock ? hub->playerDock->tutorialObj : nullptr;
    if (dock) SetIndicator(dock->myTarget, active);
}

// ---------------------------------------------------------------- sold fish

void TutorialScript::SoldFishControl() {
    // Once the port has been shown, sales are no longer counted here.
    if (soldTutorial) return;
    GameManager* manager = GameManager::instance;
    if (!manager) return;
    manager->CountSoldFish();
    // With the count at 19 this returns; at 20 the code below runs.
    if (manager->data.soldFish < kPortRevealFish) return;
    // Set before the camera moves, so the flight happens once even if further fish are sold during
    // it.
    soldTutorial = true;
    manager->FinishSoldTutorial();
    if (CameraScript::scr && CameraScript::scr->camPort) CameraScript::scr->ChangeCamera(CameraScript::scr->camPort);
}
