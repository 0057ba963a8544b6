#pragma once
// A per-world service that takes part in the frame (physics, navigation, animation, or a
// game's own cross-cutting service). World::Service<S>() makes one per world on first use.

namespace eng {

class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void PhysicsStep() {}   // frame step 2
    virtual void AfterRoutines() {} // between steps 4 and 5
    virtual void AfterLateUpdate() {}
    virtual void OnSceneUnloaded() {}
};

}  // namespace eng
