#include "core/global_settings.h"

#include <algorithm>

#include "core/game_manager.h"
#include "economy/button_upgrade_script.h"
#include "economy/expandable_dock.h"
#include "economy/money_manager.h"
#include "economy/upgrade_man.h"
#include "economy/upgrade_stand.h"
#include "fishing/main_boat.h"
#include "player/camera_script.h"
#include "player/player.h"
#include "player/tutorial_script.h"
#include "player/ui_follow_player.h"
#include "platform/sound.h"
#include "platform/time.h"

GlobalSettings* GlobalSettings::scr = nullptr;

void GlobalSettings::Fields(eng::Fields& f) {
    f("upgradeManPosition", upgradeManPosition);
    f("buttonList", buttonList);
    f("displayFollow", displayFollow);
    f("storeCanvas", storeCanvas);
    f("totalTime", totalTime);
    f("joystick", joystick);
    f("joy_background", joy_background);
    f("levelProgressBar", levelProgressBar);
    f("levelProgressText", levelProgressText);
}

void GlobalSettings::Validate(std::vector<std::string>& problems) const {
    if (!levelProgressBar) problems.push_back("levelProgressBar: must be set");
    if (!levelProgressText) problems.push_back("levelProgressText: must be set");
    if (!joystick) problems.push_back("joystick: must be set");
    if (!(totalTime > 0)) problems.push_back("totalTime: must be above 0");
    for (std::size_t i = 0; i < buttonList.size(); ++i)
        if (!buttonList[i]) problems.push_back("buttonList[" + std::to_string(i) + "]: must be set");
}

void GlobalSettings::Operations(eng::Operations<GlobalSettings>& ops) {
    ops("CloseStoreCanvas", &GlobalSettings::CloseStoreCanvas);
    ops("SetLevelProgress", &GlobalSettings::SetLevelProgress);
}

void GlobalSettings::Awake() { scr = this; }

void GlobalSettings::OnDestroy() {
    if (scr == this) scr = nullptr;
}

void GlobalSettings::StartGame() {
    const GameManager::Data& data = GameManager::instance->data;
    levelProgressBar->fillAmount = data.gameProgressValue;
    TextUpdate();
    // 2. The tutorial loads whether it is finished and whether the port has been shown.
    if (TutorialScript::scr) TutorialScript::scr->GetData();
    // 4. The boat dealer takes the saved boat level (sold out from level 2).
    if (upgradeMan) upgradeMan->LoadLevel(data.boatLevel);
    // 5. The money counter shows the banked money.
    if (MoneyManager::scr) MoneyManager::scr->UpdateMoney();
    // Upgrade levels past the top are brought back first: the boat and the avatar read them too.
    for (ButtonUpgradeScript* button : buttonList) button->ClampSavedLevel();
    // 6. The player's boat loads its level (and with it the avatar's capacity).
    if (mainBoat) mainBoat->GetData();
    // 7. The avatar loads its carried money and its capacity.
    if (Player::scr) Player::scr->GetData();
    // 8. The docks, and a second later the worker boats bought with them.
    if (auto* docks = dynamic_cast<ExpandableDock*>(expandableDock)) docks->GetData();
    // 9. Every upgrade button, in list order.
    for (ButtonUpgradeScript* button : buttonList) button->GetData();
    // 10. The camera rig binds its cameras to the avatar, the boat and the port.
    if (CameraScript::scr) CameraScript::scr->GetData();
}

void GlobalSettings::TextUpdate() {
    levelProgressText->text = std::to_string(GameManager::instance->data.gameProgressLevel + 1);
}

void GlobalSettings::CloseStoreCanvas() {
    if (upgradeStand) upgradeStand->ClosedStore();
}

void GlobalSettings::SetLevelProgress(float increase) {
    eng::Sound::Play(eng::SoundEffect::Purchase);
    if (progress) StopRoutine(progress);
    progress = StartRoutine(Progress(increase));
}

eng::Routine GlobalSettings::Progress(float increase) {
    float target = std::min(levelProgressBar->fillAmount + increase, 1.0f);
    for (;;) {
        float fill = levelProgressBar->fillAmount;
        if (fill >= target) break;
        fill += (target + 0.1f - fill) * eng::Clamp01(4 * eng::Time::deltaTime());
        levelProgressBar->fillAmount = fill;
        if (fill >= 0.98f) break;
        co_await eng::NextFrame();
    }
    levelProgressBar->fillAmount = target;
    if (target >= 1) {
        levelProgressBar->fillAmount = 0;
        GameManager::instance->RaiseIslandLevel();
        TextUpdate();
    }
    GameManager::instance->SetIslandProgress(levelProgressBar->fillAmount);
    progress.Reset();
}
