#pragma once
// The Animator component: runs an animator controller (resource path, a JSON file under
// content/resources; its format is described in engine/anim_controller.h) and gives the game
// its parameters, layer weights and states. Clip events call operations of the components
// on the animator's object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace eng {

enum class AnimParamType { Bool, Float, Int, Trigger };

class AnimatorController;
class AnimatorStateMachine;
struct AnimTrack;
struct AnimClip;
struct AnimFiredEvent;
struct AnimTrackRun;
struct AnimTrackPose;
struct AnimLayerRun;
class AnimationService;

class Animator : public Component {
public:
    std::string controller;  // resource path of the controller

    Animator();
    ~Animator() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Animator>& ops);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name);
    float GetFloat(std::string_view name);
    int GetInteger(std::string_view name);
    int layerCount();
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer);
    // layer -1: the first layer that has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

    const std::string& GetCurrentStateName(int layer);
    float GetCurrentStateNormalizedTime(int layer);
    bool IsInState(int layer, std::string_view stateName);
    // False when the controller path is empty or failed to load.
    bool hasController();

    // The animation service's pass: one frame of each of the first `count` animators that is enabled
    // (nullptr: removed). By index: an event may add animators, and the list may move.
    static void AdvanceEach(const std::vector<Animator*>& animators, std::size_t count, float deltaTime);

private:
    friend class AnimationService;
    void Advance(float deltaTime);  // one frame
    bool EnsureLoaded();
    bool Load();  // the controller path moved on (or was never read)
    int Parameter(std::string_view name, AnimParamType type);
    bool ValidLayer(int layer);
    void PrepareTrackTargets();
    // One layer's clip, as its layer has just advanced.
    void ApplyClip(const AnimClip& clip, AnimLayerRun& run, std::uint64_t hierarchyVersion);
    Transform* TrackTarget(const AnimTrack& track, AnimTrackRun& kept, std::uint64_t hierarchyVersion);
    void WarnMissingTrack(const AnimClip& clip, const AnimTrack& track);
    void DispatchEvents();

    std::shared_ptr<const AnimatorController> loaded_;
    std::string loadedPath_;
    bool loadAttempted_ = false;
    std::unique_ptr<AnimatorStateMachine> machine_;  // made with the component: the frame step allocates nothing
    std::vector<AnimFiredEvent> fired_;
    // Each track's target and sampling cursor (by its index over all clips); the target is
    // looked up again when the world's hierarchy has changed since or the controller changed.
    std::vector<AnimTrackRun> tracks_;
    const AnimatorController* targetsFor_ = nullptr;
    AnimTrackPose* poses_ = nullptr;  // the world's shared last poses of the controller's tracks
    bool resetOnEnable_ = false;
    bool warnedLayer_ = false;
    bool warnedTrack_ = false;
    AnimationService* service_ = nullptr;
    std::size_t serviceSlot_ = 0;
};

// Registers "Animator".
void RegisterAnimationTypes();

}  // namespace eng
