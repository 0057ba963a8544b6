#pragma once
// The sun's shadow map: a depth texture seen along the light, fitted around the part of the
// ground the main camera looks at. Receivers compare against it with the hardware's
// filtered depth comparison. Casters that keep still are drawn into a layer of their own,
// again only when they or the box change; each frame starts from a copy of that layer and
// adds the moving casters.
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
    // Binds the still casters' layer as the draw target, cleared; the caller draws them
    // with `lightViewProjection()`.
    void BeginStillLayer() const;
    // Binds the map receivers read, holding a copy of the still layer; the caller adds the
    // moving casters, then binds its own target again.
    void BeginMovingCasters() const;
    const eng::Mat4& lightViewProjection() const { return lightViewProjection_; }
    GLuint texture() const { return frame_.texture; }

private:
    struct Layer {
        GLuint fbo = 0, texture = 0;
    };
    static bool MakeLayer(Layer& layer, std::string& error);
    Layer frame_, still_;
    eng::Mat4 lightViewProjection_{1};
};

// The half extent and centre (on the water plane) of the ground the camera sees, as the
// light's box must cover it. Exposed for tests.
struct ShadowFocus {
    eng::Vec3 centre{0, 0, 0};
    float radius = 0;
};
ShadowFocus FocusOfView(const RenderView& view);
