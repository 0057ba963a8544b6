/*
 * Builds a frame's view from the camera, or from a fixed default without one; both paths end in
 * the same matrix product.
 */
#include "app/renderer_view.h"

#include <glm/gtc/matrix_transform.hpp>

RenderView MakeRenderView(const eng::Camera* camera, int width, int height, float time) {
    RenderView v;
    // Sizes of zero or less become 1, so the aspect division stays valid.
    v.width = width > 0 ? width : 1;
    v.height = height > 0 ? height : 1;
    v.time = time;
    // Used by the default view only.
    float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    if (camera) {
        const eng::Transform& t = camera->transform();
        v.view = camera->worldToCameraMatrix();
        // The camera's own projection, so what is drawn matches WorldToScreenPoint (UI, markers).
        v.projection = camera->projectionMatrix();
        v.eye = t.position();
        v.right = t.right();
        v.up = t.up();
        v.forward = t.forward();
        v.environment = camera->environment;
    } else {
        v.eye = {0, 5, -10};
        eng::Quat rotation = eng::LookRotation(-v.eye);
        // The inverse of the eye's placement: the eye is moved to the origin first, then turned by
        // the conjugate, which for a unit quaternion is the inverse rotation.
        v.view = glm::translate(glm::mat4_cast(glm::conjugate(rotation)), -v.eye);
        v.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
        v.right = rotation * eng::Vec3(1, 0, 0);
        v.up = rotation * eng::Vec3(0, 1, 0);
        v.forward = rotation * eng::Vec3(0, 0, 1);
    }
    v.viewProjection = v.projection * v.view;
    return v;
}
