/*
 * Drives an upgrade button's texts and objects from two authored curves and reports each press.
 * Refresh asks for the level and goes to ShowMax or ShowNext, depending on where the value curve
 * ends. Upgrade reports the press through PlusUpgradeLevel, refreshes the game manager's buttons,
 * then starts a rewarded advert whose reward makes the same report again, marked as coming from an
 * advert. No money is checked or taken on this path.
 */
#include "economy/upgrade_button.h"

#include <array>
#include <cstdio>

#include "core/ad_script.h"
#include "core/event_script.h"
#include "core/game_manager.h"
#include "core/sa.h"

UpgradeButton* UpgradeButton::currentUpgradeButton = nullptr;

// The names stand in the order of the enum's values, 0 to 2. The array is static because the
// returned span only points at it.
std::span<const char* const> EnumNames(UpgradeType) {
    static constexpr std::array<const char*, 3> names{"Health", "Power", "Income"};
    return names;
}

namespace {

// Rounds to the given number of decimals. Even the largest float has 39 digits before the point,
// so the 0 or 2 decimals used here fit the buffer.
std::string Fixed(float value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

void SetText(eng::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void Show(eng::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void UpgradeButton::Fields(eng::Fields& f) {
    f("upgradeType", upgradeType);
    f("isAdButton", isAdButton);
    f("free", free);
    f("forceAD", forceAD);
    f("canBuy", canBuy);
    f("canNotBuy", canNotBuy);
    f("canAD", canAD);
    f("costs", costs);
    f("max", max);
    f("ad", ad);
    f("colCostsCan", colCostsCan);
    f("colCostsCanNot", colCostsCanNot);
    f("currentLevel", currentLevel);
    f("txtCosts", txtCosts);
    f("txtLevel", txtLevel);
    f("txtValueNow", txtValueNow);
    f("txtValueNext", txtValueNext);
    f("txtValueNowMax", txtValueNowMax);
    f("arrow", arrow);
    f("costsCurve", costsCurve);
    f("valueCurve", valueCurve);
}

void UpgradeButton::Validate(std::vector<std::string>& problems) const {
    if (forceAD < 0) problems.push_back("forceAD: must not be negative");
    if (!txtLevel) problems.push_back("txtLevel: must be set");
    if (!txtValueNow || !txtValueNext || !txtValueNowMax) problems.push_back("txtValueNow, txtValueNext, txtValueNowMax: must be set");
    if (!txtCosts) problems.push_back("txtCosts: must be set");
}

void UpgradeButton::Operations(eng::Operations<UpgradeButton>& ops) {
    ops("Upgrade", &UpgradeButton::Upgrade);
    ops("Refresh", &UpgradeButton::Refresh);
    ops("RefreshAll", &UpgradeButton::RefreshAll);
}

std::string UpgradeButton::TypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::Health: return "health";
        case UpgradeType::Power: return "power";
        case UpgradeType::Income: return "income";
    }
    return "";
}

int UpgradeButton::GetUpgradeLevel(UpgradeType) { return 0; }
float UpgradeButton::GetUpgradeValue(UpgradeType, int) { return 0; }

void UpgradeButton::Start() {
    forceADIndex = forceAD;
    Refresh();
}

// An empty value curve has nothing to sell: the button shows its top level.
bool UpgradeButton::IsMaxLevel(int lvl) const {
    // The time of the last key is the top level: with a last key at 10, level 9 can still rise and
    // level 10 cannot.
    const auto& keys = valueCurve.keys();
    return keys.empty() || keys.back().time <= static_cast<float>(lvl);
}

std::string UpgradeButton::ValueText(float value) const {
    return upgradeType == UpgradeType::Income ? Fixed(value, 0) + "%" : Fixed(value, 2);
}

void UpgradeButton::Refresh() {
    const int level = GetUpgradeLevel(upgradeType);
    if (IsMaxLevel(level)) ShowMax(level);
    else ShowNext(level);
}

void UpgradeButton::ShowMax(int level) {
    Show(canBuy, true);
    Show(max, true);
    for (eng::GameObject* part : {canNotBuy, canAD, costs, ad, arrow}) Show(part, false);
    SetText(txtLevel, "MAX LEVEL");
    if (txtValueNow) txtValueNow->SetEnabled(false);
    if (txtValueNext) txtValueNext->SetEnabled(false);
    if (txtValueNowMax) txtValueNowMax->SetEnabled(true);
    // Health shows its extra 1 only at the top.
    const float value = valueCurve.Evaluate(static_cast<float>(level));
    // A curve value of 0.5 reads 1.50 for Health but 0.50 for Power.
    SetText(txtValueNowMax, ValueText(upgradeType == UpgradeType::Health ? value + 1 : value));
}

// Levels count from 0 but are shown from 1: level 0 reads LEVEL 1, with the curve at 0 as the
// present value and at 1 as the next.
void UpgradeButton::ShowNext(int level) {
    SetText(txtLevel, "LEVEL " + std::to_string(level + 1));
    SetText(txtValueNow, ValueText(valueCurve.Evaluate(static_cast<float>(level))));
    SetText(txtValueNext, ValueText(valueCurve.Evaluate(static_cast<float>(level + 1))));
    // The cast to int drops the fraction first, since Fixed alone would round: 19.9 shows as 19,
    // not 20.
    SetText(txtCosts, Fixed(static_cast<float>(static_cast<int>(costsCurve.Evaluate(static_cast<float>(level)))), 0));
}

void UpgradeButton::RefreshAll() {
    if (!GameManager::instance) return;
    for (UpgradeButton* button : GameManager::instance->upgradeButtons)
        if (button) button->Refresh();
}

void UpgradeButton::Upgrade() {
    if (IsMaxLevel(GetUpgradeLevel(upgradeType))) return;
    --forceADIndex;
    PlusUpgradeLevel(upgradeType, false);
    RefreshAll();
    // Replaces the reward of any earlier press: one rewarded upgrade per press at most.
    const UpgradeType type = upgradeType;
    // The type is copied, so a later change of upgradeType does not alter what the advert rewards.
    // The button is captured by pointer and must still exist when the reward runs.
    newAction = [this, type] {
        PlusUpgradeLevel(type, true);
        RefreshAll();
    };
    StandardAssets::AdScript::StartReward("upgrade_" + TypeName(upgradeType), newAction, {});
}

// Changes no stored level: it sends the event and saves. A press whose advert is rewarded passes
// here twice, first with withAd false, then true.
void UpgradeButton::PlusUpgradeLevel(UpgradeType type, bool withAd) {
    StandardAssets::EventInfos infos;
    infos.emplace_back("level_number", StandardAssets::SA::GetLevel() + 1);
    infos.emplace_back("upgrade_type", TypeName(type));
    infos.emplace_back("upgrade_level", 1);
    infos.emplace_back("upgrade_costs", static_cast<int>(costsCurve.Evaluate(-1)));
    infos.emplace_back("upgrade_withAd", std::string(withAd ? "true" : "false"));
    StandardAssets::EventScript::CustomEvent("upgrade", infos);
    StandardAssets::SA::Save();
}
