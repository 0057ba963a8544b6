#pragma once
// The animation service: every enabled animator advanced once a frame, after routines.
#include <vector>

#include "platform/animation.h"
#include "platform/world.h"

namespace eng {

// Only enabled animators on active objects are advanced.
class AnimationService : public FrameService {
public:
    explicit AnimationService(World& world);
    void AfterRoutines() override;
    void OnSceneUnloaded() override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t animatorCount() const;

private:
    void Compact();

    World& world_;
    std::vector<Animator*> animators_;  // nullptr: removed, compacted after the frame's pass
    bool holes_ = false;
};

}  // namespace eng
