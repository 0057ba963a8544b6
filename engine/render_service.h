#pragma once
// The rendering service: the enabled rendering components, for the renderer and the brains.
#include <cstdint>
#include <vector>

#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {

// Every rendering component that is enabled on an active object, kept by the world so the
// renderer and the brain never search the scene. Runs brains and particles after LateUpdate.
class RenderService : public FrameService {
public:
    explicit RenderService(World& world);
    void AfterLateUpdate() override;

    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Silhouette*> silhouettes;
    std::vector<ParticleSystem*> particleSystems;
    // The enabled systems that play or still show particles, in no particular order: only
    // these are stepped (a headless frame has dozens of idle ones).
    std::vector<ParticleSystem*> steppedParticleSystems;
    std::vector<LineRenderer*> lineRenderers;
    std::vector<Camera*> cameras;
    std::vector<VirtualCamera*> virtualCameras;
    std::vector<CameraBrain*> brains;
    std::uint64_t nextEnableOrder = 1;

private:
    void StepParticles(float dt);

    World& world_;
};

}  // namespace eng
