/*
 * Runs a press-to-boost cycle with three states: ready, boosting and cooling down. A press goes
 * through Multiply, which starts a boost only from the ready state; Update then advances
 * activeTime, the one clock both timed phases share, and each phase sets it back to zero as it
 * ends. The backgrounds swap at activation and swap back only after the cool-down, so the button
 * looks unavailable through both phases.
 */
#include "economy/multiplier_button.h"

#include <array>
#include <cmath>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/time.h"
#include "ui/custom_pop_up.h"

std::span<const char* const> EnumNames(MultiplierButtonType) {
    static constexpr std::array<const char*, 3> names{"none", "xCash", "xPower"};
    return names;
}

namespace {

// The pivot is a fraction of the rect's size: a rect at (100, 40) sized 80 by 20 with pivot (0.5,
// 0) gives (140, 40). Rects of different sizes are thus matched by pivot, not by corner.
eng::Vec2 PivotPoint(const eng::RectTransform& rect) {
    const eng::UiRect r = rect.ScreenRect();
    return r.min + eng::Vec2(r.size.x * rect.pivot.x, r.size.y * rect.pivot.y);
}

}  // namespace

void MultiplierButton::Timer::Fields(eng::Fields& f) {
    f("timer", timer);
    f("rectTransform", rectTransform);
    f("text", text);
    f("fill", fill);
}

void MultiplierButton::Fields(eng::Fields& f) {
    f("multiplierButtonType", multiplierButtonType);
    f("multiplyValue", multiplyValue);
    f("effectDuration", effectDuration);
    f("coolDownDuration", coolDownDuration);
    f("activeBack", activeBack);
    f("deactiveBack", deactiveBack);
    f("timerPos", timerPos);
    f("timer", timer);
}

void MultiplierButton::Validate(std::vector<std::string>& problems) const {
    if (!activeBack) problems.push_back("activeBack: must be set");
    if (!deactiveBack) problems.push_back("deactiveBack: must be set");
    if (!timerPos) problems.push_back("timerPos: must be set");
    if (!timer.timer) problems.push_back("timer.timer: must be set");
    else if (!timer.timer->GetComponent<CustomPopUp>()) problems.push_back("timer.timer: the badge needs a CustomPopUp");
    if (!timer.rectTransform) problems.push_back("timer.rectTransform: must be set");
    if (!timer.text) problems.push_back("timer.text: must be set");
    if (!timer.fill) problems.push_back("timer.fill: must be set");
    // Negating the comparison rejects NaN along with zero and negatives; StepBoost divides by this
    // value.
    if (!(effectDuration > 0)) problems.push_back("effectDuration: must be above 0");
}

void MultiplierButton::Operations(eng::Operations<MultiplierButton>& ops) {
    ops("Multiply", &MultiplierButton::Multiply);
    ops("CheckBoost", &MultiplierButton::CheckBoost);
}

float MultiplierButton::GetMultiplyValue(MultiplierButtonType) { return 0; }
bool MultiplierButton::GetStatus(MultiplierButtonType) { return false; }

void MultiplierButton::Awake() {
    if (timer.timer) timer.timer->SetActive(false);
}

void MultiplierButton::Multiply() {
    if (!isBoostActive && !isInCoolDown) ActivateBoost();
}

void MultiplierButton::CheckBoost() { Multiply(); }

void MultiplierButton::ActivateBoost() {
    // activeTime is not reset here: the count starts from the zero that the end of the last
    // cool-down left.
    isBoostActive = true;
    if (activeBack) activeBack->SetActive(false);
    if (deactiveBack) deactiveBack->SetActive(true);
    ShowTimer();
}

void MultiplierButton::DeactivateBoost() {
    isBoostActive = false;
    if (activeBack) activeBack->SetActive(true);
    if (deactiveBack) deactiveBack->SetActive(false);
}

void MultiplierButton::ShowTimer() {
    // Placed before it is shown, so the badge pops up at the button and not where its last drift
    // ended.
    if (timer.rectTransform)
        if (const eng::RectTransform* own = GetComponent<eng::RectTransform>())
            timer.rectTransform->SetScreenPosition(PivotPoint(*own), eng::Input::screenSize());
    if (!timer.timer) return;
    timer.timer->SetActive(true);
    if (CustomPopUp* pop = timer.timer->GetComponent<CustomPopUp>()) pop->StartPopUP();
}

void MultiplierButton::HideTimer() {
    if (!timer.timer) return;
    if (CustomPopUp* pop = timer.timer->GetComponent<CustomPopUp>()) pop->StartPopDOWN();
}

void MultiplierButton::Update() {
    const float dt = eng::Time::deltaTime();
    if (isBoostActive) StepBoost(dt);
    // Also in the frame the boost ended.
    if (isInCoolDown) StepCoolDown(dt);
}

void MultiplierButton::StepBoost(float dt) {
    activeTime += dt;
    if (timer.fill) timer.fill->fillAmount = 1 - activeTime / effectDuration;
    // Shows the second in progress: with a 10 second boost, 0.5 elapsed gives floor(10.5) = 10 and
    // 9.5 elapsed gives floor(1.5) = 1.
    if (timer.text) timer.text->text = std::to_string(static_cast<int>(std::floor(effectDuration - activeTime + 1)));
    MoveBadgeTowardTimerPos(dt);
    if (activeTime >= effectDuration) {
        isBoostActive = false;
        isInCoolDown = true;
        activeTime = 0;
        HideTimer();
    }
}

void MultiplierButton::StepCoolDown(float dt) {
    // The frame that ended the boost counts here as well, so with a dt of 0.02 the cool-down
    // begins at 0.02.
    activeTime += dt;
    if (activeTime >= coolDownDuration) {
        isInCoolDown = false;
        activeTime = 0;
        DeactivateBoost();
    }
}

void MultiplierButton::MoveBadgeTowardTimerPos(float dt) {
    if (!timer.rectTransform || !timerPos) return;
    const eng::Vec2 at = PivotPoint(*timer.rectTransform);
    const eng::Vec2 to = PivotPoint(*timerPos);
    // Closes a share of the remaining gap per frame: at a dt of 0.02 a gap of 100 shrinks to 80,
    // then 64. The clamp makes a frame of 0.1 seconds or more land exactly on the target instead
    // of overshooting it.
    timer.rectTransform->SetScreenPosition(at + (to - at) * eng::Clamp01(10 * dt), eng::Input::screenSize());
}
