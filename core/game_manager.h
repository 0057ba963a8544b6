#pragma once
// The game scene's keeper of the player's progress: loads it from the save record on the
// first frame at or after 0.5 s, saves it on pause and quit, and gates haptics.
#include <string>
#include <vector>

#include "core/save_data.h"
#include "platform/object.h"

class UpgradeButton;

std::span<const char* const> EnumNames(TutorialStage);

class GameManager : public eng::Component {
public:
    // The progress data: the working copy of the saved game values. Each field mirrors one
    // member of the save record; ForEachMirror below lists them all, so a new field is
    // one declaration here and one line there.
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

        // Calls f(name, data member, save record member) for every field, in this order.
        template <class F>
        static void ForEachMirror(F&& f);
    };

    static GameManager* instance;
    static bool canPlayHaptic;

    int gameMoney = 0;
    bool gamePaused = false;
    // Read it freely; the game changes it only through the operations below, so a grep for
    // them finds every writer.
    Data data;
    std::vector<UpgradeButton*> upgradeButtons;  // the template upgrade buttons

    void LoadData();
    void SaveData();
    void AddMoney(int value);

    // The banked money rises by `amount` (earnings) or falls by it (payments).
    void BankMoney(int amount);
    void WithdrawMoney(int amount);
    // The island progress bar's fill, and the island level it raises when full.
    void SetIslandProgress(float fill);
    void RaiseIslandLevel();
    // One upgrade's level: upgradeRodLevel, upgradeSpeedLevel or upgradeCapacityLevel.
    void SetUpgradeLevel(int Data::*upgrade, int level);
    void FinishTutorial();
    // The tutorial's stage, the sold-fish count and the port reveal it leads to.
    void SetTutorialStage(TutorialStage stage);
    void CountSoldFish();
    void FinishSoldTutorial();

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
    bool missingRecordReported = false;
    float hapticTime = 0;
};

template <class F>
void GameManager::Data::ForEachMirror(F&& f) {
    using S = StandardAssets::SaveData;
    f("gameMoney", &Data::gameMoney, &S::coins);
    f("gameProgressLevel", &Data::gameProgressLevel, &S::gameProgressLevel);
    f("gameProgressValue", &Data::gameProgressValue, &S::gameProgressValue);
    f("boatLevel", &Data::boatLevel, &S::boatLevel);
    f("dockLevel", &Data::dockLevel, &S::dockLevel);
    f("upgradeSpeedLevel", &Data::upgradeSpeedLevel, &S::upgradeSpeedLevel);
    f("upgradeRodLevel", &Data::upgradeRodLevel, &S::upgradeRodLevel);
    f("upgradeCapacityLevel", &Data::upgradeCapacityLevel, &S::upgradeCapacityLevel);
    f("workerIndex", &Data::workerIndex, &S::workerIndex);
    f("tutorialFinished", &Data::tutorialFinished, &S::tutorialFinished);
    f("soldFish", &Data::soldFish, &S::soldFish);
    f("soldTutorial", &Data::soldTutorial, &S::soldTutorial);
    f("_tutorialStage", &Data::_tutorialStage, &S::stage);
}
