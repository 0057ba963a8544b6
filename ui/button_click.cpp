#include "ui/button_click.h"

#include <algorithm>

#include "core/sa.h"
#include "platform/time.h"

namespace StandardAssets {

void ButtonClick::Fields(eng::Fields& f) {
    f("once", once);
    f("pressedScale", pressedScale);
    f("scaleSpeed", scaleSpeed);
}

void ButtonClick::Validate(std::vector<std::string>& problems) const {
    if (!GetComponent<eng::Button>()) problems.push_back("needs a Button on its object (it catches the press)");
    if (!(pressedScale > 0)) problems.push_back("pressedScale: must be above 0");
    if (!(scaleSpeed > 0)) problems.push_back("scaleSpeed: must be above 0");
}

void ButtonClick::Awake() {
    restScale_ = transform().localScale();
    button_ = GetComponent<eng::Button>();
    // Listeners run after the button's bound operations: the action first, then the pulse.
    if (button_) button_->AddListener([this] { Clicked(); });
}

void ButtonClick::OnEnable() {
    if (button_) button_->interactable = true;
}

void ButtonClick::OnDisable() {
    if (button_) button_->interactable = false;
    // Switched off while held: it must not stay small.
    transform().SetLocalScale(restScale_);
}

void ButtonClick::Update() {
    const bool held = button_ && button_->pressed();
    const eng::Vec3 target = held ? restScale_ * pressedScale : restScale_;
    const float step = scaleSpeed * eng::Time::unscaledDeltaTime();
    eng::Vec3 scale = transform().localScale();
    for (int axis = 0; axis < 3; ++axis) scale[axis] += std::clamp(target[axis] - scale[axis], -step, step);
    // At rest it stays put: the same scale written again would only mark the button moved.
    if (scale != transform().localScale()) transform().SetLocalScale(scale);
}

void ButtonClick::Clicked() {
    if (!enabled()) return;
    SA::PlayHaptic(HapticTypes::LightImpact);
    if (once) SetEnabled(false);
}

}  // namespace StandardAssets
