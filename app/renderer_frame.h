#pragma once
// One whole picture: the 3D scene, then the canvases and markers, then any debug windows.
#include <functional>
#include <memory>
#include <string>

#include "app/renderer_offscreen.h"
#include "app/renderer_scene.h"
#include "app/ui_draw.h"
#include "app/window_imgui.h"

struct SDL_Window;

class FrameRenderer {
public:
    // `window` null: offscreen (no SDL input for ImGui).
    bool Init(SDL_Window* window, void* glContext, float pixelsPerPoint, eng::World& world, std::string& error);
    // Into the bound framebuffer, `width` x `height` pixels. `debug` adds ImGui windows.
    void Draw(eng::World& world, int width, int height, float pixelsPerPoint, float dt,
              const std::function<void()>& debug);
    // Share of the target's pixels the 3D scene is drawn at (see renderer_scale.h); the
    // canvases and debug windows always get the full size.
    void SetRenderScale(float scale) { renderScale_ = scale; }
    float renderScale() const { return renderScale_; }
    ImGuiLayer& imgui() { return imgui_; }
    const SceneRenderer& scene() const { return scene_; }

private:
    void RenderScaledScene(eng::World& world, int width, int height);

    SceneRenderer scene_;
    float renderScale_ = 1.0f;
    std::unique_ptr<OffscreenTarget> sceneTarget_;  // made again when the window's size changes
    ImGuiLayer imgui_;
    std::unique_ptr<UiDrawer> ui_;
};
