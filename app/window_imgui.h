#pragma once
// Dear ImGui for the window (SDL input + OpenGL drawing) or for an offscreen frame (drawing only).
#include <string>

#include "app/ui_draw_fonts.h"

struct SDL_Window;
union SDL_Event;

class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;
    ~ImGuiLayer() { Shutdown(); }

    // `window` null: offscreen, the display size comes with each frame.
    bool Init(SDL_Window* window, void* glContext, float pixelsPerPoint, std::string& error);
    void Shutdown();
    void ProcessEvent(const SDL_Event& event);
    void NewFrame(float dt, float widthPoints, float heightPoints, float pixelsPerPoint);
    void Render();
    bool wantsMouse() const;
    bool wantsKeyboard() const;
    const UiFonts& fonts() const { return fonts_; }

private:
    UiFonts fonts_;
    SDL_Window* window_ = nullptr;
    bool started_ = false;
};
