#pragma once
// A template upgrade button: shows an upgrade's level, value and cost from authored curves
// and records each press as an "upgrade" analytics event, then offers a rewarded advert for
// a second one. Its level source gives 0: it is not tied to money or game values.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/curve.h"
#include "platform/object.h"
#include "platform/ui.h"

enum class UpgradeType : int32_t { Health = 0, Power = 1, Income = 2 };
std::span<const char* const> EnumNames(UpgradeType);

class UpgradeButton : public eng::Component {
public:
    static UpgradeButton* currentUpgradeButton;  // not used

    UpgradeType upgradeType = UpgradeType::Health;
    bool isAdButton = false;
    bool free = false;
    int forceAD = 0;  // 32-bit unsigned in the record; a designer value from 0 up
    eng::GameObject* canBuy = nullptr;
    eng::GameObject* canNotBuy = nullptr;
    eng::GameObject* canAD = nullptr;
    eng::GameObject* costs = nullptr;
    eng::GameObject* max = nullptr;
    eng::GameObject* ad = nullptr;
    eng::Color colCostsCan{1, 1, 1, 1};
    eng::Color colCostsCanNot{1, 1, 1, 1};
    eng::Text* currentLevel = nullptr;
    eng::Text* txtCosts = nullptr;
    eng::Text* txtLevel = nullptr;
    eng::Text* txtValueNow = nullptr;
    eng::Text* txtValueNext = nullptr;
    eng::Text* txtValueNowMax = nullptr;
    eng::GameObject* arrow = nullptr;
    eng::Curve costsCurve;  // cost by level
    eng::Curve valueCurve;  // value by level

    void Refresh();
    // Refresh on every template upgrade button of the game manager.
    void RefreshAll();
    bool IsMaxLevel(int lvl) const;
    // The press.
    void Upgrade();
    static int GetUpgradeLevel(UpgradeType type);
    static float GetUpgradeValue(UpgradeType type, int level);
    // Records one upgrade as an analytics event and saves the game.
    void PlusUpgradeLevel(UpgradeType type, bool withAd);
    // "health", "power" or "income".
    static std::string TypeName(UpgradeType type);

    void Start() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<UpgradeButton>& ops);

private:
    std::string ValueText(float value) const;
    void ShowMax(int level);
    void ShowNext(int level);

    int forceADIndex = 0;  // counts presses down; nothing reads it
    std::function<void()> newAction;
};
