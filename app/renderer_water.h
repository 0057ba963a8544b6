#pragma once
// The sea: a grid around the camera at the environment's water level, moved by a few sine
// waves in the vertex shader, lit per grid corner and faceted by flat shading; only the
// grid's blocks in view are drawn. A see-through sea has a flat dark bottom under it.
#include <string>

#include "app/renderer_gl.h"
#include "app/renderer_light.h"
#include "app/renderer_view.h"

class WaterPass {
public:
    WaterPass() = default;
    WaterPass(const WaterPass&) = delete;
    WaterPass& operator=(const WaterPass&) = delete;
    ~WaterPass();

    bool Init(std::string& error);
    void Draw(const RenderView& view);

private:
    // The wave grid's blocks that reach into the view.
    void DrawSurfaceInView(const RenderView& view, eng::Vec2 center, float radius);
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei indexCount_ = 0;
    GLint uViewProj_ = -1, uCenter_ = -1, uRadius_ = -1, uTime_ = -1, uLevel_ = -1, uColor_ = -1, uDepths_ = -1;
    LightUniforms light_;
};
