#pragma once
// The harbour that grows by docks: the docks that can still be built, in order, the port
// stores whose worker boats are bought in order, and how many docks stand. It rebuilds the
// navigation surfaces for a second after each change, restores bought docks and worker
// boats after loading, and shows the first port when the tutorial's sales goal is met.
#include <string>
#include <vector>

#include "core/i_data.h"
#include "platform/object.h"
#include "player/i_port_reveal.h"

class DockStore;
class PortStore;

class ExpandableDock : public eng::Component, public IData, public IPortReveal {
public:
    static constexpr float kStandStep = 7;           // the dock stand moves this far out per dock
    static constexpr float kRebuildPeriod = 1;       // surfaces rebuilt every frame this long
    static constexpr float kWorkerRestoreDelay = 1;  // after loading, before the boats come back
    static constexpr float kHintTime = 2;            // the port hint's time on screen
    static constexpr float kProgressShare = 0.25f;   // of the level bar, per dock

    eng::GameObject* firstPort = nullptr;  // hidden until the tutorial's sales goal; optional
    std::vector<eng::GameObject*> dockList;
    std::vector<PortStore*> portList;      // in the order their worker boats are bought
    DockStore* dockstore = nullptr;
    eng::Transform* camPoint = nullptr;    // the camera rig's port camera frames it
    int dock_level = 0;                    // docks built
    eng::GameObject* portTutorial = nullptr;  // hint shown while the first port is revealed

    // The price of the next dock with `docksBuilt` standing.
    static int PriceFor(int docksBuilt) { return 50 * docksBuilt + 50; }

    void Expand();
    void CloseStore();
    void GetData() override;
    void SetData() override;
    void TutorialActive();

    eng::Transform* CamPoint() override { return camPoint; }
    void StartPortReveal() override { TutorialActive(); }

    bool isMax() const { return isMax_; }
    bool isUpdate() const { return isUpdate_; }
    float timer() const { return timer_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<ExpandableDock>& ops);

private:
    eng::Routine RestoreWorkers(int count);
    eng::Routine tutorialActive();
    void RebuildSurfaces();
    void MoveStand(int docks);
    // A saved count the scene can honour: out-of-range values come back clamped, with a warning.
    static int Clamped(int saved, int most, const char* what);

    bool isMax_ = false;
    float timer_ = 0;
    bool isUpdate_ = false;
};
