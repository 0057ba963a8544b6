#pragma once
// Draws the world's canvases (screen overlay and world space) and the off-screen markers'
// arrows into an ImGui draw list, over the 3D picture.
#include "app/ui_draw_fonts.h"
#include "app/ui_draw_text_cache.h"
#include "engine/ui_system.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "platform/world.h"

struct ImDrawList;

struct UiFrame {
    ImDrawList* list = nullptr;
    eng::Vec2 screen{1, 1};     // pixels, the size Input and the UI lay out with
    float pixelsPerPoint = 1;   // framebuffer pixels per ImGui point
    const eng::Camera* camera = nullptr;
    float time = 0;             // for the caret's blink
};

class UiDrawer {
public:
    // After ImGui's context and renderer backend exist.
    explicit UiDrawer(const UiFonts& fonts) : fonts_(fonts) {}
    // Gives the off-screen markers the main camera's projection.
    void Attach(eng::World& world);
    void Draw(eng::World& world, const UiFrame& frame);

private:
    // Canvas units to ImGui points, for one graphic's root canvas.
    struct Mapping {
        const UiFrame* frame = nullptr;
        float scale = 1;
        const eng::Transform* worldCanvas = nullptr;  // set for world-space canvases
        bool Map(eng::Vec2 canvasPoint, float& x, float& y) const;
        // Pixels per canvas unit around a point (world-space text size), 0 when not visible.
        float PixelsPerUnitAt(eng::Vec2 canvasPoint) const;
    };
    void DrawGraphic(const eng::Graphic& g, const eng::UiSystem& ui, const UiFrame& frame, bool worldPass);
    void DrawImageShape(const eng::Image& image, const eng::UiRect& rect, const Mapping& m, const eng::Color& color,
                        eng::Vec2 offset);
    // A text's face, size and block placement; false when it has no size on screen.
    struct TextLayout {
        const ImFont* face = nullptr;
        float units = 0, pointSize = 0, pointsPerUnit = 0, wrap = 0, top = 0;
        int column = 0;
    };
    bool LayOut(const eng::Text& text, const eng::UiRect& rect, const Mapping& m, TextLayout& layout) const;
    // emit(shown, line, end of the line in canvas units) for each line, moved by `offset`.
    template <class Emit>
    void ForEachPlacedLine(const eng::Text& text, const eng::UiRect& rect, const Mapping& m, const TextLayout& layout,
                           eng::Vec2 offset, Emit&& emit) const;
    void DrawText(const eng::Text& text, const eng::UiRect& rect, const Mapping& m, const eng::Color& color,
                  eng::Vec2 offset, bool caret);
    // The text with its outline from the cache; false when it must be drawn copy by copy.
    bool DrawOutlinedText(const eng::Text& text, const eng::UiRect& rect, const Mapping& m, const eng::Color& color,
                          const eng::Outline& outline);
    void FillFan(const Mapping& m, const eng::Vec2* points, int count, const eng::Color& color);
    void DrawIndicators(eng::World& world, const UiFrame& frame);

    const UiFonts& fonts_;
    OutlinedTextCache textCache_;
    ImDrawList* list_ = nullptr;
};

// A graphic's colour as the controls show it: a held button darker, a disabled one faded.
eng::Color ControlTint(const eng::Graphic& g, eng::Color color);
