#include "app/renderer_shadow_map.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kMinRadius = 8;    // a camera looking at the horizon still shadows its near ground
constexpr float kMaxRadius = 60;   // beyond this texels grow too coarse to read; far ground is fogged anyway
constexpr float kDepthReach = 80;  // casters this far toward the sun from the focus still count
// The box keeps its place and size while the view moves a little, so the still casters'
// layer can be reused: the radius goes up in steps, the centre in steps of an eighth of
// the box (a whole number of texels, so edges do not crawl either), with a margin that
// keeps the view covered wherever the snapped centre lands.
constexpr float kRadiusStep = 4;
constexpr int kCentreStepTexels = ShadowMap::kSize / 16;
constexpr float kMargin = 1.125f;
constexpr float kDepthStep = 8;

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
    for (Layer* layer : {&frame_, &still_}) {
        if (layer->fbo) glDeleteFramebuffers(1, &layer->fbo);
        if (layer->texture) glDeleteTextures(1, &layer->texture);
    }
}

bool ShadowMap::MakeLayer(Layer& layer, std::string& error) {
    glGenTextures(1, &layer.texture);
    glBindTexture(GL_TEXTURE_2D, layer.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering with comparison: each lookup blends four depth tests.
    SetTextureSampling(GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &layer.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, layer.texture, 0);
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

bool ShadowMap::Init(std::string& error) { return MakeLayer(frame_, error) && MakeLayer(still_, error); }

bool ShadowMap::Fit(RenderView& view) {
    const eng::Environment& e = view.environment;
    view.shadows = false;
    if (eng::SqrMagnitude(e.lightDirection) <= 0 || e.lightColor.r + e.lightColor.g + e.lightColor.b <= 0) return false;
    const eng::Vec3 toSun = -glm::normalize(e.lightDirection);
    if (toSun.y <= 0.05f) return false;  // a sun on the horizon casts shadows longer than the map

    const ShadowFocus focus = FocusOfView(view);
    const float radius = std::ceil(focus.radius / kRadiusStep) * kRadiusStep * kMargin;
    const float texel = 2 * radius / kSize;
    const float step = texel * kCentreStepTexels;
    // The light looks along a fixed line through the world origin; the box slides across it.
    const eng::Vec3 up = std::abs(toSun.y) > 0.99f ? eng::Vec3(0, 0, 1) : eng::Vec3(0, 1, 0);
    const eng::Mat4 lightAxes = glm::lookAtLH(toSun * kDepthReach, eng::Vec3(0), up);
    const eng::Vec4 seen = lightAxes * eng::Vec4(focus.centre, 1);
    const eng::Vec2 snapped(std::round(seen.x / step) * step, std::round(seen.y / step) * step);
    // Depth reaches kDepthReach to either side of the focus, in steps too.
    const eng::Mat4 lightView = glm::translate(eng::Mat4(1), eng::Vec3(-snapped.x, -snapped.y, 0)) * lightAxes;
    const float depth = std::round(seen.z / kDepthStep) * kDepthStep;
    const float near = depth - kDepthReach - kDepthStep, far = depth + kDepthReach + kDepthStep;
    const eng::Mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, near, far);
    lightViewProjection_ = projection * lightView;
    // From clip space (-1..1) to texture coordinates and depth (0..1).
    const eng::Mat4 bias = glm::translate(eng::Mat4(1), eng::Vec3(0.5f)) * glm::scale(eng::Mat4(1), eng::Vec3(0.5f));
    view.shadowMatrix = bias * lightViewProjection_;
    view.shadowTexel = texel;
    view.shadows = true;
    return true;
}

void ShadowMap::BeginStillLayer() const {
    glBindFramebuffer(GL_FRAMEBUFFER, still_.fbo);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::BeginMovingCasters() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
    glBlitFramebuffer(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
}
