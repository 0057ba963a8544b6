/*
 * Steps a controller's layers through their states. Reset binds the controller and sizes the
 * parameters, so it must come before the other calls. In a frame, a layer whose settledAt differs
 * from parameterVersion_ goes through Reconsider, which fires at most one transition and then
 * keeps the state's rate and clip. Only after that does the layer's time move on and CollectEvents
 * look for events between the old time and the new. A setter that really changes a parameter
 * raises the version, which wakes the settled layers.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/anim_state_machine.h"

#include "engine/anim_controller.h"
#include "platform/animation.h"

namespace eng {
namespace {

// Frame times are sums of float steps; this keeps "an event at 0.5 s with 1/60 s frames"
// on frame 30 rather than 30 or 31 by rounding. Windows stay contiguous, so nothing fires twice.
constexpr double kTimeEpsilon = 1e-5;
// A looping clip far shorter than a frame fires at most this many passes per frame.
constexpr double kMaxLoopsPerFrame = 8;

}  // namespace

// Keeps only a plain pointer, so the caller must keep the controller alive while the machine uses
// it.
void AnimatorStateMachine::Reset(const AnimatorController& controller) {
    controller_ = &controller;
    ++parameterVersion_;
    parameters_.resize(controller.parameters.size());
    for (std::size_t i = 0; i < parameters_.size(); ++i) parameters_[i] = controller.parameters[i].defaultValue;
    layerCount_ = static_cast<int>(controller.layers.size());
    if (layerCount_ <= kInlineLayers) {
        moreLayers_.clear();
        layers_ = inlineLayers_;
        for (LayerRun& run : inlineLayers_) run = LayerRun{};
    } else {
        moreLayers_.assign(controller.layers.size(), LayerRun{});
        layers_ = moreLayers_.data();
    }
    for (std::size_t i = 0; i < controller.layers.size(); ++i) {
        layers_[i].state = controller.layers[i].defaultState;
        layers_[i].weight = controller.layers[i].weight;
    }
}

void AnimatorStateMachine::SetBool(int index, bool value) {
    bool& b = parameters_[static_cast<std::size_t>(index)].b;
    if (b == value) return;
    b = value;
    ++parameterVersion_;
}

void AnimatorStateMachine::SetFloat(int index, float value) {
    float& f = parameters_[static_cast<std::size_t>(index)].f;
    // Compared by bits so that writing the same NaN every frame counts as no change; with == it
    // would wake every layer each time.
    if (std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(value)) return;
    f = value;
    ++parameterVersion_;
}

void AnimatorStateMachine::SetInt(int index, int value) {
    int& i = parameters_[static_cast<std::size_t>(index)].i;
    if (i == value) return;
    i = value;
    ++parameterVersion_;
}

float AnimatorStateMachine::NormalizedTime(int layerIndex) const {
    const LayerRun& run = layer(layerIndex);
    const AnimState& state =
        controller_->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(run.state)];
    // Goes past 1 on later passes of a loop: 3 s into a 2 s state gives 1.5.
    return static_cast<float>(run.time / controller_->StateLength(state));
}

void AnimatorStateMachine::Play(int layerIndex, int state, float normalizedTime) {
    LayerRun& run = layer(layerIndex);
    const AnimState& s = controller_->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(state)];
    run.state = state;
    // A negative or NaN start becomes 0. With both times equal, events before the starting point
    // do not fire.
    run.time = run.previousTime = std::max(0.0, static_cast<double>(normalizedTime) * controller_->StateLength(s));
    run.justEntered = true;
    run.settledAt = 0;
}

namespace {

// An int condition keeps its value as a float, and one at the edge of the int range rounds
// past it (2147483647 becomes 2^31): convert without leaving the range.
int WholeConditionValue(float value) {
    // NaN has no int value and casting it is undefined, so it counts as 0.
    if (value != value) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

bool AnimatorStateMachine::NumberConditionHolds(const AnimCondition& c) const {
    const AnimParamValue& v = parameter(c.parameter);
    bool isFloat = controller_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimParamType::Float;
    int whole = WholeConditionValue(c.value);
    switch (c.mode) {
        // An int parameter is compared with the value cut toward zero: "greater than 2.9" means
        // greater than 2, so 3 passes.
        case AnimConditionMode::Greater: return isFloat ? v.f > c.value : v.i > whole;
        case AnimConditionMode::Less: return isFloat ? v.f < c.value : v.i < whole;
        case AnimConditionMode::Equals: return v.i == whole;
        case AnimConditionMode::NotEquals: return v.i != whole;
        default: return false;
    }
}

// Runs before this frame's time step, so it judges the span covered by the previous advance. Times
// are in state lengths here, and the tolerance is divided by the length to stay the same in
// seconds.
bool AnimatorStateMachine::ExitTimeReached(const AnimTransition& t, const AnimState& state, const LayerRun& run) const {
    if (!t.hasExitTime) return true;
    double length = controller_->StateLength(state);
    double eps = kTimeEpsilon / length;
    double now = run.time / length;
    if (!controller_->StateLoops(state)) return now + eps >= t.exitTime;
    // The latest exit point at or before now: exitTime, exitTime + 1, ...
    double passes = std::floor(now + eps - t.exitTime);
    if (passes < 0) return false;
    double point = t.exitTime + passes;
    double before = run.previousTime / length;
    // A loop may leave only in the frame that crosses an exit point. With exitTime 0.75, a 2 s
    // state and time going from 3.4 to 3.6, the point is 1.75 and before is 1.7, so it passes. A
    // frame later before is 1.8, and the next chance is at 2.75.
    return run.justEntered ? point >= before - eps : point > before + eps;
}

// Uses up the triggers this transition tests, so layers checked later in the same frame already
// see them cleared. Time past the exit point is not carried over.
void AnimatorStateMachine::Fire(const AnimTransition& t, LayerRun& run) {
    for (const AnimCondition& c : t.conditions)
        if (c.mode == AnimConditionMode::Trigger) SetBool(c.parameter, false);
    run.state = t.to;
    run.time = run.previousTime = 0;
    run.justEntered = true;
    run.settledAt = 0;
}

void AnimatorStateMachine::Reconsider(int layerIndex) {
    EvaluateTransitions(layerIndex);
    LayerRun& run = layers_[static_cast<std::size_t>(layerIndex)];
    // Looked up after the transitions, because Fire may have changed run.state.
    const AnimState& state =
        controller_->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(run.state)];
    // as_const picks the read-only overload; the other one would mark the parameters as exposed
    // and no layer would settle again.
    const float factor = state.speedParameter >= 0 ? std::as_const(*this).parameter(state.speedParameter).f : 1.0f;
    float rate = state.speed * factor;
    if (!(rate > 0)) rate = 0;  // time never runs backwards (nor on NaN)
    run.rate = rate;
    run.clip = state.clip >= 0 ? &controller_->clips[static_cast<std::size_t>(state.clip)] : nullptr;
}

void AnimatorStateMachine::EvaluateTransitions(int layerIndex) {
    const AnimLayer& layer = controller_->layers[static_cast<std::size_t>(layerIndex)];
    LayerRun& run = layers_[static_cast<std::size_t>(layerIndex)];
    const AnimState& state = layer.states[static_cast<std::size_t>(run.state)];
    const std::uint32_t* check = layer.checkOrder.data() + state.firstCheck;
    // The first ready transition in check order wins, and the new state's own transitions wait for
    // the next advance.
    for (const std::uint32_t* end = check + state.checkCount; check != end; ++check) {
        const AnimTransition& t = layer.transitions[*check];
        if (ConditionsHold(t) && ExitTimeReached(t, state, run)) return Fire(t, run);
    }
    // Parameters written through a kept reference may change at any time.
    if (!state.checksExitTime && !parametersExposed_) run.settledAt = parameterVersion_;
}

// Needs justEntered as it was before the advance clears it. The entries point into the clip's
// events, so the controller must outlive the list.
void AnimatorStateMachine::CollectEvents(int layerIndex, const AnimClip& clip, const LayerRun& run,
                                         std::vector<AnimFiredEvent>& fired) const {
    double from = run.previousTime, to = run.time;
    auto due = [&](double t) {
        return t <= to + kTimeEpsilon && (run.justEntered ? t >= from - kTimeEpsilon : t > from + kTimeEpsilon);
    };
    if (!clip.loop) {
        for (const AnimClipEvent& e : clip.events)
            if (due(e.time)) fired.push_back({&e, layerIndex});
        return;
    }
    double length = clip.length;
    double last = std::floor((to + kTimeEpsilon) / length);
    // Starts a pass early and lets due() drop what lies outside. For a 0.5 s clip going from 0.9
    // to 1.1, passes 0 to 2 are tried: an event at 0.45 fires at 0.95, then one at 0.1 fires at
    // 1.1.
    double first = std::max({0.0, std::floor((from - kTimeEpsilon) / length) - 1, last - kMaxLoopsPerFrame});
    for (double pass = first; pass <= last; ++pass)
        for (const AnimClipEvent& e : clip.events)
            if (due(pass * length + e.time)) fired.push_back({&e, layerIndex});
}

// Layers go in index order, so events are grouped by layer.
void AnimatorStateMachine::Advance(float deltaTime, std::vector<AnimFiredEvent>& fired) {
    for (int i = 0; i < layerCount(); ++i) AdvanceLayer(i, deltaTime, fired);
}

}  // namespace eng
