#include "core/game_manager.h"

#include "core/game_events.h"
#include "core/global_settings.h"
#include "core/sa.h"
#include "platform/log.h"
#include "platform/time.h"

using StandardAssets::SA;

GameManager* GameManager::instance = nullptr;
bool GameManager::canPlayHaptic = false;

std::span<const char* const> EnumNames(TutorialStage) {
    static constexpr const char* names[] = {"idle", "goBoat", "catchFish", "goPort", "sellFish", "upgrade"};
    return names;
}

void GameManager::Data::Fields(eng::Fields& f) {
    f("gameMoney", gameMoney);
    f("gameProgressLevel", gameProgressLevel);
    f("gameProgressValue", gameProgressValue);
    f("boatLevel", boatLevel);
    f("dockLevel", dockLevel);
    f("upgradeSpeedLevel", upgradeSpeedLevel);
    f("upgradeRodLevel", upgradeRodLevel);
    f("upgradeCapacityLevel", upgradeCapacityLevel);
    f("workerIndex", workerIndex);
    f("tutorialFinished", tutorialFinished);
    f("soldFish", soldFish);
    f("soldTutorial", soldTutorial);
    f("_tutorialStage", _tutorialStage);
}

void GameManager::Fields(eng::Fields& f) {
    f("gameMoney", gameMoney);
    f("gamePaused", gamePaused);
    f("data", data);
}

void GameManager::Operations(eng::Operations<GameManager>& ops) {
    ops("LoadData", &GameManager::LoadData);
    ops("SaveData", &GameManager::SaveData);
}

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
        canPlayHaptic = false;  // no gate without a game manager
    }
}

void GameManager::Update() {
    if (!canPlayHaptic) {
        hapticTime += eng::Time::deltaTime();
        if (hapticTime >= 0.1f) {
            canPlayHaptic = true;
            hapticTime = 0;
        }
    }
    if (!once && eng::Time::time() >= 0.5f) LoadData();
}

void GameManager::LoadData() {
    once = true;
    if (!SA::SaveData) SA::SaveData = new StandardAssets::SaveData();
    StandardAssets::SaveData& s = *SA::SaveData;
    data.gameMoney = s.coins;
    data.gameProgressValue = s.gameProgressValue;
    data.gameProgressLevel = s.gameProgressLevel;
    data.boatLevel = s.boatLevel;
    data.dockLevel = s.dockLevel;
    data.upgradeSpeedLevel = s.upgradeSpeedLevel;
    data.upgradeRodLevel = s.upgradeRodLevel;
    data.upgradeCapacityLevel = s.upgradeCapacityLevel;
    data.workerIndex = s.workerIndex;
    data.tutorialFinished = s.tutorialFinished;
    data.soldFish = s.soldFish;
    data.soldTutorial = s.soldTutorial;
    data._tutorialStage = s.stage.tutorialStage;
    eng::Log::Info("GameManager: progress loaded (" + std::to_string(data.gameMoney) + " money, island level " +
                   std::to_string(data.gameProgressLevel + 1) + ")");
    if (GlobalSettings::scr) GlobalSettings::scr->StartGame();
}

void GameManager::SaveData() {
    // Saving before the load would write the scene's designer values over the saved game.
    if (!once) return;
    if (!SA::SaveData) SA::SaveData = new StandardAssets::SaveData();
    StandardAssets::SaveData& s = *SA::SaveData;
    s.tutorialFinished = data.tutorialFinished;
    s.coins = data.gameMoney;
    s.gameProgressLevel = data.gameProgressLevel;
    s.gameProgressValue = data.gameProgressValue;
    s.boatLevel = data.boatLevel;
    s.dockLevel = data.dockLevel;
    s.upgradeSpeedLevel = data.upgradeSpeedLevel;
    s.upgradeRodLevel = data.upgradeRodLevel;
    s.upgradeCapacityLevel = data.upgradeCapacityLevel;
    s.workerIndex = data.workerIndex;
    s.soldFish = data.soldFish;
    s.stage.tutorialStage = data._tutorialStage;
    s.soldTutorial = data.soldTutorial;
    SA::Save();
    if (SA::Settings && SA::Settings->loadSettings.loadSaveData)
        eng::Log::Info("GameManager: progress saved (" + std::to_string(data.gameMoney) + " money)");
}

void GameManager::AddMoney(int) {}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void GameManager::OnApplicationQuit() { SaveData(); }

void GameManager::EventLevelStart() { GameEvents::Of(*this).LevelStarted(); }
void GameManager::EventLevelEnd(bool win) { GameEvents::Of(*this).LevelEnded(win); }
void GameManager::EventTutorial(const std::string& step) { GameEvents::Of(*this).TutorialStep(step); }
void GameManager::EventCustomExample() { GameEvents::Of(*this).CustomExample(); }
