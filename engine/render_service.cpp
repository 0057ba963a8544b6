#include "engine/render_service.h"

#include "platform/rendering.h"

namespace eng {

RenderService::RenderService(World& world) : world_(world) {
    meshRenderers.reserve(256);
    particleSystems.reserve(32);
    lineRenderers.reserve(16);
    cameras.reserve(4);
    virtualCameras.reserve(16);
    brains.reserve(2);
}

void RenderService::AfterLateUpdate() {
    const TimeState& time = world_.time();
    // Virtual cameras first, so the brain blends toward this frame's poses.
    for (std::size_t i = 0; i < virtualCameras.size(); ++i) virtualCameras[i]->UpdatePose();
    for (std::size_t i = 0; i < brains.size(); ++i)
        brains[i]->Tick(brains[i]->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    for (std::size_t i = 0; i < particleSystems.size(); ++i) particleSystems[i]->Simulate(time.deltaTime);
}

}  // namespace eng
