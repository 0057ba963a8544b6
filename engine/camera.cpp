/*
 * Converts between world space and screen pixels, and chooses which camera counts as the main one.
 * Enabled cameras sit in a list held by the world's RenderService, and the main-camera lookup
 * searches that list. The view and projection matrices are rebuilt from the transform and the
 * fields on each call, so a change to either shows at once.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render_service.h"
#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {
namespace {
float TanHalfFov(float fieldOfView) { return std::tan(glm::radians(fieldOfView) * 0.5f); }
// At least 1, so a window reported as zero-sized divides neither the aspect ratio nor the pixel
// conversions by zero.
float ScreenWidth() { return static_cast<float>(std::max(1, Input::screenWidth())); }
float ScreenHeight() { return static_cast<float>(std::max(1, Input::screenHeight())); }
}  // namespace

void Environment::Fields(eng::Fields& f) {
    f("background", background);
    f("lightDirection", lightDirection);
    f("lightColor", lightColor);
    f("ambientColor", ambientColor);
    f("fogColor", fogColor);
    f("fogStart", fogStart);
    f("fogEnd", fogEnd);
    f("water", water);
    f("waterLevel", waterLevel);
    f("waterColor", waterColor);
}

// Scales down light that would exceed 1 on an upward-facing surface. With ambient 0.5 and a light
// of 1.5 shining straight down, the brightest channel is 2, so the result is 0.5; dimmer scenes
// keep 1. A zero light direction counts as light from directly overhead.
float Environment::Exposure() const {
    Vec3 toLight = SqrMagnitude(lightDirection) > 0 ? -glm::normalize(lightDirection) : Vec3(0, 1, 0);
    float up = std::max(toLight.y, 0.0f);
    float brightest = std::max({ambientColor.r + lightColor.r * up, ambientColor.g + lightColor.g * up,
                                ambientColor.b + lightColor.b * up});
    return brightest > 1 ? 1 / brightest : 1;
}

Camera* Camera::main() { return World::exists() ? MainIn(World::current()) : nullptr; }

// The first enabled camera tagged MainCamera wins; without one, the camera enabled earliest stands
// in. Null only when no camera is enabled.
Camera* Camera::MainIn(World& world) {
    const std::vector<Camera*>& cameras = world.Service<RenderService>().cameras;
    for (Camera* c : cameras)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    return ScreenWidth() / ScreenHeight();
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The conjugate inverts a unit quaternion. The translation is applied to a point first, then
    // this rotation; the object's scale plays no part.
    Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    return glm::translate(inverseRotation, -t.position());
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

// x and y are in pixels, while z is the depth in front of the camera in world units, negative
// behind it. ScreenToWorldPoint expects that same depth back.
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix() * view;
    float w = std::fabs(clip.w) < 1e-8f ? 1e-8f : clip.w;
    float x = (clip.x / w * 0.5f + 0.5f) * ScreenWidth();
    float y = (clip.y / w * 0.5f + 0.5f) * ScreenHeight();
    return {x, y, view.z};
}

// Camera-space point at depth z under the pixel.
static Vec3 ViewPointUnderPixel(const Camera& c, float px, float py, float z) {
    float ndcX = px / ScreenWidth() * 2 - 1;
    float ndcY = py / ScreenHeight() * 2 - 1;
    float tanHalf = TanHalfFov(c.fieldOfView);
    return {ndcX * tanHalf * c.aspect() * z, ndcY * tanHalf * z, z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Vec3 view = ViewPointUnderPixel(*this, screen.x, screen.y, screen.z);
    return transform().position() + transform().rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    // The ray starts on the near plane, not at the camera. nearClipPlane must be above 0, since at
    // 0 this vector has no length to normalise.
    Vec3 view = ViewPointUnderPixel(*this, screen.x, screen.y, nearClipPlane);
    Quat rotation = transform().rotation();
    return {transform().position() + rotation * view, glm::normalize(rotation * view)};
}

void Camera::OnEnable() { world().Service<RenderService>().cameras.push_back(this); }

void Camera::OnDisable() { std::erase(world().Service<RenderService>().cameras, this); }

void Camera::Fields(eng::Fields& f) {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("depthTextureMode", depthTextureMode);
    f("environment", environment);
}

}  // namespace eng
