#include "engine/render_service.h"

#include "platform/rendering.h"

namespace eng {

RenderService::RenderService(World& world) : world_(world) {
    meshRenderers.reserve(256);
    particleSystems.reserve(32);
    steppedParticleSystems.reserve(32);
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
    StepParticles(time.deltaTime);
}

void RenderService::StepParticles(float dt) {
    // Each system has its own state and random stream, so the order they step in is free.
    for (std::size_t i = 0; i < steppedParticleSystems.size();) {
        ParticleSystem* p = steppedParticleSystems[i];
        p->Simulate(dt);
        if (!p->idle()) {
            ++i;
            continue;
        }
        p->stepped_ = false;  // Play or Emit lists it again
        steppedParticleSystems[i] = steppedParticleSystems.back();
        steppedParticleSystems.pop_back();
    }
}

}  // namespace eng
