#pragma once
// A dock: the trigger volume at the shore where the avatar changes between walking and
// sailing. Standing on it beside the moored boat fills a bar for a second and boards;
// sailing into it waits a second and puts the avatar ashore with the boat at its mooring.
// The home dock also moves the tutorial on at those two moments.
#include <string>
#include <vector>

#include "core/save_data.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "player/i_dock_volume.h"

class MainBoat;
class TutorialObject;

class Dock : public eng::Component, public IDockVolume {
public:
    static constexpr float kRearmTime = 0.5f;  // after the avatar left, before a new entry counts

    eng::Transform* pointIsland = nullptr;  // where the avatar goes ashore here
    eng::Transform* pointWater = nullptr;   // where the boat is moored here
    MainBoat* playerBoat = nullptr;         // authored, not read: the hub's boat is used
    eng::GameObject* dockCanvas = nullptr;  // shown while the boat is out (this dock waits for it)
    eng::GameObject* boatCanvas = nullptr;  // shown while the boat is moored here
    TutorialObject* tutorialObj = nullptr;  // the home dock's marker, from its own object
    bool isBoatActive = false;              // false: entering boards; true: entering leaves the boat
    bool dockActive = false;                // a bar was started since the avatar came
    bool islandDock = false;                // every dock but the home dock
    eng::Image* fillBar = nullptr;          // the boarding bar, 0..1
    float elapsedTime = 0;
    float totalTime = 0;                    // bar length; 1 s from the first frame on

    void DockEnter() override;
    void DockExit() override;
    void SelectedDock();
    void BoatBarStart();
    void DockBarStart();
    // Brings the player's boat back to its mooring here and puts the avatar ashore, as
    // sailing in does, at once (the rescue after the octopus's grab).
    void ReturnBoat();

    bool exit() const { return exit_; }
    float waitTime() const { return waitTime_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Dock>& ops);

private:
    eng::Routine BoatFillBarStart();
    eng::Routine DockBar();
    void CanvasUpdate();
    // The home dock moves the tutorial on; the island docks never do.
    void AdvanceTutorial(TutorialStage from, TutorialStage to);
    void PutAshore();
    void EmptyBar();

    bool exit_ = false;
    float waitTime_ = 0;
};
