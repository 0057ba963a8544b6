/*
 * Turns pointer presses and direct clicks into a run of the authored bindings followed by the code
 * listeners. Every route ends in Fire, which also enforces the once-only rule; the press state
 * lasts from PointerDown to PointerUp or disabling.
 */
#include "engine/ui_system.h"
#include "platform/ui.h"

namespace eng {

namespace {
constexpr const char* kPressModeNames[] = {"OnRelease", "OnPress"};
}  // namespace

std::span<const char* const> EnumNames(PressMode) { return kPressModeNames; }

void Button::Fields(eng::Fields& f) {
    f("interactable", interactable);
    f("onClick", onClick);
    f("fireOn", fireOn);
    f("once", once);
}

void Button::Validate(std::vector<std::string>& problems) const {
    ValidateBindings(onClick, "onClick", gameObject(), problems);
}

void Button::OnEnable() {
    system_ = &world().Service<UiSystem>();
    pressed_ = false;
    fired_ = false;  // a once-only button is armed again each time it is shown
}

void Button::OnDisable() {
    if (system_) system_->Forget(*this);
    system_ = nullptr;
    pressed_ = false;
}

void Button::Click() {
    if (interactable) Fire();
}

void Button::PointerDown() {
    if (!interactable) return;
    pressed_ = true;
    if (fireOn == PressMode::OnPress) Fire();
}

void Button::PointerUp(bool over) {
    // The press is cleared even when the pointer is released elsewhere, so a later release over
    // the button can't fire without a new press.
    bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && over && interactable && fireOn == PressMode::OnRelease) Fire();
}

void Button::Fire() {
    if (once && fired_) return;
    // Set before the callbacks, so a once-only button clicked again from inside one of them
    // returns at once.
    fired_ = true;
    // By index: a binding or listener may add listeners.
    for (std::size_t i = 0; i < onClick.size(); ++i) InvokeBinding(onClick[i], gameObject());
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]();
}

}  // namespace eng
