/*
 * Runs one frame's passes in a fixed order: build the view, fit and fill the shadow map, then draw
 * the colour passes from that same view. Fit writes the shadow matrix into view_, so it comes
 * before those passes.
 */
#include "app/renderer_scene.h"

#include "engine/render_service.h"

bool SceneRenderer::Init(std::string& error) {
    return shadowMap_.Init(error) && meshes_.Init(error) && water_.Init(error) && unlit_.Init(error);
}

void SceneRenderer::Render(eng::World& world, int width, int height) {
    eng::RenderService& scene = world.Service<eng::RenderService>();
    view_ = MakeRenderView(eng::Camera::MainIn(world), width, height, static_cast<float>(world.time().time));
    // The shadow layers bind framebuffers of their own, so the caller's target is remembered here
    // and bound again after them.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    meshes_.Prepare(scene.meshRenderers, casterMotion_);
    if (shadowMap_.Fit(view_)) {
        const eng::Mat4& sun = shadowMap_.lightViewProjection();
        if (casterMotion_.StillLayerChanged(sun)) {
            shadowMap_.BeginStillLayer();
            meshes_.DrawCasters(sun, view_.shadowTexel, true);
            casterMotion_.StillLayerDrawn(sun);
        }
        shadowMap_.BeginMovingCasters();
        meshes_.DrawCasters(sun, view_.shadowTexel, false);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }
    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    glActiveTexture(GL_TEXTURE0);

    const eng::Color& sky = view_.environment.background;
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask; with writes off, the old depth would stay.
    glDepthMask(GL_TRUE);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Opaque meshes go first, so later blended passes have their depth to test against.
    meshes_.Draw(view_);
    water_.Draw(view_);
    meshes_.DrawBlended(view_);
    unlit_.Draw(view_, scene);
    meshes_.DrawSilhouettes(view_, scene.silhouettes);
}
