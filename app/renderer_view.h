#pragma once
// What one frame is seen through: the main camera's matrices and the scene's environment.
#include "platform/math.h"
#include "platform/rendering.h"

struct RenderView {
    eng::Mat4 view{1}, projection{1}, viewProjection{1};
    eng::Vec3 eye{0, 0, 0};
    eng::Vec3 right{1, 0, 0}, up{0, 1, 0};  // camera axes in world space, for billboards
    eng::Vec3 forward{0, 0, 1};
    eng::Environment environment;
    float time = 0;  // seconds, for the waves
    int width = 1, height = 1;  // pixels
    // The sun's shadow map, when it was drawn this frame: world to map texture coordinates
    // and depth, and the world size of one map texel.
    bool shadows = false;
    eng::Mat4 shadowMatrix{1};
    float shadowTexel = 0;
};

// The main camera's view, or a default one looking at the origin when there is no camera.
RenderView MakeRenderView(const eng::Camera* camera, int width, int height, float time);
