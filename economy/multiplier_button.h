#pragma once
// A timed boost button: a press switches the boost on for effectDuration seconds with a
// countdown badge, then the button cools down for coolDownDuration seconds before it can be
// used again. What a boost multiplies is not tied to any game value.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

enum class MultiplierButtonType : int32_t { none = 0, xCash = 1, xPower = 2 };
std::span<const char* const> EnumNames(MultiplierButtonType);

class MultiplierButton : public eng::Component {
public:
    // The countdown badge: its object carries a CustomPopUp.
    struct Timer {
        eng::GameObject* timer = nullptr;
        eng::RectTransform* rectTransform = nullptr;
        eng::Text* text = nullptr;
        eng::Image* fill = nullptr;
        void Fields(eng::Fields& f);
    };

    MultiplierButtonType multiplierButtonType = MultiplierButtonType::none;
    float multiplyValue = 2;  // not read
    float effectDuration = 10;
    float coolDownDuration = 5;
    eng::GameObject* activeBack = nullptr;    // shown while ready
    eng::GameObject* deactiveBack = nullptr;  // shown while boosting or cooling down
    eng::RectTransform* timerPos = nullptr;   // where the badge drifts to
    Timer timer;

    // The press: a boost starts only when the button is ready.
    void Multiply();
    void CheckBoost();
    void ActivateBoost();
    void DeactivateBoost();
    void ShowTimer();
    void HideTimer();
    static float GetMultiplyValue(MultiplierButtonType type);
    static bool GetStatus(MultiplierButtonType type);

    bool isBoosting() const { return isBoostActive; }
    bool isCoolingDown() const { return isInCoolDown; }

    void Awake() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<MultiplierButton>& ops);

private:
    void StepBoost(float dt);
    void StepCoolDown(float dt);
    void MoveBadgeTowardTimerPos(float dt);

    [[maybe_unused]] float boostTimer = 0;  // never read, kept as the design names it
    bool isBoostActive = false;
    bool isInCoolDown = false;
    float activeTime = 0;
};
