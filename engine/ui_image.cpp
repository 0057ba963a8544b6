/*
 * Visits an image's fields and cuts its rectangle down to the share that the fill settings leave.
 */
#include "platform/ui.h"

namespace eng {

namespace {
constexpr const char* kImageTypeNames[] = {"Simple", "Filled"};
constexpr const char* kFillMethodNames[] = {"Horizontal", "Vertical", "Radial360"};
}  // namespace

std::span<const char* const> EnumNames(ImageType) { return kImageTypeNames; }
std::span<const char* const> EnumNames(FillMethod) { return kFillMethodNames; }

void Image::Fields(eng::Fields& f) {
    GraphicFields(f);
    f("sprite", sprite);
    f("type", type);  // in content files under "fields", beside the component's own "type"
    f("fillMethod", fillMethod);
    f("fillAmount", fillAmount);
    // Runs after the visit above, so an amount such as 1.5 that the visit writes is stored as 1.
    fillAmount = Clamp01(fillAmount);
}

UiRect Image::FilledRect(const UiRect& rect) const {
    if (type != ImageType::Filled) return rect;
    float amount = Clamp01(fillAmount);
    switch (fillMethod) {
        // A 200-wide rectangle at amount 0.25 becomes 50 wide with the same min corner.
        case FillMethod::Horizontal: return {rect.min, Vec2(rect.size.x * amount, rect.size.y)};
        case FillMethod::Vertical: return {rect.min, Vec2(rect.size.x, rect.size.y * amount)};
        // A sweep around the centre has no smaller rectangle to describe it, so the full one is
        // returned.
        case FillMethod::Radial360: return rect;
    }
    return rect;
}

}  // namespace eng
