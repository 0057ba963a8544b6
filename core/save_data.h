#pragma once
#include <cstdint>

// The tutorial's stages, as the save file carries them.
enum class TutorialStage : int32_t { idle = 0, goBoat = 1, catchFish = 2, goPort = 3, sellFish = 4, upgrade = 5 };

namespace StandardAssets {

// Value record around the tutorial stage; one field in the file.
struct Stage {
    TutorialStage tutorialStage = TutorialStage::goBoat;
    bool operator==(const Stage&) const = default;
};

// The player's progress on disk. Field order is the file's order.
struct SaveData {
    bool privacyPolicyAccepted = false;
    int32_t levelStarts = 0;
    int32_t level = 0;
    int32_t coins = 0;
    int32_t gameProgressLevel = 0;
    int32_t boatLevel = 0;
    int32_t dockLevel = 0;
    int32_t upgradeSpeedLevel = 0;
    int32_t upgradeRodLevel = 0;
    int32_t upgradeCapacityLevel = 0;
    int32_t workerIndex = 0;
    float gameProgressValue = 0.0f;
    bool tutorialFinished = false;
    int32_t soldFish = 0;
    bool soldTutorial = false;
    Stage stage;
    bool operator==(const SaveData&) const = default;
};

// Calls f(name, member) for every member of the record, in the file's order. The save file
// layout, the load-time ranges and the tests' record builders all walk this one list.
template <class Record, class F>
void ForEachSaveMember(Record& d, F&& f) {
    f("privacyPolicyAccepted", d.privacyPolicyAccepted);
    f("levelStarts", d.levelStarts);
    f("level", d.level);
    f("coins", d.coins);
    f("gameProgressLevel", d.gameProgressLevel);
    f("boatLevel", d.boatLevel);
    f("dockLevel", d.dockLevel);
    f("upgradeSpeedLevel", d.upgradeSpeedLevel);
    f("upgradeRodLevel", d.upgradeRodLevel);
    f("upgradeCapacityLevel", d.upgradeCapacityLevel);
    f("workerIndex", d.workerIndex);
    f("gameProgressValue", d.gameProgressValue);
    f("tutorialFinished", d.tutorialFinished);
    f("soldFish", d.soldFish);
    f("soldTutorial", d.soldTutorial);
    f("stage", d.stage);
}

}  // namespace StandardAssets
