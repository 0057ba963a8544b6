/*
 * Keeps a list of animators and advances them once a frame with the world's delta time. Each
 * animator remembers its slot, so Remove needs no search; it leaves a null there, and Compact
 * closes the gaps after the pass or on scene unload. Animators of one controller also share a
 * block of track poses.
 */
#include "engine/animation_service.h"

#include "engine/anim_clip_sampler.h"
#include "engine/anim_controller.h"
#include "platform/animation.h"

namespace eng {

AnimationService::AnimationService(World& world) : world_(world) { animators_.reserve(128); }

void AnimationService::Add(Animator& animator) {
    if (animator.service_ == this) return;
    animator.service_ = this;
    animator.serviceSlot_ = animators_.size();
    animators_.push_back(&animator);
}

// Does not erase, because an event may remove an animator while the pass is still walking the list
// by index.
void AnimationService::Remove(Animator& animator) {
    if (animator.service_ != this) return;
    animators_[animator.serviceSlot_] = nullptr;
    animator.service_ = nullptr;
    holes_ = true;
}

std::size_t AnimationService::animatorCount() const {
    std::size_t n = 0;
    for (const Animator* a : animators_) n += a ? 1 : 0;
    return n;
}

AnimTrackPose* AnimationService::SharedPoses(const std::shared_ptr<const AnimatorController>& controller) {
    for (const auto& kept : poses_)
        if (kept->controller == controller) return kept->poses.data();
    auto added = std::make_unique<ControllerPoses>();
    added->controller = controller;
    added->poses.resize(controller->trackCount);
    poses_.push_back(std::move(added));
    return poses_.back()->poses.data();
}

void AnimationService::AfterRoutines() {
    float dt = world_.time().deltaTime;
    // Animators enabled by an event during this pass start next frame.
    Animator::AdvanceEach(animators_, animators_.size(), dt);
    if (holes_) Compact();
}

void AnimationService::OnSceneUnloaded() {
    if (holes_) Compact();
}

// Moves animators down in order and updates each serviceSlot_ with them, or a later Remove would
// clear another's slot.
void AnimationService::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        a->serviceSlot_ = kept;
        animators_[kept++] = a;
    }
    animators_.resize(kept);
    holes_ = false;
}

}  // namespace eng
