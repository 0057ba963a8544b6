#include "app/renderer_scene.h"

#include "engine/render_service.h"

bool SceneRenderer::Init(std::string& error) {
    return meshes_.Init(error) && water_.Init(error) && unlit_.Init(error);
}

void SceneRenderer::Render(eng::World& world, int width, int height) {
    eng::RenderService& scene = world.Service<eng::RenderService>();
    view_ = MakeRenderView(eng::Camera::MainIn(world), width, height, static_cast<float>(world.time().time));
    const eng::Color& sky = view_.environment.background;
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    meshes_.Draw(view_, scene.meshRenderers);
    water_.Draw(view_);
    unlit_.Draw(view_, scene);
}
