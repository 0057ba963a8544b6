#pragma once
// The sun's shadow map: a depth texture seen along the light, fitted each frame around the
// part of the ground the main camera looks at. Receivers compare against it with the
// hardware's filtered depth comparison.
#include <string>

#include "app/renderer_gl.h"
#include "app/renderer_view.h"

class ShadowMap {
public:
    static constexpr int kSize = 512;  // texels per side

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    bool Init(std::string& error);
    // Fits the light's box to the view and stores the receivers' matrix in `view`; false
    // (and no shadows in `view`) when the scene has no sun to cast them.
    bool Fit(RenderView& view);
    // Binds the map as the draw target, cleared; the caller draws the casters with
    // `lightViewProjection()` and then binds its own target again.
    void BeginCasters() const;
    const eng::Mat4& lightViewProjection() const { return lightViewProjection_; }
    GLuint texture() const { return texture_; }

private:
    GLuint fbo_ = 0, texture_ = 0;
    eng::Mat4 lightViewProjection_{1};
};

// The half extent and centre (on the water plane) of the ground the camera sees, as the
// light's box must cover it. Exposed for tests.
struct ShadowFocus {
    eng::Vec3 centre{0, 0, 0};
    float radius = 0;
};
ShadowFocus FocusOfView(const RenderView& view);
