/*
 * Draws one picture in layers into whatever framebuffer is bound: the 3D scene, either directly or
 * through a smaller target stretched over it, then the UI and the debug windows at full size. Init
 * must succeed before Draw, which uses ui_ unchecked. The ImGui frame opens after the scene and
 * closes with Render, so whatever adds to its draw lists has to run between the two.
 */
#include "app/renderer_frame.h"

#include <imgui.h>

#include "app/renderer_scale.h"

bool FrameRenderer::Init(SDL_Window* window, void* glContext, float pixelsPerPoint, eng::World& world,
                         std::string& error) {
    if (!scene_.Init(error)) return false;
    if (!imgui_.Init(window, glContext, pixelsPerPoint, error)) return false;
    // Made after imgui_.Init, as it takes that layer's fonts.
    ui_ = std::make_unique<UiDrawer>(imgui_.fonts());
    ui_->Attach(world);
    return true;
}

void FrameRenderer::Draw(eng::World& world, int width, int height, float pixelsPerPoint, float dt,
                         const std::function<void()>& debug) {
    if (renderScale_ < 1.0f) {
        RenderScaledScene(world, width, height);
    } else {
        scene_.Render(world, width, height);
    }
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

void FrameRenderer::RenderScaledScene(eng::World& world, int width, int height) {
    GLint target = 0;
    // Making or binding the smaller target changes the framebuffer binding, so the caller's is
    // kept for the blit and the way out.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const int sceneWidth = ScaledSide(width, renderScale_), sceneHeight = ScaledSide(height, renderScale_);
    if (!sceneTarget_ || sceneTarget_->width() != sceneWidth || sceneTarget_->height() != sceneHeight) {
        std::string error;
        auto made = std::make_unique<OffscreenTarget>();
        if (!made->Create(sceneWidth, sceneHeight, error)) {
            // No smaller target: draw at full size rather than nothing.
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            // The scale stays at 1, so later frames take the direct path until SetRenderScale is
            // called again.
            renderScale_ = 1.0f;
            scene_.Render(world, width, height);
            return;
        }
        sceneTarget_ = std::move(made);
    }
    sceneTarget_->Bind();
    scene_.Render(world, sceneWidth, sceneHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The blit needed separate read and draw bindings; both return to the caller's target, and the
    // viewport goes back from the scaled size.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
}
