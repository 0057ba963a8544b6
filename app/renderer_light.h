#pragma once
// The sun, the ambient light and the fog, as every program that draws the world sees them:
// one GLSL block for the fragment shaders and one set of uniform lookups.
#include "app/renderer_gl.h"
#include "app/renderer_view.h"

// Declares the uniforms and `vec3 Lit(vec3 color, vec3 normal)` and
// `vec3 Fogged(vec3 color, vec3 world)`; put in front of a fragment body.
extern const char* const kLightGlsl;

class LightUniforms {
public:
    void Find(const GlProgram& program);
    // Light scaled by the environment's exposure, so an upward face keeps its colour.
    void Set(const RenderView& view) const;

private:
    GLint lightDir_ = -1, lightColor_ = -1, ambient_ = -1, fogColor_ = -1, fog_ = -1, eye_ = -1;
};
