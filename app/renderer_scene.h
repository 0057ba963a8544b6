#pragma once
// Draws the world's 3D content through the main camera into the bound framebuffer.
#include <string>

#include "app/renderer_meshes.h"
#include "app/renderer_shadow_map.h"
#include "app/renderer_unlit.h"
#include "app/renderer_water.h"
#include "platform/world.h"

class SceneRenderer {
public:
    bool Init(std::string& error);
    // Draws the sun's shadow map, then clears the bound framebuffer to the camera's background
    // and draws meshes, the sea, lines and particles into it.
    void Render(eng::World& world, int width, int height);
    const RenderView& lastView() const { return view_; }
    int drawCalls() const { return meshes_.drawCalls(); }

private:
    ShadowMap shadowMap_;
    MeshPass meshes_;
    CasterMotion casterMotion_;
    WaterPass water_;
    UnlitPass unlit_;
    RenderView view_;
};
