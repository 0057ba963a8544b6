#pragma once
// User interface objects: canvases, rectangles, text, images, buttons, input fields, the
// on-screen joystick and off-screen markers. Data and logic only; app/ draws them.
//
// Coordinates: screen rectangles are pixels with the origin at the bottom-left corner of
// the window, x right, y up, the same as Input::mousePosition(). A drawer with a top-left
// origin uses UiRect::TopLeftY(). Rectangles on a world-space canvas are in the canvas
// object's local units (x right, y up); the renderer places them in 3D.
//
// The root canvas (the topmost Canvas above an object) decides the render mode, the scale
// and the sorting order; a Canvas nested inside another one is laid out like any rect.
// Layout reads RectTransform only; the 3D Transform of UI objects is not used.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace eng {

// ---------------------------------------------------------------- layout math

struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    UiRect Scaled(float s) const { return {min * s, size * s}; }
    // The top edge measured from the top of the screen, for top-left-origin drawing.
    float TopLeftY(float screenHeight) const { return screenHeight - min.y - size.y; }
};

// Pixels per canvas unit: 2^lerp(log2(w/refW), log2(h/refH), match), match clamped to 0..1.
float CanvasScaleFactor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight);

struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
};

// A child's rectangle inside its parent's: the anchors pick a region of the parent, the
// size is that region plus sizeDelta, and the pivot sits at anchoredPosition from the
// anchor point lerp(anchorMin, anchorMax, pivot).
UiRect LayoutChildRect(const UiRect& parent, const RectLayout& layout);
// The anchoredPosition that puts the pivot on `point` (same space as `parent`).
Vec2 AnchoredPositionFor(const UiRect& parent, const RectLayout& layout, Vec2 point);

// Draw order inside one hierarchy: a parent before its children, an earlier sibling's
// whole subtree before a later sibling. False for transforms under different roots.
bool HierarchyBefore(const Transform& a, const Transform& b);

// ---------------------------------------------------------------- canvas

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
std::span<const char* const> EnumNames(RenderMode);

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;  // higher draws on top and catches the pointer first

    void Fields(eng::Fields& f) override;
    // Pixels per canvas unit: from a CanvasScaler on this object, else 1. Always 1 in world space.
    float ScaleFactor(Vec2 screenSize) const;
};

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0;  // 0: follow the width, 1: follow the height

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    float ScaleFactor(Vec2 screenSize) const;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void Fields(eng::Fields& f) override;
    RectLayout layout() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }

    // Pixels on a screen-space canvas, local units on a world-space one.
    UiRect ScreenRect(Vec2 screenSize) const;
    UiRect ScreenRect() const;  // at Input's screen size
    // In the root canvas's units (reference pixels on a scaled canvas).
    UiRect CanvasRect(Vec2 screenSize) const;
    // Moves anchoredPosition so the pivot lands on `point` (same space as ScreenRect).
    void SetScreenPosition(Vec2 point, Vec2 screenSize);
    // Moves the pivot the share `t` of the way from where it is on screen to `point`: the same
    // as SetScreenPosition(at + (point - at) * t) with `at` read from ScreenRect, for one walk
    // up the canvas instead of two.
    void MoveScreenPositionToward(Vec2 point, float t, Vec2 screenSize);
};

// Where a UI object sits: its rect in canvas units, the pixels per unit and its root canvas
// (nullptr when the object is under no canvas: then the screen is the parent, scale 1).
struct UiPlacement {
    UiRect canvasRect;
    float scale = 1;
    Canvas* rootCanvas = nullptr;
    UiRect screenRect() const { return canvasRect.Scaled(scale); }
};
// Objects without a RectTransform take their parent's rect.
UiPlacement PlaceUiObject(const GameObject& object, Vec2 screenSize);
// The object's placement, and its parent's in `parent` (as PlaceUiObject gives each), from one
// walk up the hierarchy where they share a root canvas. The object must have a parent.
UiPlacement PlaceUiObjectAndParent(const GameObject& object, Vec2 screenSize, UiPlacement& parent);
Canvas* RootCanvasOf(const GameObject& object);

// ---------------------------------------------------------------- graphics

class UiSystem;

// Something drawn on a canvas; catches the pointer when raycastTarget is on.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    void OnEnable() override;
    void OnDisable() override;
    UiPlacement placement() const;  // at Input's screen size

protected:
    void GraphicFields(eng::Fields& f);

private:
    friend class UiSystem;
    UiSystem* system_ = nullptr;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
std::span<const char* const> EnumNames(TextAnchor);

// Size of `text` at `fontSize`, wrapped at wrapWidth (<= 0: no wrapping). The renderer
// installs one that knows its fonts; ImGui's CalcTextSizeA fits this shape.
using TextMeasureFn = Vec2 (*)(std::string_view font, float fontSize, std::string_view text, float wrapWidth);
void SetTextMeasure(TextMeasureFn measure);  // nullptr: back to the estimate
TextMeasureFn GetTextMeasure();
// Monospace estimate: 0.55 em per character, 1.2 em per line, greedy word wrap.
Vec2 EstimateTextSize(std::string_view font, float fontSize, std::string_view text, float wrapWidth);
// The largest whole size in minSize..maxSize at which the text fits `box`; minSize if none does.
int BestFitFontSize(std::string_view text, std::string_view font, Vec2 box, int minSize, int maxSize, bool wrap,
                    TextMeasureFn measure);

class Text : public Graphic {
public:
    std::string text;
    std::string font;
    int fontSize = 14;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // wrap at the rect's width; otherwise lines run on

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    void SetText(const std::string& value) { text = value; }
    static void Operations(eng::Operations<Text>& ops) { ops("SetText", &Text::SetText); }

    // The size to draw with, in canvas units: fontSize, or the best fit for the rect.
    int usedFontSize() const;
    int usedFontSize(Vec2 screenSize) const;

private:
    // Best fit is re-measured only when something it depends on changes.
    struct FitCache {
        bool valid = false;
        std::string text, font;
        Vec2 box{0, 0};
        int minSize = 0, maxSize = 0;
        bool wrap = false;
        TextMeasureFn measure = nullptr;
        int result = 0;
    };
    mutable FitCache fit_;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
std::span<const char* const> EnumNames(ImageType);
std::span<const char* const> EnumNames(FillMethod);

class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // 0..1

    void Fields(eng::Fields& f) override;
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    static void Operations(eng::Operations<Image>& ops) { ops("SetFillAmount", &Image::SetFillAmount); }
    // The part of `rect` a Horizontal (from the left) or Vertical (from the bottom) fill
    // covers; the whole rect otherwise (Radial360 sweeps fillAmount * 360 degrees).
    UiRect FilledRect(const UiRect& rect) const;
};

// Drawn behind the graphic on the same object, offset by effectDistance (canvas units).
class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    void Fields(eng::Fields& f) override;
};

// Drawn around the graphic on the same object, effectDistance thick (canvas units).
class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    void Fields(eng::Fields& f) override;
};

// ---------------------------------------------------------------- controls

// An operation to run on a component, authored on a control.
struct UiBinding {
    std::string target;     // object path from the root of the control's hierarchy; empty: the control's object
    std::string component;  // registered type name
    std::string operation;
    OpArg argument;         // Kind::None: the control passes its own value, if it has one

    void Fields(eng::Fields& f);
};
// Finds the object, component and operation and runs it; logs and returns false when one is missing.
bool InvokeBinding(const UiBinding& binding, GameObject& control, const OpArg* value = nullptr);
// After a load: one problem per binding whose object, component or operation is missing.
void ValidateBindings(const std::vector<UiBinding>& bindings, const char* field, GameObject& control,
                      std::vector<std::string>& problems);

enum class PressMode { OnRelease, OnPress };
std::span<const char* const> EnumNames(PressMode);

class Button : public Component {
public:
    bool interactable = true;
    std::vector<UiBinding> onClick;
    PressMode fireOn = PressMode::OnRelease;  // OnRelease: only when released over the button
    bool once = false;                        // fire once until the button is enabled again

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    void OnEnable() override;
    void OnDisable() override;
    static void Operations(eng::Operations<Button>& ops) { ops("Click", &Button::Click); }

    // Code listeners, run after the authored bindings.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Fires as a completed click would (interactable and once respected).
    void Click();
    bool pressed() const { return pressed_; }
    bool fired() const { return fired_; }

    // Pointer events, sent by the UiSystem.
    void PointerDown();
    void PointerUp(bool over);

private:
    void Fire();
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
    bool fired_ = false;
    UiSystem* system_ = nullptr;
};

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;  // characters; 0: no limit
    bool interactable = true;
    std::vector<UiBinding> onEndEdit;  // a binding without an argument gets the text
    Text* textComponent = nullptr;     // shows the text, kept in step with it

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    void OnEnable() override;
    void OnDisable() override;
    static void Operations(eng::Operations<InputField>& ops) {
        ops("SetText", &InputField::SetText);
        ops("EndEdit", &InputField::EndEdit);
    }

    bool focused() const { return focused_; }
    void Focus();
    // Leaves editing and runs onEndEdit; nothing when not focused.
    void EndEdit();
    void SetText(const std::string& value);
    // Typing: appends up to the character limit; Backspace removes the last character.
    void Insert(std::string_view utf8);
    void Backspace();

private:
    void ShowText();
    bool focused_ = false;
    UiSystem* system_ = nullptr;
};

// ---------------------------------------------------------------- joystick

// The joystick's direction for a handle `offset` from the centre (canvas units): the
// offset over handleRange, at most length 1, zero inside the dead zone.
Vec2 JoystickDirection(Vec2 offset, float handleRange, float deadZone);
// The handle's offset once kept within handleRange.
Vec2 ClampHandleOffset(Vec2 offset, float handleRange);
// The direction the keys' axis steers in (dead zone aside): at most length 1, so a
// diagonal is no faster than straight.
Vec2 KeyAxisDirection(Vec2 axis);

// On-screen joystick: a press that no control catches places the background there;
// dragging moves the handle and gives Direction(). Without a drag, arrows/WASD drive it.
class Joystick : public Component {
public:
    float handleRange = 100;  // canvas units of handle travel for full deflection
    float deadZone = 0;       // directions shorter than this read as zero
    bool hideWhenReleased = false;  // the background (and the handle in it) shows only while pressed
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;

    void Fields(eng::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    static void Operations(eng::Operations<Joystick>& ops) { ops("Reset", &Joystick::Reset); }

    // Length at most 1, x right, y up.
    Vec2 Direction() const;
    bool dragging() const { return dragging_; }
    // Presses taken so far, a press released within the same frame included.
    int presses() const { return presses_; }
    Vec2 handleOffset() const { return handleOffset_; }  // canvas units from the background centre
    // Ends a drag at once and puts the background and handle back at rest.
    void Reset();

    // Pointer events in screen pixels, sent by the UiSystem.
    void BeginDrag(Vec2 pointer, Vec2 screenSize);
    void Drag(Vec2 pointer, Vec2 screenSize);
    void EndDrag() { Reset(); }

private:
    float PixelsPerUnit(Vec2 screenSize) const;
    void CaptureRest();
    void Show(bool shown);
    friend class UiSystem;
    bool dragging_ = false;
    bool restCaptured_ = false;
    int presses_ = 0;
    Vec2 pressPoint_{0, 0};
    Vec2 handleOffset_{0, 0};
    Vec2 backgroundRest_{0, 0};
    Vec2 handleRest_{0, 0};
    UiSystem* system_ = nullptr;
};

// ---------------------------------------------------------------- off-screen markers

class OffScreenIndicators;

// Shows an arrow at the screen's edge while its object is off screen.
class OffScreenMarker : public Component {
public:
    Color color;
    void Fields(eng::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class OffScreenIndicators;
    OffScreenIndicators* service_ = nullptr;
};

// Where an off-screen point shows at the screen's edge. `screenPoint` is x, y in pixels
// (bottom-left origin) and z the depth in front of the camera (<= 0: behind it, so the
// projection is mirrored). `margin` keeps the position that far inside the edges.
// Returns false when the point is on screen.
bool EdgeIndicatorFor(Vec3 screenPoint, Vec2 screenSize, float margin, Vec2& position, Vec2& direction);

// Registers Canvas, CanvasScaler, RectTransform, Text, Image, Button, InputField, Shadow,
// Outline, Joystick and OffScreenMarker. Idempotent.
void RegisterUiTypes();

}  // namespace eng
