/*
 * Runs the timed switch between walking and sailing at a shore volume. DockEnter starts one of two
 * routines, chosen by isBoatActive: one fills the bar and boards, the other only waits and then
 * calls PutAshore. dockActive marks the visit as used up, so a repeated entry does not start a
 * second bar; DockExit cancels the routine and lets Update clear the mark after a short delay.
 * Both routines share elapsedTime, which goes back to zero when they finish or when the dock
 * re-arms. The two canvases follow isBoatActive, so CanvasUpdate has to run after that flag
 * changes.
 */
#include "fishing/dock.h"

#include "core/game_events.h"
#include "core/global_settings.h"
#include "fishing/main_boat.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "player/player.h"
#include "player/tutorial_object.h"

void Dock::Fields(eng::Fields& f) {
    f("pointIsland", pointIsland);
    f("pointWater", pointWater);
    f("playerBoat", playerBoat);
    f("dockCanvas", dockCanvas);
    f("boatCanvas", boatCanvas);
    f("isBoatActive", isBoatActive);
    f("dockActive", dockActive);
    f("islandDock", islandDock);
    f("fillBar", fillBar);
    f("elapsedTime", elapsedTime);
    f("totalTime", totalTime);
}

void Dock::Validate(std::vector<std::string>& problems) const {
    if (!pointIsland) problems.push_back("pointIsland: must be set");
    if (!pointWater) problems.push_back("pointWater: must be set");
    if (!dockCanvas) problems.push_back("dockCanvas: must be set");
    if (!boatCanvas) problems.push_back("boatCanvas: must be set");
    if (!fillBar) problems.push_back("fillBar: must be set");
    const eng::Collider* volume = GetComponent<eng::Collider>();
    if (!volume || !volume->isTrigger) problems.push_back("needs a trigger collider on its object");
    if (!gameObject().CompareTag("Dock")) problems.push_back("the dock's object must be tagged \"Dock\"");
}

void Dock::Operations(eng::Operations<Dock>& ops) {
    ops("DockEnter", &Dock::DockEnter);
    ops("DockExit", &Dock::DockExit);
    ops("SelectedDock", &Dock::SelectedDock);
    ops("BoatBarStart", &Dock::BoatBarStart);
    ops("DockBarStart", &Dock::DockBarStart);
    ops("ReturnBoat", &Dock::ReturnBoat);
}

void Dock::Start() {
    totalTime = 1;
    if (islandDock) {
        // An island dock starts out waiting for a boat, so its first entry lands instead of
        // boarding. Setting exit_ as well makes Update run one re-arming period from here.
        isBoatActive = true;
        exit_ = true;
        StopAllRoutines();
        EmptyBar();
    } else {
        if (GlobalSettings::scr) GlobalSettings::scr->playerDock = this;
        tutorialObj = GetComponent<TutorialObject>();
    }
    CanvasUpdate();
}

void Dock::OnDestroy() {
    // The hub's pointer is cleared only while it still refers to this dock, since another one may
    // have registered later.
    if (GlobalSettings::scr && GlobalSettings::scr->playerDock == this) GlobalSettings::scr->playerDock = nullptr;
}

void Dock::Update() {
    if (!exit_) return;
    waitTime_ += eng::Time::deltaTime();
    // waitTime_ grows only while exit_ is set, and the comparison is strict: exactly 0.5 s is not
    // yet enough.
    if (waitTime_ <= kRearmTime) return;
    dockActive = false;
    elapsedTime = 0;
    exit_ = false;
    waitTime_ = 0;
}

void Dock::AdvanceTutorial(TutorialStage from, TutorialStage to) {
    if (!islandDock) GameEvents::Of(*this).AdvanceTutorial(from, to);
}

void Dock::EmptyBar() {
    if (fillBar) fillBar->fillAmount = 0;
}

void Dock::CanvasUpdate() {
    if (boatCanvas) boatCanvas->SetActive(!isBoatActive);
    if (dockCanvas) dockCanvas->SetActive(isBoatActive);
    if (isBoatActive) EmptyBar();
}

// ---------------------------------------------------------------- the avatar on the dock

void Dock::DockEnter() {
    if (dockActive) {
        exit_ = false;  // back within the re-arming time: it stays spent
        return;
    }
    dockActive = true;
    if (isBoatActive)
        StartRoutine(DockBar());
    else
        StartRoutine(BoatFillBarStart());
}

// Leaving breaks the bar off and nothing resumes it. elapsedTime keeps its value until Update
// re-arms the dock, and until then DockEnter returns early.
void Dock::DockExit() {
    exit_ = true;
    StopAllRoutines();
    eng::Sound::Stop(eng::SoundEffect::DockBar);
    EmptyBar();
}

void Dock::BoatBarStart() { StartRoutine(BoatFillBarStart()); }
void Dock::DockBarStart() { StartRoutine(DockBar()); }

void Dock::SelectedDock() {
    Player* player = Player::scr;
    if (!player || !player->mainBoat) return;
    if (MainBoat* boat = GlobalSettings::scr ? GlobalSettings::scr->mainBoat : nullptr) boat->ExitBoat();
    if (pointIsland) player->transform().SetPosition(pointIsland->position());
    player->transform().SetParent(nullptr);
}

// ---------------------------------------------------------------- the two bars

eng::Routine Dock::BoatFillBarStart() {
    eng::Sound::Play(eng::SoundEffect::DockBar);
    // The image's fill ends the loop: with totalTime 1 and frames of 0.25 s it shows 0.25, 0.5,
    // 0.75 and 1. Without an image the clock alone ends it.
    while (!fillBar || fillBar->fillAmount < 1) {
        elapsedTime += eng::Time::deltaTime();
        if (fillBar) fillBar->fillAmount = eng::Clamp01(totalTime > 0 ? elapsedTime / totalTime : 1);
        if (!fillBar && elapsedTime >= totalTime) break;
        co_await eng::NextFrame();
    }
    if (fillBar) fillBar->fillAmount = 1;
    elapsedTime = 0;
    if (MainBoat* boat = GlobalSettings::scr ? GlobalSettings::scr->mainBoat : nullptr) boat->SelectedBoat();
    AdvanceTutorial(TutorialStage::goBoat, TutorialStage::catchFish);
    // Set before CanvasUpdate, which picks the canvas from this flag and empties the full bar when
    // it is true.
    isBoatActive = true;
    CanvasUpdate();
}

eng::Routine Dock::DockBar() {
    while (elapsedTime < totalTime) {
        elapsedTime += eng::Time::deltaTime();
        co_await eng::NextFrame();
    }
    // dockActive stays set on this path, so an entry reported right after landing does not start
    // boarding at once.
    PutAshore();
}

// A running bar is stopped first, as it could otherwise still board after the return. Clearing
// dockActive lets the next entry start boarding without the re-arming delay.
void Dock::ReturnBoat() {
    StopAllRoutines();
    dockActive = false;
    PutAshore();
}

void Dock::PutAshore() {
    isBoatActive = false;
    elapsedTime = 0;
    MainBoat* boat = GlobalSettings::scr ? GlobalSettings::scr->mainBoat : nullptr;
    // The boat first: the avatar aboard is its child and would be carried off the dock.
    if (boat && pointWater) boat->transform().SetPosition(pointWater->position());
    if (Player::scr && pointIsland) Player::scr->transform().SetPosition(pointIsland->position());
    if (boat) boat->ExitBoat();
    if (!islandDock) {
        AdvanceTutorial(TutorialStage::goPort, TutorialStage::sellFish);
        ITutorial* tutorial = GameEvents::Of(*this).tutorial();
        if (tutorial && tutorial->TutorialFinished()) tutorial->SetPlayerDockIndicator(false);
    }
    CanvasUpdate();
}
