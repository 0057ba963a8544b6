#pragma once
// Credits and debits the player's money and shows it: the money counter, and the burst of
// screen coins that flies into it whenever money is earned.
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/ui.h"

class MoneyManager : public eng::Component {
public:
    static MoneyManager* scr;

    static constexpr int kCoinsPerEarning = 10;
    static constexpr float kCoinInterval = 0.02f;

    eng::Text* moneyDisplay = nullptr;       // the counter; its parent is where screen coins land
    eng::Animator* moneyAnimator = nullptr;  // plays "popup" when a screen coin lands
    std::vector<eng::Text*> moneyTextList;   // one per screen coin; the coin is the text's grandparent
    int index = 0;                           // next screen coin

    // The counter shows the banked money in plain digits.
    void UpdateMoney();
    // Banked money -= moneyValue; the carried money is not touched.
    void LoseMoney(int moneyValue);
    // Earning: both moneys rise at once, then ten screen coins fly from `pos`.
    void MoneyGain(int val, eng::Transform* pos);
    // One screen coin from above `pos`; moneyValue is not used.
    void EarnMoney(int moneyValue, eng::Transform* pos);

    void Awake() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<MoneyManager>& ops);

private:
    eng::Routine NewEarnMoney(int val, eng::Transform* pos);
};
