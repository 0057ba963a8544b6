/*
 * Sells upgrade levels and keeps the button, the bar and the saved progress in step. GetData loads
 * the saved level, and TextUpdate derives the price from it and picks the button to show. Upgrade
 * then relies on that price: it charges, raises the level, applies the effect, saves, and starts
 * the bar's animation. The level lives twice, in `level` and in the progress data, so both must
 * rise together.
 */
#include "economy/button_upgrade_script.h"

#include <algorithm>
#include <cmath>

#include "core/game_events.h"
#include "core/global_settings.h"
#include "economy/money_manager.h"
#include "economy/storage.h"
#include "economy/upgrade_stand.h"
#include "fishing/boat.h"
#include "fishing/fisher.h"
#include "fishing/main_boat.h"
#include "fishing/rod.h"
#include "platform/log.h"
#include "platform/time.h"
#include "player/player.h"
#include "ui/button_click.h"

namespace {
// A fixed share of what is left never quite reaches the target; this close, it snaps.
constexpr float kFillSnap = 0.001f;
// Multiplies the boat's current speed, so levels compound: two purchases give 1.21 times the
// speed, five about 1.61.
constexpr float kSpeedPerLevel = 1.1f;
}  // namespace

std::span<const char* const> EnumNames(ButtonType) {
    static constexpr const char* names[] = {"fishing", "speed", "capacity"};
    return names;
}

void ButtonUpgradeScript::Fields(eng::Fields& f) {
    f("Type", Type);
    f("price_text", price_text);
    f("greenButton", greenButton);
    f("grayButton", grayButton);
    f("maxButton", maxButton);
    f("priceCurve", priceCurve);
    f("capacityCurve", capacityCurve);
    f("level", level);
    f("price", price);
    f("button_click", button_click);
    f("fillBar", fillBar);
}

void ButtonUpgradeScript::State(eng::Fields& f) {
    f("isMax", isMax_);
    f("isGray", isGray_);
}

void ButtonUpgradeScript::Validate(std::vector<std::string>& problems) const {
    if (!price_text) problems.push_back("price_text: must be set");
    if (!greenButton) problems.push_back("greenButton: must be set");
    if (!grayButton) problems.push_back("grayButton: must be set");
    if (!maxButton) problems.push_back("maxButton: must be set");
    if (!fillBar) problems.push_back("fillBar: must be set");
    if (priceCurve.keys().empty()) problems.push_back("priceCurve: needs at least one key");
    if (!button_click) {
        problems.push_back("button_click: must be set");
    } else if (greenButton && &button_click->gameObject() != greenButton) {
        problems.push_back("button_click: must sit on greenButton (it is enabled whenever the green button shows)");
    }
}

void ButtonUpgradeScript::Operations(eng::Operations<ButtonUpgradeScript>& ops) {
    ops("GetData", &ButtonUpgradeScript::GetData);
    ops("SetData", &ButtonUpgradeScript::SetData);
    ops("Upgrade", &ButtonUpgradeScript::Upgrade);
    ops("TextUpdate", &ButtonUpgradeScript::TextUpdate);
}

// Returns a pointer to member, so loading, clamping and saving share one mapping from type to
// field. Fishing breaks out of the switch to the final return, the rod level.
int GameManager::Data::*ButtonUpgradeScript::ProgressField(ButtonType type) {
    switch (type) {
        case ButtonType::speed: return &GameManager::Data::upgradeSpeedLevel;
        case ButtonType::capacity: return &GameManager::Data::upgradeCapacityLevel;
        case ButtonType::fishing: break;
    }
    return &GameManager::Data::upgradeRodLevel;
}

void ButtonUpgradeScript::Start() { TextUpdate(); }

void ButtonUpgradeScript::OnDisable() {
    // The panel closing cuts the fill short: the bar must still show the level bought.
    if (!fillCor) return;
    // Drops the handle, so a later disable or load does not take the cut-off fill for a running
    // one.
    fillCor.Reset();
    if (fillBar) fillBar->fillAmount = static_cast<float>(level) * kFillPerLevel;
}

// Without a GameManager the balance counts as 0, so any price above 0 is out of reach.
int ButtonUpgradeScript::BankedMoney() const {
    return GameManager::instance ? GameManager::instance->data.gameMoney : 0;
}

// ---------------------------------------------------------------- loading

void ButtonUpgradeScript::ClampSavedLevel() {
    if (!GameManager::instance) return;
    int GameManager::Data::*field = ProgressField(Type);
    const int saved = GameManager::instance->data.*field;
    // With a top level of 5, a saved 7 becomes 5 and a saved -1 becomes 0; a level already in
    // range returns below without a warning or a write.
    const int clamped = std::clamp(saved, 0, kTopLevel);
    if (clamped == saved) return;
    eng::Log::Warning("ButtonUpgradeScript: saved " + std::string(EnumNames(Type)[static_cast<int>(Type)]) +
                      " level " + std::to_string(saved) + " is outside 0.." + std::to_string(kTopLevel) +
                      "; using " + std::to_string(clamped));
    GameManager::instance->SetUpgradeLevel(field, clamped);
}

void ButtonUpgradeScript::GetData() {
    if (!GameManager::instance) return;
    // Comes first, so the level read here and anything the avatar, fisher and rod load below come
    // from data already in range.
    ClampSavedLevel();
    level = GameManager::instance->data.*ProgressField(Type);
    if (Player::scr) {
        Player::scr->GetData();
        if (Fisher* fisher = Player::scr->fisher) {
            fisher->GetData();
            if (fisher->myRod) fisher->myRod->GetData();
        }
    }
    // A fill still running would go on moving the bar towards its old target after the line below
    // sets it.
    if (fillCor) StopRoutine(fillCor);
    if (fillBar) fillBar->fillAmount = static_cast<float>(level) * kFillPerLevel;
    // The same as reaching kTopLevel, as the level is a whole number.
    if (level > kTopLevel - 1) isMax_ = true;
    TextUpdate();
}

// Raises the saved field by one rather than copying `level`, so it must run exactly once per
// purchase.
void ButtonUpgradeScript::SetData() {
    if (!GameManager::instance) return;
    int GameManager::Data::*field = ProgressField(Type);
    GameManager::instance->SetUpgradeLevel(field, GameManager::instance->data.*field + 1);
}

// ---------------------------------------------------------------- display

void ButtonUpgradeScript::TextUpdate() {
    // All three go off first, so whichever branch runs below leaves a single button showing.
    if (maxButton) maxButton->SetActive(false);
    if (grayButton) grayButton->SetActive(false);
    if (greenButton) greenButton->SetActive(false);
    // Fractions are dropped, so a curve value of 149.9 sells for 149. The text, the affordability
    // test and the charge all use this whole number.
    price = static_cast<int>(std::trunc(priceCurve.Evaluate(static_cast<float>(level))));
    if (price_text) price_text->text = std::to_string(price);
    // Having exactly the price is enough. The flag is worked out at the top level too, so isGray()
    // can be true while the max button shows.
    isGray_ = BankedMoney() < price;
    // Max is tested before gray: a finished upgrade shows as max however little money there is.
    if (isMax_) {
        if (maxButton) maxButton->SetActive(true);
    } else if (isGray_) {
        if (grayButton) grayButton->SetActive(true);
    } else {
        if (greenButton) greenButton->SetActive(true);
        if (button_click) button_click->SetEnabled(true);
    }
}

// ---------------------------------------------------------------- buying

void ButtonUpgradeScript::Upgrade() {
    // Tests against the price from the last TextUpdate, so that must have run for the current
    // level.
    if (BankedMoney() < price || isMax_) return;
    if (MoneyManager::scr) MoneyManager::scr->LoseMoney(price);
    if (Player::scr && Player::scr->myStorage) Player::scr->myStorage->ExitFromStorage(objType::money, price);
    level += 1;
    // Reports the level just reached with the price just paid; `price` keeps the old value until
    // TextUpdate replaces it.
    GameEvents::Of(*this).Purchased(EnumNames(Type)[static_cast<std::size_t>(Type)], level, price);
    ApplyEffect();
    SetData();
    // A second purchase during the animation replaces the fill, so two routines never pull the bar
    // towards different targets.
    if (fillCor) StopRoutine(fillCor);
    if (fillBar) fillCor = StartRoutine(Fill(static_cast<float>(level) * kFillPerLevel));
    if (GlobalSettings::scr) GlobalSettings::scr->SetLevelProgress(kFillPerLevel);
    // Set before TextUpdate, which would otherwise offer a level beyond the top.
    if (level >= kTopLevel) isMax_ = true;
    if (GlobalSettings::scr && GlobalSettings::scr->upgradeStand) GlobalSettings::scr->upgradeStand->ButtonPropertiesUpdate();
    // Last, so the price and the button are worked out from the new level.
    TextUpdate();
}

// Applies one level's worth to the live objects. A missing avatar, boat or fisher skips just the
// effect; Upgrade still goes on to save the level.
void ButtonUpgradeScript::ApplyEffect() {
    Player* avatar = Player::scr;
    switch (Type) {
        case ButtonType::capacity:
            if (!avatar) return;
            avatar->capacityLevel += 1;
            avatar->GetFeatures();
            return;
        case ButtonType::speed: {
            MainBoat* boat = GlobalSettings::scr ? GlobalSettings::scr->mainBoat : nullptr;
            if (boat && boat->currentBoat) boat->currentBoat->moveSpeed *= kSpeedPerLevel;
            return;
        }
        case ButtonType::fishing: {
            Fisher* fisher = avatar ? avatar->fisher : nullptr;
            if (!fisher) return;
            if (fisher->myRod) fisher->myRod->Upgrade();
            fisher->Upgrade();
            return;
        }
    }
}

// Each frame covers a share of the remaining gap, four times the frame time and at most all of it.
// Going from 0.2 to 0.4 with a 0.05 s frame, the share is 0.2 and the first step reaches 0.24. A
// target below the bar skips the loop and is set at once. Needs a fillBar, which Upgrade checks
// before starting it.
eng::Routine ButtonUpgradeScript::Fill(float target) {
    while (fillBar->fillAmount < target - kFillSnap) {
        fillBar->fillAmount += (target - fillBar->fillAmount) * eng::Clamp01(4 * eng::Time::deltaTime());
        co_await eng::NextFrame();
    }
    fillBar->fillAmount = target;
    // Tells OnDisable that no fill is left to finish.
    fillCor.Reset();
}
