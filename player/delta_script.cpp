/*
 * Publishes, through the shared scr, how far the primary pointer moved since the previous frame. A
 * press only anchors the last position, holding measures from it and moves it along, and release
 * zeroes both deltas.
 */
#include "player/delta_script.h"

#include "platform/input.h"

DeltaScript* DeltaScript::scr = nullptr;

float DeltaScript::mulX() {
    // At 1440 pixels wide the factor is 0.5, so a 100-pixel move yields 100 x 0.5 x 0.015 = 0.75.
    const int width = eng::Input::screenWidth();
    return width > 0 ? 720.0f / static_cast<float>(width) : 0.0f;
}

float DeltaScript::mulY() {
    const int height = eng::Input::screenHeight();
    return height > 0 ? 1280.0f / static_cast<float>(height) : 0.0f;
}

void DeltaScript::Fields(eng::Fields& f) {
    f("deltaX", deltaX);
    f("deltaY", deltaY);
}

void DeltaScript::Awake() {
    if (scr && scr != this) {
        SetEnabled(false);
        return;
    }
    scr = this;
}

void DeltaScript::OnDestroy() {
    if (scr == this) scr = nullptr;
}

void DeltaScript::Update() {
    const eng::Vec2 pointer = eng::Input::mousePosition();
    // Re-anchoring keeps the jump from where the previous drag ended out of the first delta.
    if (eng::Input::GetMouseButtonDown(0)) {
        lastPositionX = pointer.x;
        lastPositionY = pointer.y;
    }
    if (eng::Input::GetMouseButton(0)) {
        deltaX = pointer.x != lastPositionX ? (pointer.x - lastPositionX) * mulX() * sens : 0.0f;
        lastPositionX = pointer.x;
        deltaY = pointer.y != lastPositionY ? (pointer.y - lastPositionY) * mulY() * sens : 0.0f;
        lastPositionY = pointer.y;
    }
    if (eng::Input::GetMouseButtonUp(0)) {
        deltaX = 0;
        deltaY = 0;
    }
}
