/*
 * Turns UI graphics into triangles and glyphs in an ImGui draw list. Draw walks the UI's draw
 * order twice, world-space canvases first and overlays second, then adds the off-screen arrows.
 * For each graphic, a Mapping is built that takes canvas units (y up) to ImGui points (y down),
 * either by a plain scale or through the camera. Shapes go through FillFan and text through LayOut
 * and ForEachPlacedLine, with outlined overlay text taking a cached route. The draw list is held
 * only while Draw runs, so the drawing methods must be called from inside it.
 */
#include "app/ui_draw.h"

#include <imgui.h>


#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/off_screen_indicators.h"
#include "engine/ui_system.h"
#include "platform/input.h"

namespace {

using eng::Color;
using eng::UiRect;
using eng::Vec2;
using eng::Vec3;

// FillFan sizes its buffer from this, so raising it keeps the radial fill within bounds.
constexpr int kRadialSteps = 64;
constexpr int kRoundSteps = 40;

ImU32 ToU32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

Color WithAlpha(Color c, float alphaScale) {
    c.a *= alphaScale;
    return c;
}

// A match anywhere in the sprite's name is enough, in lower case or with a leading capital.
bool LooksRound(const std::string& sprite) {
    for (const char* word : {"circle", "Circle", "round", "Round", "knob", "Knob", "dot", "Dot"})
        if (sprite.find(word) != std::string::npos) return true;
    return false;
}

// Point on the rect's border in direction `angle` (radians) from its centre.
Vec2 BorderPoint(const UiRect& r, float angle) {
    Vec2 d(std::cos(angle), std::sin(angle));
    Vec2 half = r.size * 0.5f;
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
    return r.center() + d * std::min(tx, ty);
}

}  // namespace

// Disabled takes precedence over pressed. Fading touches only alpha and darkening only the colour
// channels; without a Button the colour comes back unchanged.
Color ControlTint(const eng::Graphic& g, Color color) {
    if (const eng::Button* b = g.GetComponent<eng::Button>()) {
        if (!b->interactable) {
            color.a *= 0.5f;
        } else if (b->pressed()) {
            color.r *= 0.78f;
            color.g *= 0.78f;
            color.b *= 0.78f;
        }
    }
    return color;
}

// On false, x and y are left unwritten, so callers must test the result. Without a world canvas it
// always succeeds.
bool UiDrawer::Mapping::Map(Vec2 p, float& x, float& y) const {
    Vec2 pixels;
    if (worldCanvas) {
        if (!frame->camera) return false;
        Vec3 s = frame->camera->WorldToScreenPoint(worldCanvas->TransformPoint(Vec3(p.x, p.y, 0)));
        // A point at or behind the near plane has no usable projection.
        if (s.z <= frame->camera->nearClipPlane) return false;
        pixels = {s.x, s.y};
    } else {
        pixels = p * scale;
    }
    x = pixels.x / frame->pixelsPerPoint;
    // Flips y and converts to points: on a screen 1080 pixels high with 2 pixels per point, pixel
    // y 1000 becomes 40 points from the top.
    y = (frame->screen.y - pixels.y) / frame->pixelsPerPoint;
    return true;
}

// For a world canvas this maps the point and another one canvas unit above it, and measures the
// distance between them on screen. Text size therefore follows the camera's distance.
float UiDrawer::Mapping::PixelsPerUnitAt(Vec2 p) const {
    if (!worldCanvas) return scale;
    float x0, y0, x1, y1;
    if (!Map(p, x0, y0) || !Map(p + Vec2(0, 1), x1, y1)) return 0;
    return std::hypot(x1 - x0, y1 - y0) * frame->pixelsPerPoint;
}

void UiDrawer::Attach(eng::World& world) {
    // The callback keeps this pointer, so the world must stay at the same address as long as the
    // callback is in use. The main camera is looked up on every call, so a change of camera is
    // followed.
    eng::World* w = &world;
    world.Service<eng::OffScreenIndicators>().SetWorldToScreen([w](Vec3 p) {
        const eng::Camera* camera = eng::Camera::MainIn(*w);
        // Without a camera nothing is off screen.
        if (!camera) return Vec3(eng::Input::screenSize() * 0.5f, 1);
        return camera->WorldToScreenPoint(p);
    });
}

// Fills a convex outline as triangles that all share point 0. If a single point cannot be mapped,
// the whole shape is dropped; this is settled before anything is reserved in the draw list.
void UiDrawer::FillFan(const Mapping& m, const Vec2* points, int count, const Color& color) {
    if (count < 3 || color.a <= 0) return;
    // Room for 72 points; the largest caller, the radial fill, passes 66. Further points would be
    // cut off.
    ImVec2 mapped[kRadialSteps + 8];
    count = std::min(count, static_cast<int>(std::size(mapped)));
    for (int i = 0; i < count; ++i)
        if (!m.Map(points[i], mapped[i].x, mapped[i].y)) return;
    const ImU32 col = ToU32(color);
    // The font texture's white pixel lets plain colour be drawn with the same texture as text,
    // without a new draw call for it.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // What is reserved must be written exactly: 66 points make 64 triangles, so 192 indices and 66
    // vertices.
    list_->PrimReserve((count - 2) * 3, count);
    // Read before the vertices are written, because PrimWriteVtx advances this counter.
    const auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
    for (int i = 0; i < count; ++i) list_->PrimWriteVtx(mapped[i], uv, col);
    for (int i = 1; i + 1 < count; ++i) {
        list_->PrimWriteIdx(base);
        list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
}

void UiDrawer::DrawImageShape(const eng::Image& image, const UiRect& rect, const Mapping& m, const Color& color,
                              Vec2 offset) {
    UiRect r{rect.min + offset, rect.size};
    if (image.type == eng::ImageType::Filled && image.fillMethod == eng::FillMethod::Radial360) {
        // Clockwise from twelve o'clock, clipped to the rect.
        float amount = eng::Clamp01(image.fillAmount);
        if (amount <= 0) return;
        // The centre plus kRadialSteps + 1 border points, since both ends of the sweep are
        // included.
        Vec2 points[kRadialSteps + 2];
        points[0] = r.center();
        const float start = std::numbers::pi_v<float> / 2;
        // Angles decrease from the start, which is clockwise with y up. An amount of 0.25 sweeps
        // from twelve o'clock to three.
        const float sweep = 2 * std::numbers::pi_v<float> * amount;
        int n = 1;
        for (int i = 0; i <= kRadialSteps; ++i) points[n++] = BorderPoint(r, start - sweep * i / kRadialSteps);
        FillFan(m, points, n, color);
        return;
    }
    UiRect filled = image.FilledRect(UiRect{r.min, r.size});
    // An image filled to nothing draws nothing.
    if (filled.size.x <= 0 || filled.size.y <= 0) return;
    if (LooksRound(image.sprite)) {
        Vec2 points[kRoundSteps];
        for (int i = 0; i < kRoundSteps; ++i) {
            float a = 2 * std::numbers::pi_v<float> * i / kRoundSteps;
            // Scales the unit circle by the rect's half size on each axis, so a rect that is not
            // square gets an ellipse.
            points[i] = filled.center() + Vec2(std::cos(a), std::sin(a)) * filled.size * 0.5f;
        }
        FillFan(m, points, kRoundSteps, color);
        return;
    }
    const Vec2 corners[4] = {filled.min, {filled.max().x, filled.min.y}, filled.max(), {filled.min.x, filled.max().y}};
    FillFan(m, corners, 4, color);
}

// Lines are broken and stacked in canvas units; only the choice of face and the final point size
// depend on the screen. On false the layout is incomplete and must not be used.
bool UiDrawer::LayOut(const eng::Text& text, const UiRect& rect, const Mapping& m, TextLayout& layout) const {
    layout.units = static_cast<float>(text.usedFontSize(m.frame->screen));
    // Measured once, at the rect's centre: a text on a tilted world canvas has one size
    // throughout.
    const float pixelsPerUnit = m.PixelsPerUnitAt(rect.center());
    if (layout.units <= 0 || pixelsPerUnit <= 0) return false;
    layout.face = fonts_.Pick(text.font, layout.units * pixelsPerUnit);
    layout.wrap = text.wrap ? rect.size.x : 0;
    int lines = 0;
    UiFonts::ForEachLine(*layout.face, layout.units, text.text, layout.wrap, [&](const char*, const char*, float) { ++lines; });
    // Empty text counts as one line, so a caret in an empty field still gets a proper place.
    const float blockHeight = static_cast<float>(std::max(lines, 1)) * layout.units;
    // The alignment's number runs row by row, three columns each: 5 is column 2, row 1, that is
    // right-aligned and vertically centred.
    const int anchor = static_cast<int>(text.alignment);
    layout.column = anchor % 3;  // 0 left .. 2 right
    const int row = anchor / 3;  // 0 upper .. 2 lower
    layout.top = rect.max().y;  // canvas units, y up
    if (row == 1) layout.top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) layout.top = rect.min.y + blockHeight;
    layout.pointsPerUnit = pixelsPerUnit / m.frame->pixelsPerPoint;
    layout.pointSize = layout.units * layout.pointsPerUnit;
    return true;
}

// Breaks the text as LayOut did and aligns each line by its own width. Lines step down by one font
// size: from a top of 100 with size 20 they start at 100, 80 and 60. Positions are rounded to
// whole points, and when `shown` is false the position means nothing. The line end passed to
// `emit` leaves `offset` out, so a caller that needs it must add it.
template <class Emit>
void UiDrawer::ForEachPlacedLine(const eng::Text& text, const UiRect& rect, const Mapping& m, const TextLayout& layout,
                                 Vec2 offset, Emit&& emit) const {
    float lineTop = layout.top;
    UiFonts::ForEachLine(*layout.face, layout.units, text.text, layout.wrap,
                         [&](const char* begin, const char* end, float width) {
                             float left = rect.min.x;
                             if (layout.column == 1) left = rect.center().x - width * 0.5f;
                             if (layout.column == 2) left = rect.max().x - width;
                             float x, y;
                             const bool shown = m.Map(Vec2(left, lineTop) + offset, x, y);
                             emit(shown, PlacedLine{begin, end, ImVec2(std::round(x), std::round(y)),
                                                    width * layout.pointsPerUnit},
                                  Vec2(left + width, lineTop));
                             lineTop -= layout.units;
                         });
}

void UiDrawer::DrawText(const eng::Text& text, const UiRect& rect, const Mapping& m, const Color& color, Vec2 offset,
                        bool caret) {
    if (text.text.empty() && !caret) return;
    TextLayout layout;
    if (!LayOut(text, rect, m, layout)) return;
    const ImU32 col = ToU32(color);
    // Where the caret stands if no line is emitted; otherwise the last line's end replaces it.
    Vec2 caretAt(rect.min.x, layout.top);
    ForEachPlacedLine(text, rect, m, layout, offset, [&](bool shown, const PlacedLine& line, Vec2 lineEnd) {
        if (shown) list_->AddText(layout.face, layout.pointSize, line.at, col, line.begin, line.end);
        caretAt = lineEnd;
    });
    if (caret) {
        const float units = layout.units;
        float x0, y0, x1, y1;
        Vec2 base = caretAt + offset;
        // A bar from 0.08 to 0.16 of the font size past the text, one line high and at least one
        // point wide so it stays visible when small.
        if (m.Map(base + Vec2(units * 0.08f, 0), x0, y0) && m.Map(base + Vec2(units * 0.16f, -units), x1, y1))
            list_->AddRectFilled(ImVec2(x0, y0), ImVec2(std::max(x1, x0 + 1), y1), col);
    }
}

// True means the text is dealt with, even if there was nothing to draw; false sends DrawGraphic on
// to the separate copies.
bool UiDrawer::DrawOutlinedText(const eng::Text& text, const UiRect& rect, const Mapping& m, const Color& color,
                                const eng::Outline& outline) {
    if (m.worldCanvas) return false;  // its size follows the camera: nothing to keep
    if (text.text.empty()) return true;
    TextLayout layout;
    if (!LayOut(text, rect, m, layout)) return true;
    // The copies' offsets as DrawText would place them: canvas units (y up) to points (y down).
    const Vec2 d = outline.effectDistance;
    // The same four corners DrawGraphic uses for its copies.
    const Vec2 corners[4] = {Vec2(d.x, d.y), Vec2(-d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, -d.y)};
    // Where the first line lands moved by each corner, against where it lands unmoved.
    auto firstLine = [&](Vec2 offset, ImVec2& at) {
        // Only the first line's place is kept; its shift stands for the whole block.
        bool first = true, shown = false;
        ForEachPlacedLine(text, rect, m, layout, offset, [&](bool lineShown, const PlacedLine& line, Vec2) {
            if (first) {
                at = line.at;
                shown = lineShown;
            }
            first = false;
        });
        return shown;
    };
    ImVec2 origin, offsets[4];
    if (!firstLine(Vec2(0, 0), origin)) return false;
    for (int i = 0; i < 4; ++i) {
        ImVec2 at;
        firstLine(corners[i], at);
        // Taken between rounded positions, so it can differ from the plain distance: a line at
        // 10.4 moved by 1.5 goes from 10 to 12, an offset of 2.
        offsets[i] = ImVec2(at.x - origin.x, at.y - origin.y);
    }
    // The fill is passed opaque and the graphic's alpha goes separately as color.a, while the
    // outline colour keeps its own alpha.
    Color full = color;
    full.a = 1;
    const ImU32 fill = ToU32(full), edge = ToU32(outline.effectColor);
    textCache_.Draw(*list_, text, *layout.face, layout.pointSize, fill, edge, offsets, color.a,
                    m.frame->pixelsPerPoint, [&](auto&& emit) {
                        // `shown` can be ignored here: world canvases were turned away above, and
                        // mapping an overlay point cannot fail.
                        ForEachPlacedLine(text, rect, m, layout, Vec2(0, 0),
                                          [&](bool, const PlacedLine& line, Vec2) { emit(line); });
                    });
    return true;
}

// Called once per pass for each active graphic, and returns at once in the pass that is not its
// own. A graphic without a root canvas counts as overlay.
void UiDrawer::DrawGraphic(const eng::Graphic& g, const eng::UiSystem& ui, const UiFrame& frame, bool worldPass) {
    const eng::UiPlacement place = eng::PlaceUiObject(g.gameObject(), frame.screen);
    const bool world = place.rootCanvas && place.rootCanvas->renderMode == eng::RenderMode::WorldSpace;
    if (world != worldPass) return;
    Mapping m{&frame, place.scale, world ? &place.rootCanvas->transform() : nullptr};
    const Color color = ControlTint(g, g.color);
    // The effects' alpha is multiplied by this one, so a fully transparent graphic has no visible
    // shadow or outline either.
    if (color.a <= 0) return;

    const auto* image = dynamic_cast<const eng::Image*>(&g);
    const auto* text = dynamic_cast<const eng::Text*>(&g);
    const eng::InputField* focused = ui.focusedField();
    // The caret belongs only to the focused field's text and shows in the first half of every
    // second: at time 3.2 it is on, at 3.7 off.
    const bool caret = text && focused && focused->textComponent == text && std::fmod(frame.time, 1.0f) < 0.5f;
    auto draw = [&](const Color& c, Vec2 offset, bool withCaret) {
        if (image) DrawImageShape(*image, place.canvasRect, m, c, offset);
        if (text) DrawText(*text, place.canvasRect, m, c, offset, withCaret);
    };
    // Effects sit behind the graphic; their distances are in canvas units, y up.
    if (const eng::Shadow* s = g.GetComponent<eng::Shadow>(); s && s->enabled())
        draw(WithAlpha(s->effectColor, color.a), s->effectDistance, false);
    if (const eng::Outline* o = g.GetComponent<eng::Outline>(); o && o->enabled()) {
        // The cached route draws outline and text together, hence the early return. It draws no
        // caret, so text with a visible caret takes the copies below; so does any graphic with an
        // image.
        if (text && !image && !caret && DrawOutlinedText(*text, place.canvasRect, m, color, *o)) return;
        Vec2 d = o->effectDistance;
        for (Vec2 offset : {Vec2(d.x, d.y), Vec2(-d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, -d.y)})
            draw(WithAlpha(o->effectColor, color.a), offset, false);
    }
    // Last, so it covers its own shadow and outline copies.
    draw(color, Vec2(0, 0), caret);
}

void UiDrawer::DrawIndicators(eng::World& world, const UiFrame& frame) {
    eng::OffScreenIndicators& markers = world.Service<eng::OffScreenIndicators>();
    markers.Refresh();  // after the camera brain has moved the camera this frame
    // Markers are worked out in pixels with y up, then converted, so arrows keep their size in
    // points at any density: the tip is 16 points ahead of the position, the base 9.6 behind it
    // and 12.8 to each side.
    const float size = 16 * frame.pixelsPerPoint;
    for (const eng::OffScreenIndicator& i : markers.indicators()) {
        // `side` is the direction turned a quarter, which spreads the arrow's base.
        Vec2 d = i.direction, side(-d.y, d.x);
        Vec2 tip = i.position + d * size, left = i.position - d * (size * 0.6f) + side * (size * 0.8f),
             right = i.position - d * (size * 0.6f) - side * (size * 0.8f);
        auto toPoints = [&](Vec2 p) {
            return ImVec2(p.x / frame.pixelsPerPoint, (frame.screen.y - p.y) / frame.pixelsPerPoint);
        };
        list_->AddTriangleFilled(toPoints(tip), toPoints(left), toPoints(right), ToU32(i.color));
        list_->AddTriangle(toPoints(tip), toPoints(left), toPoints(right), IM_COL32(0, 0, 0, 160), 1.5f);
    }
}

void UiDrawer::Draw(eng::World& world, const UiFrame& frame) {
    // Borrowed from the frame and cleared at the end, since the list belongs to the caller.
    list_ = frame.list;
    const eng::UiSystem& ui = world.Service<eng::UiSystem>();
    const std::vector<eng::Graphic*>& order = ui.drawOrder();
    // World-space canvases first: they belong to the scene, overlays sit on top of it.
    for (bool worldPass : {true, false})
        for (const eng::Graphic* g : order)
            if (g->isActiveAndEnabled()) DrawGraphic(*g, ui, frame, worldPass);
    DrawIndicators(world, frame);
    // Once per frame, after both passes have made their cache requests.
    textCache_.EndFrame();
    list_ = nullptr;
}
