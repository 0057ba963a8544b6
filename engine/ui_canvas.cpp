#include "engine/ui_fields.h"
#include "platform/ui.h"

namespace eng {

namespace {
constexpr const char* kRenderModeNames[] = {"ScreenSpaceOverlay", "WorldSpace"};
}  // namespace

std::span<const char* const> EnumNames(RenderMode) { return kRenderModeNames; }

void Canvas::Fields(eng::Fields& f) {
    f("renderMode", renderMode);
    f("sortingOrder", sortingOrder);
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ScaleFactor(screenSize) : 1;
}

void CanvasScaler::Fields(eng::Fields& f) {
    Vec2Field(f, "referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    matchWidthOrHeight = Clamp01(matchWidthOrHeight);
}

void CanvasScaler::Validate(std::vector<std::string>& problems) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        problems.push_back("referenceResolution: both sides must be above 0");
}

float CanvasScaler::ScaleFactor(Vec2 screenSize) const {
    return CanvasScaleFactor(screenSize, referenceResolution, matchWidthOrHeight);
}

Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

namespace {

UiRect RootRect(const Canvas& canvas, Vec2 screenSize, float scale) {
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) return {Vec2(0, 0), screenSize / scale};
    // A world-space canvas is as big as its own rect, centred on its pivot at the local origin.
    const RectTransform* rt = canvas.GetComponent<RectTransform>();
    if (!rt) return {};
    return {-rt->sizeDelta * rt->pivot, rt->sizeDelta};
}

// An object's rect in its own unscaled units, and how those map to canvas units: its own
// scale and its parents' scales (pop-up animations scale UI objects) shrink it around
// the pivot, children included.
struct Placed {
    UiRect local;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    UiRect Canvas() const { return {offset + local.min * scale, local.size * scale}; }
};

// `object` laid out in its parent's placement `p`.
Placed PlaceInParent(const GameObject& object, const Placed& p) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) return p;
    Placed out;
    out.local = LayoutChildRect(p.local, rt->layout());
    Vec3 own = object.transform().localScale();
    Vec2 k(own.x, own.y);
    Vec2 pivot = out.local.min + out.local.size * rt->pivot;
    out.scale = p.scale * k;
    out.offset = p.offset + p.scale * pivot * (Vec2(1, 1) - k);
    return out;
}

Placed PlaceRect(const GameObject& object, const Canvas* root, Vec2 screenSize, float scale) {
    if (root && &root->gameObject() == &object) return {RootRect(*root, screenSize, scale)};
    const Transform* parent = object.transform().parent();
    return PlaceInParent(object, parent ? PlaceRect(parent->gameObject(), root, screenSize, scale)
                                        : Placed{UiRect{Vec2(0, 0), screenSize}});
}

UiRect RectOf(const GameObject& object, const Canvas* root, Vec2 screenSize, float scale) {
    return PlaceRect(object, root, screenSize, scale).Canvas();
}

float ScaleOf(const Canvas* root, Vec2 screenSize) {
    const float scale = root ? root->ScaleFactor(screenSize) : 1;
    return scale <= 0 ? 1 : scale;
}
}  // namespace

UiPlacement PlaceUiObject(const GameObject& object, Vec2 screenSize) {
    UiPlacement out;
    out.rootCanvas = RootCanvasOf(object);
    out.scale = ScaleOf(out.rootCanvas, screenSize);
    out.canvasRect = RectOf(object, out.rootCanvas, screenSize, out.scale);
    return out;
}

UiPlacement PlaceUiObjectAndParent(const GameObject& object, Vec2 screenSize, UiPlacement& parent) {
    const GameObject& above = object.transform().parent()->gameObject();
    parent.rootCanvas = RootCanvasOf(above);
    // A canvas on the object itself is its root only when there is none above it.
    Canvas* root = parent.rootCanvas ? parent.rootCanvas : object.GetComponent<Canvas>();
    if (root != parent.rootCanvas) {
        parent = PlaceUiObject(above, screenSize);
        return PlaceUiObject(object, screenSize);
    }
    parent.scale = ScaleOf(root, screenSize);
    const Placed placedAbove = PlaceRect(above, root, screenSize, parent.scale);
    parent.canvasRect = placedAbove.Canvas();
    // The object's own walk goes through its parent's (the root canvas lies above it).
    UiPlacement out;
    out.rootCanvas = root;
    out.scale = parent.scale;
    out.canvasRect = PlaceInParent(object, placedAbove).Canvas();
    return out;
}

}  // namespace eng
