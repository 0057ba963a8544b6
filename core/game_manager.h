#pragma once
// The game scene's keeper of the player's progress: loads it from the save record on the
// first frame at or after 0.5 s, saves it on pause and quit, and gates haptics.
#include <string>

#include "core/save_data.h"
#include "platform/object.h"

std::span<const char* const> EnumNames(TutorialStage);

class GameManager : public eng::Component {
public:
    // The progress data: the working copy of the saved game values.
    struct Data {
        int gameMoney = 0;
        int gameProgressLevel = 0;
        float gameProgressValue = 0;
        int boatLevel = 0;
        int dockLevel = 0;
        int upgradeSpeedLevel = 0;
        int upgradeRodLevel = 0;
        int upgradeCapacityLevel = 0;
        int workerIndex = 0;
        bool tutorialFinished = false;
        int soldFish = 0;
        bool soldTutorial = false;
        TutorialStage _tutorialStage = TutorialStage::idle;
        void Fields(eng::Fields& f);
        bool operator==(const Data&) const = default;
    };

    static GameManager* instance;
    static bool canPlayHaptic;

    int gameMoney = 0;
    bool gamePaused = false;
    Data data;

    void LoadData();
    void SaveData();
    void AddMoney(int value);

    // Analytics events: through this world's GameEvents to the sink that records them.
    void EventLevelStart();
    void EventLevelEnd(bool win);
    void EventTutorial(const std::string& step);
    void EventCustomExample();

    bool loaded() const { return once; }

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<GameManager>& ops);

private:
    bool once = false;
    float hapticTime = 0;
};
