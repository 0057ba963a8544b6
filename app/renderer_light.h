#pragma once
// The sun, the ambient light, the sun's shadow map and the fog, as every program that draws
// the world sees them: one GLSL block for both shader stages and one set of uniform lookups.
#include "app/renderer_gl.h"
#include "app/renderer_view.h"

// Declares the uniforms and
//   vec3 Ambient(vec3 color), vec3 Sun(vec3 color, vec3 normal): the two parts of the light;
//   vec4 ShadowCoord(vec3 world, vec3 normal): where a point falls in the shadow map (vertex);
//   float Sunlit(vec4 shadowCoord): 1 in the sun, 0 in full shadow, soft between (fragment);
//   float FogDepth(vec3 world) (vertex), vec3 Fogged(vec3 color, float fogDepth) (fragment).
// Put in front of both bodies.
extern const char* const kLightGlsl;

// The texture unit the shadow map is bound to while the world is drawn.
constexpr int kShadowTextureUnit = 1;

class LightUniforms {
public:
    void Find(const GlProgram& program);
    // Light scaled by the environment's exposure, so an upward face keeps its colour.
    void Set(const RenderView& view) const;

private:
    GLint lightDir_ = -1, lightColor_ = -1, ambient_ = -1, fogColor_ = -1, fog_ = -1, eye_ = -1, forward_ = -1;
    GLint shadowOn_ = -1, shadowMatrix_ = -1, shadowMap_ = -1, shadowOffset_ = -1, shadowTexel_ = -1;
};
