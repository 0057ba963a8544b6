#include "app/renderer_light.h"

const char* const kLightGlsl = R"(
precision highp float;
uniform vec3 uLightDir;    // toward the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;         // start, end
uniform vec3 uEye;
vec3 Lit(vec3 color, vec3 n) {
    return color * (uAmbient + uLightColor * max(dot(n, uLightDir), 0.0));
}
vec3 Fogged(vec3 color, vec3 world) {
    float fog = clamp((length(world - uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(color, uFogColor, fog);
}
)";

void LightUniforms::Find(const GlProgram& program) {
    lightDir_ = program.Uniform("uLightDir");
    lightColor_ = program.Uniform("uLightColor");
    ambient_ = program.Uniform("uAmbient");
    fogColor_ = program.Uniform("uFogColor");
    fog_ = program.Uniform("uFog");
    eye_ = program.Uniform("uEye");
}

void LightUniforms::Set(const RenderView& view) const {
    const eng::Environment& e = view.environment;
    const float exposure = e.Exposure();
    eng::Vec3 toLight = eng::SqrMagnitude(e.lightDirection) > 0 ? -glm::normalize(e.lightDirection) : eng::Vec3(0, 1, 0);
    SetUniform(lightDir_, toLight);
    SetUniform(lightColor_, eng::Vec3(e.lightColor.r, e.lightColor.g, e.lightColor.b) * exposure);
    SetUniform(ambient_, eng::Vec3(e.ambientColor.r, e.ambientColor.g, e.ambientColor.b) * exposure);
    SetUniform(fogColor_, eng::Vec3(e.fogColor.r, e.fogColor.g, e.fogColor.b));
    SetUniform(fog_, eng::Vec2(e.fogStart, e.fogEnd));
    SetUniform(eye_, view.eye);
}
