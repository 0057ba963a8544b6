#include <algorithm>
#include <iterator>

#include "engine/anim_controller.h"

#include "platform/animation.h"
#include "platform/log.h"

namespace eng {

namespace {
// In the order of AnimParamType.
constexpr const char* kParamTypeNames[] = {"bool", "float", "int", "trigger"};
}  // namespace

const char* AnimParamTypeName(AnimParamType type) {
    auto i = static_cast<std::size_t>(type);
    return i < std::size(kParamTypeNames) ? kParamTypeNames[i] : "?";
}

bool AnimParamTypeFromName(std::string_view name, AnimParamType& out) {
    for (std::size_t i = 0; i < std::size(kParamTypeNames); ++i)
        if (name == kParamTypeNames[i]) {
            out = static_cast<AnimParamType>(i);
            return true;
        }
    return false;
}

int AnimatorController::FindParameter(std::string_view name) const {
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
    if (std::find(warnedParameters_.begin(), warnedParameters_.end(), name) != warnedParameters_.end()) return;
    warnedParameters_.emplace_back(name);
    Log::Warning("Animator controller " + path + ": no " + std::string(wanted) + " parameter named \"" +
                 std::string(name) + "\"");
}

void AnimatorController::WarnNoReceiverOnce(int function, std::string_view objectName) const {
    std::size_t index = static_cast<std::size_t>(function);
    if (warnedFunctions_.size() < functions.size()) warnedFunctions_.resize(functions.size(), false);
    if (warnedFunctions_[index]) return;
    warnedFunctions_[index] = true;
    Log::Warning("Animator controller " + path + ": clip event \"" + functions[index] +
                 "\" has no receiver on object " + std::string(objectName));
}

}  // namespace eng
