/*
 * Moves and turns virtual cameras after their targets, and lists them with the render service
 * while enabled.
 */
#include "engine/render_service.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {

void VirtualCamera::UpdatePose() {
    Transform& t = transform();
    // Position comes first, because the look direction below is measured from it.
    if (follow) t.SetPosition(follow->position() + followOffset);
    if (lookAt) {
        Vec3 toTarget = lookAt->position() - t.position();
        // A target at the camera's own position gives no direction, so the old rotation stays.
        if (SqrMagnitude(toTarget) > 1e-10f) t.SetRotation(LookRotation(toTarget));
    }
}

void VirtualCamera::OnEnable() {
    RenderService& service = world().Service<RenderService>();
    enableOrder_ = service.nextEnableOrder++;
    service.virtualCameras.push_back(this);
}

void VirtualCamera::OnDisable() {
    RenderService& service = world().Service<RenderService>();
    std::erase(service.virtualCameras, this);
    // Brains must drop their references too, not just the service's list.
    for (CameraBrain* brain : service.brains) brain->Forget(*this);
}

void VirtualCamera::Fields(eng::Fields& f) {
    f("follow", follow);
    f("lookAt", lookAt);
    f("followOffset", followOffset);
    f("priority", priority);
    f("fieldOfView", fieldOfView);
}

}  // namespace eng
