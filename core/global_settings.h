#pragma once
// The game scene's directory of its main objects, the start of a play-through, and the
// island progress bar.
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class ButtonUpgradeScript;
class Dock;
class IPortReveal;
class FishPart;
class FishStore;
class MainBoat;
class TutorialObject;
class UIFollowPlayer;
class UpgradeMan;
class UpgradeStand;

class GlobalSettings : public eng::Component {
public:
    static GlobalSettings* scr;

    eng::Transform* upgradeManPosition = nullptr;
    MainBoat* mainBoat = nullptr;           // the player's boat registers itself
    std::vector<FishPart*> fishPartList;  // each school adds itself
    std::vector<ButtonUpgradeScript*> buttonList;  // the upgrade panel's buttons
    UpgradeStand* upgradeStand = nullptr;  // the upgrade stand registers itself
    ::FishStore* FishStore = nullptr;     // the fish market registers itself
    Dock* playerDock = nullptr;           // the home dock registers itself
    // The dock expansion registers itself; the camera rig sees it as its port reveal.
    IPortReveal* expandableDock = nullptr;
    UpgradeMan* upgradeMan = nullptr;       // the boat dealer registers himself
    TutorialObject* fishTutorialObj = nullptr;  // the fishing area's, from the spawner that carries it
    UIFollowPlayer* displayFollow = nullptr;
    eng::GameObject* storeCanvas = nullptr;
    float totalTime = 0;  // flight time of every token; the scene must set it
    eng::Joystick* joystick = nullptr;
    eng::GameObject* joy_background = nullptr;
    eng::Image* levelProgressBar = nullptr;
    eng::Text* levelProgressText = nullptr;

    void StartGame();
    void SetLevelProgress(float increase);
    void TextUpdate();
    void CloseStoreCanvas();

    void Awake() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<GlobalSettings>& ops);

private:
    eng::Routine Progress(float increase);
    eng::RoutineHandle progress;
};
