/*
 * Reads an object's placement on the canvas or screen, and moves it by solving for
 * anchoredPosition, leaving anchors, pivot and size as they are.
 */
#include "engine/ui_fields.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace eng {

void RectTransform::Fields(eng::Fields& f) {
    Vec2Field(f, "anchorMin", anchorMin);
    Vec2Field(f, "anchorMax", anchorMax);
    Vec2Field(f, "pivot", pivot);
    Vec2Field(f, "anchoredPosition", anchoredPosition);
    Vec2Field(f, "sizeDelta", sizeDelta);
}

UiRect RectTransform::CanvasRect(Vec2 screenSize) const { return PlaceUiObject(gameObject(), screenSize).canvasRect; }

UiRect RectTransform::ScreenRect(Vec2 screenSize) const { return PlaceUiObject(gameObject(), screenSize).screenRect(); }

UiRect RectTransform::ScreenRect() const { return ScreenRect(Input::screenSize()); }

void RectTransform::SetScreenPosition(Vec2 point, Vec2 screenSize) {
    const Transform* parent = transform().parent();
    // Without a parent the screen itself is the rectangle to anchor in.
    UiPlacement where = parent ? PlaceUiObject(parent->gameObject(), screenSize) : UiPlacement{{Vec2(0, 0), screenSize}};
    // The point is in screen units, so it is divided by the parent's scale to match canvasRect.
    anchoredPosition = AnchoredPositionFor(where.canvasRect, layout(), point / where.scale);
}

void RectTransform::MoveScreenPositionToward(Vec2 point, float t, Vec2 screenSize) {
    if (!transform().parent()) {
        const UiRect now = ScreenRect(screenSize);
        const Vec2 at = now.min + now.size * pivot;
        SetScreenPosition(at + (point - at) * t, screenSize);
        return;
    }
    UiPlacement where;
    // One call yields both placements: the object's as the result and the parent's in `where`.
    const UiRect now = PlaceUiObjectAndParent(gameObject(), screenSize, where).screenRect();
    const Vec2 at = now.min + now.size * pivot;
    // With the pivot at 100, a target of 200 and t of 0.25, the pivot goes to 125.
    anchoredPosition = AnchoredPositionFor(where.canvasRect, layout(), (at + (point - at) * t) / where.scale);
}

}  // namespace eng
