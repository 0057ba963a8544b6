/*
 * Moves its object to follow the virtual camera with the highest priority, easing over from the
 * old pose when that choice changes. Each Tick chooses again, starts a blend if the winner differs
 * from the live camera, then writes position, rotation and optionally field of view.
 */
#include "engine/render_service.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {

// Smoothstep: the slope is zero at both ends, and t = 0.25 gives 0.15625.
float EaseInOut(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

VirtualCamera* CameraBrain::BestCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : world().Service<RenderService>().virtualCameras) {
        // On equal priority the higher enable order wins, whatever the list order.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->enableOrder() > best->enableOrder()))
            best = v;
    }
    return best;
}

void CameraBrain::StartBlend(VirtualCamera* next) {
    live_ = next;
    if (!next) return;
    // The first camera ever followed is taken at once, as there is no earlier shot to blend from.
    if (!followedOnce_ || defaultBlendTime <= 0) {
        followedOnce_ = true;
        blendTime_ = 0;
        blendElapsed_ = 0;
        return;
    }
    // Blend from wherever the camera is now, even from the middle of another blend.
    blendFromPosition_ = transform().position();
    blendFromRotation_ = transform().rotation();
    const Camera* camera = GetComponent<Camera>();
    blendFromFov_ = camera ? camera->fieldOfView : next->fieldOfView;
    blendTime_ = defaultBlendTime;
    blendElapsed_ = 0;
}

void CameraBrain::Tick(float dt) {
    VirtualCamera* best = BestCamera();
    if (best != live_) StartBlend(best);
    if (!live_) return;

    const Transform& target = live_->transform();
    Vec3 position = target.position();
    Quat rotation = target.rotation();
    float fov = live_->fieldOfView;
    // The target is read afresh each tick, so a blend homes in on a moving camera. An elapsed time
    // past the end is clamped by EaseInOut and lands exactly on it.
    if (blendTime_ > 0 && blendElapsed_ < blendTime_) {
        blendElapsed_ += dt;
        float t = EaseInOut(blendElapsed_ / blendTime_);
        position = Lerp(blendFromPosition_, position, t);
        rotation = NLerp(blendFromRotation_, rotation, t);
        fov = blendFromFov_ + (fov - blendFromFov_) * t;
    }
    transform().SetPosition(position);
    transform().SetRotation(rotation);
    if (!driveFieldOfView) return;
    if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = fov;
}

// Drops the pointer so that Tick never reads a camera that has gone. The pose stays put, and the
// next choice blends from there.
void CameraBrain::Forget(const VirtualCamera& camera) {
    if (live_ == &camera) live_ = nullptr;
}

void CameraBrain::OnEnable() { world().Service<RenderService>().brains.push_back(this); }

void CameraBrain::OnDisable() { std::erase(world().Service<RenderService>().brains, this); }

void CameraBrain::Fields(eng::Fields& f) {
    f("defaultBlendTime", defaultBlendTime);
    f("ignoreTimeScale", ignoreTimeScale);
    f("driveFieldOfView", driveFieldOfView);
}

}  // namespace eng
