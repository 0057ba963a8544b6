#pragma once
// The animation service: every enabled animator advanced once a frame, after routines.
#include <memory>
#include <vector>

#include "engine/anim_clip_sampler.h"
#include "engine/world_core.h"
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
    // Read by each animator in the pass: an event of one may re-parent or destroy objects.
    std::uint64_t hierarchyVersion() const { return world_.core().hierarchyVersion(); }
    // The last pose of each of the controller's tracks (by track index over all its clips),
    // shared by this world's animators of that controller. Stays put for the world's life.
    AnimTrackPose* SharedPoses(const std::shared_ptr<const AnimatorController>& controller);

private:
    struct ControllerPoses {
        std::shared_ptr<const AnimatorController> controller;  // held, so its address is not reused
        std::vector<AnimTrackPose> poses;
    };
    void Compact();

    World& world_;
    std::vector<Animator*> animators_;  // nullptr: removed, compacted after the frame's pass
    bool holes_ = false;
    std::vector<std::unique_ptr<ControllerPoses>> poses_;  // one a controller, in load order
};

}  // namespace eng
