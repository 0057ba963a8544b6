/*
 * Turns a pointer drag into a direction of length 0 to 1, and falls back on the key axis while no
 * drag is on. BeginDrag stores the press point, Drag measures from it in canvas units, and
 * Direction reads the stored offset. Reset ends the drag and puts the graphics back where
 * CaptureRest found them.
 */
#include "engine/ui_system.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace eng {

Vec2 ClampHandleOffset(Vec2 offset, float handleRange) {
    if (handleRange <= 0) return {0, 0};
    float length = glm::length(offset);
    return length > handleRange ? offset * (handleRange / length) : offset;
}

// With range 50 and dead zone 0.2, an offset of (30, 40) gives (0.6, 0.8), while (6, 0) has length
// 0.12 and gives zero. Lengths past the dead zone are not rescaled.
Vec2 JoystickDirection(Vec2 offset, float handleRange, float deadZone) {
    if (handleRange <= 0) return {0, 0};
    Vec2 direction = ClampHandleOffset(offset, handleRange) / handleRange;
    return glm::length(direction) < deadZone ? Vec2(0, 0) : direction;
}

Vec2 KeyAxisDirection(Vec2 axis) {
    const float length = glm::length(axis);
    return length > 1 ? axis / length : axis;
}

void Joystick::Fields(eng::Fields& f) {
    f("handleRange", handleRange);
    f("deadZone", deadZone);
    f("hideWhenReleased", hideWhenReleased);
    f("background", background);
    f("handle", handle);
}

void Joystick::OnEnable() {
    system_ = &world().Service<UiSystem>();
    system_->Add(*this);
    if (!dragging_) Show(false);
}

void Joystick::OnDisable() {
    Reset();
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

Vec2 Joystick::Direction() const {
    if (dragging_) return JoystickDirection(handleOffset_, handleRange, deadZone);
    Vec2 axis = Input::keyAxis();
    float length = glm::length(axis);
    if (length <= 0 || length < deadZone) return {0, 0};
    return KeyAxisDirection(axis);
}

void Joystick::Show(bool shown) {
    if (!hideWhenReleased || !background) return;
    GameObject& drawn = background->gameObject();
    if (&drawn != &gameObject() && drawn.activeSelf() != shown) drawn.SetActive(shown);
}

void Joystick::Reset() {
    dragging_ = false;
    handleOffset_ = Vec2(0, 0);
    Show(false);
    // Before the first press no rest position is known, and the unset values would move the
    // graphics.
    if (!restCaptured_) return;
    if (background) background->anchoredPosition = backgroundRest_;
    if (handle) handle->anchoredPosition = handleRest_;
}

float Joystick::PixelsPerUnit(Vec2 screenSize) const {
    const GameObject& drawn = background ? background->gameObject() : gameObject();
    const Canvas* canvas = RootCanvasOf(drawn);
    float scale = canvas ? canvas->ScaleFactor(screenSize) : 1;
    return scale > 0 ? scale : 1;
}

void Joystick::CaptureRest() {
    // Later presses keep the first capture, since a drag may have moved the graphics by then.
    if (restCaptured_) return;
    if (background) backgroundRest_ = background->anchoredPosition;
    if (handle) handleRest_ = handle->anchoredPosition;
    restCaptured_ = true;
}

void Joystick::BeginDrag(Vec2 pointer, Vec2 screenSize) {
    CaptureRest();
    dragging_ = true;
    ++presses_;
    Show(true);
    pressPoint_ = pointer;
    handleOffset_ = Vec2(0, 0);
    if (background) background->SetScreenPosition(pointer, screenSize);
    if (handle) handle->SetScreenPosition(pointer, screenSize);
}

void Joystick::Drag(Vec2 pointer, Vec2 screenSize) {
    if (!dragging_) return;
    float pixelsPerUnit = PixelsPerUnit(screenSize);
    // The range is in canvas units: at scale 2, a pull of 100 pixels is an offset of 50. The next
    // line multiplies back to pixels.
    handleOffset_ = ClampHandleOffset((pointer - pressPoint_) / pixelsPerUnit, handleRange);
    if (handle) handle->SetScreenPosition(pressPoint_ + handleOffset_ * pixelsPerUnit, screenSize);
}

}  // namespace eng
