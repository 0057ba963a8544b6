#pragma once
// The running state of one animator controller, apart from any scene object.
#include <cstdint>
#include <vector>

#include "engine/anim_controller.h"
#include "engine/anim_loop_clock.h"

namespace eng {

// A clip event due this frame, in firing order.
struct AnimFiredEvent {
    const AnimClipEvent* event = nullptr;
    int layer = 0;
};

// One layer's run in an AnimatorStateMachine: its state and time.
struct AnimLayerRun {
    int state = 0;
    double time = 0;          // state time in seconds, scaled by the state's speed
    double previousTime = 0;  // before the last advance; equals `time` on entry
    bool justEntered = true;  // the next advance also fires events at the entry time
    float weight = 1;
    // The parameter version at which the state's transitions were checked and nothing was
    // ready: with no exit time to wait for, nothing can be until a parameter changes or
    // the state does (which sets this back to 0, never a version).
    std::uint64_t settledAt = 0;
    // Worked out from the state and the parameters whenever the layer is not settled, and
    // so kept while it is: the state's rate (speed x speed parameter, never below 0) and clip.
    float rate = 0;
    const AnimClip* clip = nullptr;  // nullptr: an empty state
    AnimLoopClock clock;  // the clip time of `time`, for whoever samples the clip
};

// The running state of one controller: parameters and, per layer, the current state and
// its time. Knows nothing of objects, so it is tested on its own.
class AnimatorStateMachine {
public:
    using LayerRun = AnimLayerRun;

    AnimatorStateMachine() = default;
    // The layers may point into the machine itself.
    AnimatorStateMachine(const AnimatorStateMachine&) = delete;
    AnimatorStateMachine& operator=(const AnimatorStateMachine&) = delete;

    void Reset(const AnimatorController& controller);
    const AnimatorController* controller() const { return controller_; }

    const AnimParamValue& parameter(int index) const { return parameters_[static_cast<std::size_t>(index)]; }
    // Writing a parameter: a change lets every layer's transitions be checked again.
    void SetBool(int index, bool value);
    void SetFloat(int index, float value);
    void SetInt(int index, int value);
    // For tests and tools that write values in place: a reference may be kept and written at
    // any time, so from then on this machine checks every transition every frame.
    AnimParamValue& parameter(int index) {
        parametersExposed_ = true;
        ++parameterVersion_;  // no layer stays settled
        return parameters_[static_cast<std::size_t>(index)];
    }

    int layerCount() const { return layerCount_; }
    LayerRun& layer(int index) { return layers_[static_cast<std::size_t>(index)]; }
    const LayerRun& layer(int index) const { return layers_[static_cast<std::size_t>(index)]; }
    float NormalizedTime(int layer) const;

    void Play(int layer, int state, float normalizedTime);
    // One frame: transitions, time, events due (appended to `fired`; cleared by the caller).
    void Advance(float deltaTime, std::vector<AnimFiredEvent>& fired);
    // One layer's part of that frame. Layers never read one another, so an animator moves a
    // layer's tracks as soon as it has advanced. Returns the clip whose tracks the layer moves
    // now: nullptr for an empty state or a layer of weight 0. Inline, for the animator's pass.
    const AnimClip* AdvanceLayer(int index, float deltaTime, std::vector<AnimFiredEvent>& fired) {
        LayerRun& run = layers_[static_cast<std::size_t>(index)];
        if (run.settledAt != parameterVersion_) Reconsider(index);
        run.previousTime = run.time;
        run.time += static_cast<double>(deltaTime > 0 ? deltaTime : 0) * run.rate;
        const AnimClip* clip = run.weight > 0 ? run.clip : nullptr;
        // Most clips have no events: looked at here, not in a call.
        if (clip && !clip->events.empty()) CollectEvents(index, *clip, run, fired);
        run.justEntered = false;
        return clip;
    }

private:
    // Bool conditions (most of them) need neither the parameter's type nor a whole value:
    // checked inline, numbers apart.
    bool ConditionHolds(const AnimCondition& c) const {
        switch (c.mode) {
            case AnimConditionMode::True:
            case AnimConditionMode::Trigger: return parameter(c.parameter).b;
            case AnimConditionMode::False: return !parameter(c.parameter).b;
            default: return NumberConditionHolds(c);
        }
    }
    bool NumberConditionHolds(const AnimCondition& c) const;
    bool ExitTimeReached(const AnimTransition& t, const AnimState& state, const LayerRun& run) const;
    bool ConditionsHold(const AnimTransition& t) const {
        for (const AnimCondition& c : t.conditions)
            if (!ConditionHolds(c)) return false;
        return true;
    }
    void Fire(const AnimTransition& t, LayerRun& run);
    // A layer that is not settled: its transitions, then its state's rate and clip.
    void Reconsider(int layerIndex);
    void EvaluateTransitions(int layerIndex);
    // A clip with events.
    void CollectEvents(int layerIndex, const AnimClip& clip, const LayerRun& run, std::vector<AnimFiredEvent>& fired) const;

    // What the frame step reads first, together; the layers of a controller with one or two
    // (most of them) are kept right here, not in a block of their own a pointer away.
    static constexpr int kInlineLayers = 2;
    const AnimatorController* controller_ = nullptr;
    std::uint64_t parameterVersion_ = 1;  // moves on whenever a parameter changes
    bool parametersExposed_ = false;
    int layerCount_ = 0;
    LayerRun* layers_ = inlineLayers_;  // inlineLayers_ or moreLayers_
    LayerRun inlineLayers_[kInlineLayers];
    std::vector<LayerRun> moreLayers_;  // every layer, when there are more than kInlineLayers
    std::vector<AnimParamValue> parameters_;
};

}  // namespace eng
