/*
 * Holds the GLSL that both stages of a lit program share, and fills its uniforms from a
 * RenderView. Find looks up the locations once the program is built; Set writes to the program in
 * use, so Use comes first. Names are matched as strings: one changed in the GLSL but not in Find
 * gives -1, and GL then skips it without an error.
 */
#include "app/renderer_light.h"

#include "app/renderer_shadow_map.h"

// Sunlit gives 1 outside the map, so ground beyond the sun's box stays lit. With fog from 20 to
// 60, a point 30 ahead of the eye gets (30 - 20) / 40 = 0.25; the 0.001 floor avoids dividing by
// zero when start and end are equal.
const char* const kLightGlsl = R"(
precision highp float;
uniform vec3 uLightDir;    // toward the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;         // start, end
uniform vec3 uEye;
uniform vec3 uForward;     // the camera's view direction
uniform bool uShadowOn;
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOffset;  // world distance along the normal, against self-shadowing stripes
uniform float uShadowTexel;   // one map texel in texture coordinates
vec3 Ambient(vec3 color) {
    return color * uAmbient;
}
vec3 Sun(vec3 color, vec3 n) {
    return color * uLightColor * max(dot(n, uLightDir), 0.0);
}
vec4 ShadowCoord(vec3 world, vec3 n) {
    return uShadowMatrix * vec4(world + n * uShadowOffset, 1.0);
}
float Sunlit(vec4 c) {
    if (!uShadowOn || c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // One filtered lookup blends four depth tests: an edge a texel wide, soft at this map's size.
    return texture(uShadowMap, c.xyz);
}
// Fog grows with the depth in front of the camera, which varies linearly across a face, so
// corners can compute it and the rasteriser interpolates it exactly.
float FogDepth(vec3 world) {
    return (dot(world - uEye, uForward) - uFog.x) / max(uFog.y - uFog.x, 0.001);
}
vec3 Fogged(vec3 color, float fogDepth) {
    return mix(color, uFogColor, clamp(fogDepth, 0.0, 1.0));
}
)";

namespace {
// Counted in texels, so the offset grows with the area one texel covers: 0.04 world units per
// texel give 0.06.
constexpr float kShadowOffsetTexels = 1.5f;
}

void LightUniforms::Find(const GlProgram& program) {
    lightDir_ = program.Uniform("uLightDir");
    lightColor_ = program.Uniform("uLightColor");
    ambient_ = program.Uniform("uAmbient");
    fogColor_ = program.Uniform("uFogColor");
    fog_ = program.Uniform("uFog");
    eye_ = program.Uniform("uEye");
    forward_ = program.Uniform("uForward");
    shadowOn_ = program.Uniform("uShadowOn");
    shadowMatrix_ = program.Uniform("uShadowMatrix");
    shadowMap_ = program.Uniform("uShadowMap");
    shadowOffset_ = program.Uniform("uShadowOffset");
    shadowTexel_ = program.Uniform("uShadowTexel");
}

void LightUniforms::Set(const RenderView& view) const {
    const eng::Environment& e = view.environment;
    const float exposure = e.Exposure();
    // The environment stores the way the light travels and the shader wants the way back to it, so
    // (0, -2, 0) becomes (0, 1, 0). A zero direction cannot be normalised and falls back to
    // straight up.
    eng::Vec3 toLight = eng::SqrMagnitude(e.lightDirection) > 0 ? -glm::normalize(e.lightDirection) : eng::Vec3(0, 1, 0);
    SetUniform(lightDir_, toLight);
    SetUniform(lightColor_, eng::Vec3(e.lightColor.r, e.lightColor.g, e.lightColor.b) * exposure);
    SetUniform(ambient_, eng::Vec3(e.ambientColor.r, e.ambientColor.g, e.ambientColor.b) * exposure);
    SetUniform(fogColor_, eng::Vec3(e.fogColor.r, e.fogColor.g, e.fogColor.b));
    SetUniform(fog_, eng::Vec2(e.fogStart, e.fogEnd));
    SetUniform(eye_, view.eye);
    SetUniform(forward_, view.forward);
    SetUniform(shadowOn_, view.shadows ? 1 : 0);
    SetUniform(shadowMatrix_, view.shadowMatrix);
    // A sampler takes the texture unit's number, not the texture's name.
    SetUniform(shadowMap_, kShadowTextureUnit);
    SetUniform(shadowOffset_, view.shadowTexel * kShadowOffsetTexels);
    SetUniform(shadowTexel_, 1.0f / static_cast<float>(ShadowMap::kSize));
}
