/*
 * Prepares a filled-in controller for playback and looks things up in it by name. PrepareForPlay
 * marks track properties whose keys hold one value and flattens each layer's transitions into one
 * index list, of which every state owns a slice. These flags and slices are derived from the keys,
 * states and transitions, so PrepareForPlay has to run again if those change. The two warning
 * methods note what they have logged in mutable members, which lets them work on a const
 * controller.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/anim_controller.h"

#include "platform/animation.h"
#include "platform/log.h"

namespace eng {

namespace {
// In the order of AnimParamType.
constexpr const char* kParamTypeNames[] = {"bool", "float", "int", "trigger"};
}  // namespace

// A value outside the table gives "?"; a negative one turns into a huge index in the cast and
// fails the same bound check.
const char* AnimParamTypeName(AnimParamType type) {
    auto i = static_cast<std::size_t>(type);
    return i < std::size(kParamTypeNames) ? kParamTypeNames[i] : "?";
}

// The table index becomes the enum value, so the two must stay in step. `out` is untouched when
// nothing matches.
bool AnimParamTypeFromName(std::string_view name, AnimParamType& out) {
    for (std::size_t i = 0; i < std::size(kParamTypeNames); ++i)
        if (name == kParamTypeNames[i]) {
            out = static_cast<AnimParamType>(i);
            return true;
        }
    return false;
}

namespace {

// Unlike ==, this tells 0 from -0 and lets a NaN match a NaN of the same bits.
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// Every sample of these keys is the first key's value to the bit: outside the keys it is an
// end key, and between two equal keys a + (b - a) * f is a + 0, which is a itself unless a
// component is -0 (it comes out +0) or not finite.
bool KeysHold(const std::vector<AnimKey>& keys) {
    // A property without keys has no value to hold; returning here also keeps front() valid, below
    // and in PrepareForPlay.
    if (keys.empty()) return false;
    const Vec3& first = keys.front().value;
    for (const AnimKey& k : keys)
        if (!SameBits(k.value, first)) return false;
    // With one key there is no interpolation, so -0 and non-finite values come through unchanged.
    if (keys.size() == 1) return true;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(first[i]) || (first[i] == 0 && std::signbit(first[i]))) return false;
    return true;
}

}  // namespace

void AnimatorController::PrepareForPlay() {
    for (AnimClip& clip : clips)
        for (AnimTrack& track : clip.tracks) {
            track.positionHolds = KeysHold(track.position);
            track.scaleHolds = KeysHold(track.scale);
            // The assignment inside the condition is meant: the degrees are converted to a
            // quaternion once, and only for a rotation that holds.
            if ((track.rotationHolds = KeysHold(track.rotation))) track.heldRotation = Euler(track.rotation.front().value);
        }
    OrderTransitionChecks();
}

// Example: with states 0 and 1, transition 0 from state 0 to 1 and transition 1 from Any State to
// 0, state 0 gets [0], as transition 1 would lead back to it, and state 1 gets [1]. checkOrder is
// then [0, 1], with firstCheck 0 and 1 and checkCount 1 for both.
void AnimatorController::OrderTransitionChecks() {
    for (AnimLayer& layer : layers) {
        layer.checkOrder.clear();
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            AnimState& state = layer.states[s];
            state.firstCheck = static_cast<std::uint32_t>(layer.checkOrder.size());
            const int self = static_cast<int>(s);
            for (std::size_t t = 0; t < layer.transitions.size(); ++t) {
                const AnimTransition& tr = layer.transitions[t];
                if (tr.from == kAnyState && (tr.to != self || tr.canTransitionToSelf))
                    layer.checkOrder.push_back(static_cast<std::uint32_t>(t));
            }
            for (std::size_t t = 0; t < layer.transitions.size(); ++t)
                if (layer.transitions[t].from == self) layer.checkOrder.push_back(static_cast<std::uint32_t>(t));
            state.checkCount = static_cast<std::uint32_t>(layer.checkOrder.size()) - state.firstCheck;
            state.checksExitTime = false;
            for (std::size_t k = state.firstCheck; k < layer.checkOrder.size(); ++k)
                state.checksExitTime = state.checksExitTime || layer.transitions[layer.checkOrder[k]].hasExitTime;
        }
    }
}

int AnimatorController::FindParameter(std::string_view name) const {
    // The hash rules out most names cheaply; the string comparison settles collisions.
    std::uint32_t hash = AnimNameHash(name);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash && parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const std::vector<AnimState>& states = layers[static_cast<std::size_t>(layer)].states;
    std::uint32_t hash = AnimNameHash(name);
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash && states[i].name == name) return static_cast<int>(i);
    return -1;
}

float AnimatorController::StateLength(const AnimState& state) const {
    return state.clip < 0 ? 1.0f : clips[static_cast<std::size_t>(state.clip)].length;
}

bool AnimatorController::StateLoops(const AnimState& state) const {
    return state.clip >= 0 && clips[static_cast<std::size_t>(state.clip)].loop;
}

void AnimatorController::WarnUnknownParameterOnce(std::string_view name, std::string_view wanted) const {
    // Keyed by name alone: a second call with the same name but another `wanted` logs nothing.
    if (std::find(warnedParameters_.begin(), warnedParameters_.end(), name) != warnedParameters_.end()) return;
    warnedParameters_.emplace_back(name);
    Log::Warning("Animator controller " + path + ": no " + std::string(wanted) + " parameter named \"" +
                 std::string(name) + "\"");
}

void AnimatorController::WarnNoReceiverOnce(int function, std::string_view objectName) const {
    std::size_t index = static_cast<std::size_t>(function);
    // Sized on first use, when the function list is filled; `function` must be a valid index into
    // it.
    if (warnedFunctions_.size() < functions.size()) warnedFunctions_.resize(functions.size(), false);
    if (warnedFunctions_[index]) return;
    warnedFunctions_[index] = true;
    Log::Warning("Animator controller " + path + ": clip event \"" + functions[index] +
                 "\" has no receiver on object " + std::string(objectName));
}

}  // namespace eng
