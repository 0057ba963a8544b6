#include "app/renderer_shadow_map.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kMinRadius = 8;    // a camera looking at the horizon still shadows its near ground
constexpr float kMaxRadius = 60;   // beyond this texels grow too coarse to read; far ground is fogged anyway
constexpr float kDepthReach = 80;  // casters this far toward the sun from the focus still count

// Where a ray through the screen point (x, y in -1..1) meets the water plane, no farther than
// `reach` from the eye.
eng::Vec3 GroundPoint(const RenderView& view, const eng::Mat4& inverse, float x, float y, float reach) {
    eng::Vec4 far = inverse * eng::Vec4(x, y, 1, 1);
    eng::Vec3 direction = glm::normalize(eng::Vec3(far) / far.w - view.eye);
    float drop = view.eye.y - view.environment.waterLevel;
    float distance = reach;
    if (direction.y < -1e-4f && drop > 0) distance = std::min(reach, drop / -direction.y);
    return view.eye + direction * distance;
}

}  // namespace

ShadowFocus FocusOfView(const RenderView& view) {
    const eng::Mat4 inverse = glm::inverse(view.viewProjection);
    const float reach = std::max(view.environment.fogEnd, 1.0f);
    eng::Vec3 low(1e9f), high(-1e9f);
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            eng::Vec3 p = GroundPoint(view, inverse, x, y, reach);
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    ShadowFocus focus;
    focus.centre = GroundPoint(view, inverse, 0, 0, reach);
    // Weighted toward the near ground, where shadows are large on screen.
    focus.centre = (focus.centre + (low + high) * 0.5f) * 0.5f;
    focus.centre.y = view.environment.waterLevel;
    float radius = 0;
    for (float x : {low.x, high.x})
        for (float z : {low.z, high.z}) radius = std::max(radius, glm::length(eng::Vec2(x - focus.centre.x, z - focus.centre.z)));
    focus.radius = std::clamp(radius, kMinRadius, kMaxRadius);
    return focus;
}

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::Init(std::string& error) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering with comparison: each lookup blends four depth tests.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

bool ShadowMap::Fit(RenderView& view) {
    const eng::Environment& e = view.environment;
    view.shadows = false;
    if (eng::SqrMagnitude(e.lightDirection) <= 0 || e.lightColor.r + e.lightColor.g + e.lightColor.b <= 0) return false;
    const eng::Vec3 toSun = -glm::normalize(e.lightDirection);
    if (toSun.y <= 0.05f) return false;  // a sun on the horizon casts shadows longer than the map

    const ShadowFocus focus = FocusOfView(view);
    const eng::Vec3 up = std::abs(toSun.y) > 0.99f ? eng::Vec3(0, 0, 1) : eng::Vec3(0, 1, 0);
    eng::Mat4 lightView = glm::lookAtLH(focus.centre + toSun * kDepthReach, focus.centre, up);
    // Move in whole texels so the shadows' edges do not crawl as the camera follows the avatar.
    const float texel = 2 * focus.radius / kSize;
    eng::Vec4 origin = lightView * eng::Vec4(0, 0, 0, 1);
    eng::Vec2 snapped(std::round(origin.x / texel) * texel, std::round(origin.y / texel) * texel);
    lightView = glm::translate(eng::Mat4(1), eng::Vec3(snapped.x - origin.x, snapped.y - origin.y, 0)) * lightView;
    const eng::Mat4 projection =
        glm::orthoLH_NO(-focus.radius, focus.radius, -focus.radius, focus.radius, 0.1f, kDepthReach * 2);
    lightViewProjection_ = projection * lightView;
    // From clip space (-1..1) to texture coordinates and depth (0..1).
    const eng::Mat4 bias = glm::translate(eng::Mat4(1), eng::Vec3(0.5f)) * glm::scale(eng::Mat4(1), eng::Vec3(0.5f));
    view.shadowMatrix = bias * lightViewProjection_;
    view.shadowTexel = texel;
    view.shadows = true;
    return true;
}

void ShadowMap::BeginCasters() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}
