/*
 * Turns anchors, pivot and offsets into rectangles, and picks the scale between a reference
 * resolution and the screen.
 */
#include <cmath>

#include "platform/ui.h"

namespace eng {

float CanvasScaleFactor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight) {
    // A zero side would break the ratio or its logarithm.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
    float match = Clamp01(matchWidthOrHeight);
    // Blending the logarithms keeps the factor halfway between the two in ratio, not in size.
    float logWidth = std::log2(screenSize.x / referenceResolution.x);
    float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // With ratios 2 and 0.5 and a match of 0.5, the logs 1 and -1 blend to 0, giving factor 1.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

namespace {
Vec2 AnchorPoint(const UiRect& parent, const RectLayout& layout) {
    Vec2 anchor = layout.anchorMin + (layout.anchorMax - layout.anchorMin) * layout.pivot;
    return parent.min + parent.size * anchor;
}
}  // namespace

UiRect LayoutChildRect(const UiRect& parent, const RectLayout& layout) {
    // Between anchors 0 and 1 in a 400-wide parent, a sizeDelta of -20 gives 380.
    Vec2 size = parent.size * (layout.anchorMax - layout.anchorMin) + layout.sizeDelta;
    Vec2 pivotAt = AnchorPoint(parent, layout) + layout.anchoredPosition;
    return {pivotAt - size * layout.pivot, size};
}

Vec2 AnchoredPositionFor(const UiRect& parent, const RectLayout& layout, Vec2 point) {
    // The inverse of the pivotAt step in LayoutChildRect.
    return point - AnchorPoint(parent, layout);
}

}  // namespace eng
