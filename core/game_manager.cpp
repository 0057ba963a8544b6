#include "core/game_manager.h"

#include "core/game_events.h"
#include "core/global_settings.h"
#include "core/sa.h"
#include "economy/upgrade_button.h"
#include "platform/log.h"
#include "platform/time.h"

using StandardAssets::SA;

namespace {

// Copies one mirrored value between the progress data and the save record; the stage
// travels inside its value record.
template <class T>
void CopyMirror(T& to, const T& from) {
    to = from;
}
void CopyMirror(TutorialStage& to, const StandardAssets::Stage& from) { to = from.tutorialStage; }
void CopyMirror(StandardAssets::Stage& to, const TutorialStage& from) { to.tutorialStage = from; }

}  // namespace

GameManager* GameManager::instance = nullptr;
bool GameManager::canPlayHaptic = false;

std::span<const char* const> EnumNames(TutorialStage) {
    static constexpr const char* names[] = {"idle", "goBoat", "catchFish", "goPort", "sellFish", "upgrade"};
    return names;
}

void GameManager::Data::Fields(eng::Fields& f) {
    ForEachMirror([&](const char* name, auto member, auto) { f(name, this->*member); });
}

void GameManager::Fields(eng::Fields& f) {
    f("gameMoney", gameMoney);
    f("gamePaused", gamePaused);
    f("data", data);
    f("upgradeButtons", upgradeButtons);
}

void GameManager::Operations(eng::Operations<GameManager>& ops) {
    ops("LoadData", &GameManager::LoadData);
    ops("SaveData", &GameManager::SaveData);
}

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    if (once) GameEvents::Of(*this).GameLeft();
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
    // Only a record read from the save file, or one start-up made fresh, may become the
    // progress: one made up here would be written over the player's save at the next pause.
    if (!SA::SaveData) {
        if (!missingRecordReported)
            eng::Log::Error("GameManager: no save record was loaded (the game did not start from scene 0); progress is not loaded or saved");
        missingRecordReported = true;
        return;
    }
    once = true;
    const StandardAssets::SaveData& s = *SA::SaveData;
    Data::ForEachMirror([&](const char*, auto member, auto saved) { CopyMirror(data.*member, s.*saved); });
    eng::Log::Info("GameManager: progress loaded (" + std::to_string(data.gameMoney) + " money, island level " +
                   std::to_string(data.gameProgressLevel + 1) + ")");
    if (GlobalSettings::scr) GlobalSettings::scr->StartGame();
    GameEvents::Of(*this).GameLoaded();
}

void GameManager::SaveData() {
    // Saving before the load would write the scene's designer values over the saved game.
    if (!once || !SA::SaveData) return;
    StandardAssets::SaveData& s = *SA::SaveData;
    Data::ForEachMirror([&](const char*, auto member, auto saved) { CopyMirror(s.*saved, data.*member); });
    if (SA::Save()) eng::Log::Info("GameManager: progress saved (" + std::to_string(data.gameMoney) + " money)");
}

void GameManager::AddMoney(int) {}

void GameManager::BankMoney(int amount) { data.gameMoney += amount; }

void GameManager::WithdrawMoney(int amount) { data.gameMoney -= amount; }

void GameManager::SetIslandProgress(float fill) { data.gameProgressValue = eng::Clamp01(fill); }

void GameManager::RaiseIslandLevel() { data.gameProgressLevel += 1; }

void GameManager::SetUpgradeLevel(int Data::*upgrade, int level) { data.*upgrade = level; }

void GameManager::FinishTutorial() { data.tutorialFinished = true; }

void GameManager::SetTutorialStage(TutorialStage stage) { data._tutorialStage = stage; }

void GameManager::CountSoldFish() { data.soldFish += 1; }

void GameManager::FinishSoldTutorial() { data.soldTutorial = true; }

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void GameManager::OnApplicationQuit() { SaveData(); }

void GameManager::EventLevelStart() {
    // Counted before the event, so a fresh save's first start reports 1.
    if (SA::SaveData) SA::SaveData->levelStarts += 1;
    GameEvents::Of(*this).LevelStarted();
}
void GameManager::EventLevelEnd(bool win) { GameEvents::Of(*this).LevelEnded(win); }
void GameManager::EventTutorial(const std::string& step) { GameEvents::Of(*this).TutorialStep(step); }
void GameManager::EventCustomExample() { GameEvents::Of(*this).CustomExample(); }
