/*
 * Builds docks one at a time and brings the harbour back after loading. Expand shows the next
 * dock, moves the price stand outwards, reports the purchase and copies the count to the game
 * data; GetData does the reverse from the saved counts. Both leave isUpdate_ set, so Update keeps
 * rebuilding the navigation surfaces until its timer runs out. Worker boats and the first port's
 * hint run as timed routines beside this.
 */
#include "economy/expandable_dock.h"

#include <algorithm>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/level_script.h"
#include "economy/dock_store.h"
#include "economy/port_store.h"
#include "platform/log.h"
#include "platform/time.h"

void ExpandableDock::Fields(eng::Fields& f) {
    f("firstPort", firstPort);
    f("dockList", dockList);
    f("portList", portList);
    f("dockstore", dockstore);
    f("camPoint", camPoint);
    f("dock_level", dock_level);
    f("portTutorial", portTutorial);
}

void ExpandableDock::Validate(std::vector<std::string>& problems) const {
    if (!dockstore) problems.push_back("dockstore: must be set");
    if (!camPoint) problems.push_back("camPoint: must be set (the port camera frames it)");
    if (dockList.empty()) problems.push_back("dockList: needs at least one dock to build");
    for (std::size_t i = 0; i < dockList.size(); ++i)
        if (!dockList[i]) problems.push_back("dockList[" + std::to_string(i) + "]: must be set");
    for (std::size_t i = 0; i < portList.size(); ++i)
        if (!portList[i]) problems.push_back("portList[" + std::to_string(i) + "]: must be set");
    if (firstPort && !portTutorial) problems.push_back("portTutorial: must be set when firstPort is (the reveal shows it)");
}

void ExpandableDock::Operations(eng::Operations<ExpandableDock>& ops) {
    ops("Expand", &ExpandableDock::Expand);
    ops("CloseStore", &ExpandableDock::CloseStore);
    ops("GetData", &ExpandableDock::GetData);
    ops("SetData", &ExpandableDock::SetData);
    ops("TutorialActive", &ExpandableDock::TutorialActive);
}

void ExpandableDock::Start() {
    if (GlobalSettings::scr) GlobalSettings::scr->expandableDock = this;
}

void ExpandableDock::OnDestroy() {
    // Clears the shared pointer only if it still points here, so a harbour that has registered
    // since is left in place.
    if (GlobalSettings::scr && GlobalSettings::scr->expandableDock == this) GlobalSettings::scr->expandableDock = nullptr;
}

// The surfaces settle over a second of changes (a dock shown this frame is gathered next).
void ExpandableDock::Update() {
    if (!isUpdate_) return;
    timer_ += eng::Time::deltaTime();
    RebuildSurfaces();
    if (timer_ >= kRebuildPeriod) {
        timer_ = 0;
        isUpdate_ = false;
    }
}

void ExpandableDock::RebuildSurfaces() {
    if (LevelScript::scr) LevelScript::scr->navmeshUpdate();
}

void ExpandableDock::MoveStand(int docks) {
    if (!dockstore) return;
    eng::Transform& t = dockstore->transform();
    // The move is relative to where the stand is now, not to a fixed origin: 2 docks add 14 along
    // local z, and calling it again adds more.
    t.SetLocalPosition(t.localPosition() + eng::Vec3(0, 0, kStandStep * static_cast<float>(docks)));
}

// ---------------------------------------------------------------- building

void ExpandableDock::Expand() {
    // Also keeps the index below in range: dock_level counts the docks built, so with 2 standing
    // it is the index of the third, and at dockList.size() nothing is left to build.
    if (isMax_ || dock_level >= static_cast<int>(dockList.size())) return;
    if (eng::GameObject* dock = dockList[static_cast<std::size_t>(dock_level)]) dock->SetActive(true);
    isUpdate_ = true;
    MoveStand(1);
    dock_level += 1;
    // dock_level has already gone up, so the price just paid is that of one level lower: for the
    // first dock PriceFor(0) = 50.
    GameEvents::Of(*this).Purchased("dock", dock_level, PriceFor(dock_level - 1));
    if (dock_level >= static_cast<int>(dockList.size())) {
        isMax_ = true;
        // With no dock left to sell, the stand is hidden.
        CloseStore();
    }
    RebuildSurfaces();
    if (GlobalSettings::scr) GlobalSettings::scr->SetLevelProgress(kProgressShare);
    SetData();
}

void ExpandableDock::CloseStore() {
    if (dockstore) dockstore->gameObject().SetActive(false);
}

void ExpandableDock::SetData() {
    if (GameManager::instance) GameManager::instance->data.dockLevel = dock_level;
}

// ---------------------------------------------------------------- loading

int ExpandableDock::Clamped(int saved, int most, const char* what) {
    // With most = 5, a saved 7 becomes 5 and a saved -1 becomes 0, each with a warning. The
    // callers pass a list size as most, so the upper bound is never below zero.
    const int kept = std::clamp(saved, 0, most);
    if (kept != saved)
        eng::Log::Warning("ExpandableDock: saved " + std::string(what) + " " + std::to_string(saved) +
                          " is outside 0.." + std::to_string(most) + "; using " + std::to_string(kept));
    return kept;
}

void ExpandableDock::GetData() {
    if (!GameManager::instance) return;
    GameManager::Data& data = GameManager::instance->data;
    // Written back, so a count past the scene never grows further or reaches the save.
    dock_level = Clamped(data.dockLevel, static_cast<int>(dockList.size()), "dockLevel");
    data.dockLevel = dock_level;
    // Bounded by portList, because RestoreWorkers uses the count to index that list without a
    // check of its own.
    const int workers = Clamped(data.workerIndex, static_cast<int>(portList.size()), "workerIndex");
    data.workerIndex = workers;

    // The first port depends on the tutorial flag alone, not on the number of docks bought.
    if (data.soldTutorial && firstPort) firstPort->SetActive(true);
    for (int i = 0; i < dock_level; ++i)
        if (eng::GameObject* dock = dockList[static_cast<std::size_t>(i)]) dock->SetActive(true);
    RebuildSurfaces();
    isUpdate_ = true;
    timer_ = 0;
    if (dockstore) {
        // The price is not read from the data but worked out from the dock count: 3 docks standing
        // give 50 * 3 + 50 = 200.
        dockstore->salePrice = PriceFor(dock_level);
        dockstore->TextUpdate();
    }
    // Counts on the stand being at its starting place, since the whole distance is added in one
    // go: 3 docks move it 21.
    MoveStand(dock_level);
    if (dock_level >= static_cast<int>(dockList.size())) {
        isMax_ = true;
        CloseStore();
    }
    StartRoutine(RestoreWorkers(workers));
}

eng::Routine ExpandableDock::RestoreWorkers(int count) {
    // The count was clamped before the wait, and portList must not shrink while the routine
    // sleeps.
    co_await eng::WaitSeconds{kWorkerRestoreDelay};
    for (int i = 0; i < count; ++i)
        if (PortStore* port = portList[static_cast<std::size_t>(i)]) port->OpenBoat(true);
}

// ---------------------------------------------------------------- the first port

void ExpandableDock::TutorialActive() { StartRoutine(tutorialActive()); }

eng::Routine ExpandableDock::tutorialActive() {
    if (firstPort) {
        firstPort->SetActive(true);
        // Its deck was left out of the island's navmesh while hidden: walkable from now on.
        RebuildSurfaces();
    }
    if (portTutorial) portTutorial->SetActive(true);
    // The port stays visible after this wait; only the hint is hidden again.
    co_await eng::WaitSeconds{kHintTime};
    if (portTutorial) portTutorial->SetActive(false);
}
