#pragma once
// One button of the upgrade panel: sells the next level of fishing, boat speed or carrying
// capacity at a price from its curve, charged at once from the banked and the carried
// money. Exactly one of its green (affordable), gray (too dear) and max buttons shows.
#include <span>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/i_data.h"
#include "platform/curve.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace StandardAssets {
class ButtonClick;
}

enum class ButtonType : int32_t { fishing = 0, speed = 1, capacity = 2 };
std::span<const char* const> EnumNames(ButtonType);

class ButtonUpgradeScript : public eng::Component, public IData {
public:
    static constexpr int kTopLevel = 5;
    static constexpr float kFillPerLevel = 0.2f;

    ButtonType Type = ButtonType::fishing;
    eng::Text* price_text = nullptr;
    eng::GameObject* greenButton = nullptr;  // carries button_click
    eng::GameObject* grayButton = nullptr;
    eng::GameObject* maxButton = nullptr;
    eng::Curve priceCurve;                   // price of the next level, by the current level
    eng::Curve capacityCurve;                // not used: the avatar has its own
    int level = 0;
    int price = 0;
    StandardAssets::ButtonClick* button_click = nullptr;
    eng::Image* fillBar = nullptr;           // level x 0.2, full at the top level

    // Loads the level from the progress data and shows it.
    void GetData() override;
    // The progress field of this button's type rises by one.
    void SetData() override;
    // Buys the next level; nothing when the banked money is short or at the top.
    void Upgrade();
    // Recomputes the price and shows the one button that fits.
    void TextUpdate();
    // A saved level outside 0..5 is brought back into it (with a warning), before the
    // boat and the avatar read it.
    void ClampSavedLevel();

    bool isMax() const { return isMax_; }
    bool isGray() const { return isGray_; }
    // The progress field this button's type keeps its level in.
    static int GameManager::Data::*ProgressField(ButtonType type);

    void Start() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;
    void State(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<ButtonUpgradeScript>& ops);

private:
    void ApplyEffect();
    int BankedMoney() const;
    eng::Routine Fill(float target);

    bool isMax_ = false;
    bool isGray_ = false;
    eng::RoutineHandle fillCor;
};
