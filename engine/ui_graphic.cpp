/*
 * Keeps a graphic registered with the world's UI system only while it is enabled, and works out
 * its placement afresh from the current screen size on each request.
 */
#include "engine/ui_system.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace eng {

void Graphic::OnEnable() {
    system_ = &world().Service<UiSystem>();
    system_->Add(*this);
}

void Graphic::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

UiPlacement Graphic::placement() const { return PlaceUiObject(gameObject(), Input::screenSize()); }

void Graphic::GraphicFields(eng::Fields& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

}  // namespace eng
