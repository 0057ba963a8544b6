#include "app/renderer_frame.h"

#include <imgui.h>

bool FrameRenderer::Init(SDL_Window* window, void* glContext, float pixelsPerPoint, eng::World& world,
                         std::string& error) {
    if (!scene_.Init(error)) return false;
    if (!imgui_.Init(window, glContext, pixelsPerPoint, error)) return false;
    ui_ = std::make_unique<UiDrawer>(imgui_.fonts());
    ui_->Attach(world);
    return true;
}

void FrameRenderer::Draw(eng::World& world, int width, int height, float pixelsPerPoint, float dt,
                         const std::function<void()>& debug) {
    scene_.Render(world, width, height);
    imgui_.NewFrame(dt, static_cast<float>(width) / pixelsPerPoint, static_cast<float>(height) / pixelsPerPoint,
                    pixelsPerPoint);
    UiFrame frame;
    frame.list = ImGui::GetBackgroundDrawList();
    frame.screen = eng::Vec2(static_cast<float>(width), static_cast<float>(height));
    frame.pixelsPerPoint = pixelsPerPoint;
    frame.camera = eng::Camera::MainIn(world);
    frame.time = static_cast<float>(world.time().unscaledTime);
    ui_->Draw(world, frame);
    if (debug) debug();
    imgui_.Render();
}
