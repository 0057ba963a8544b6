#pragma once
// Animator controllers: the parsed asset, shared by every animator that uses it.
//
// A controller is a JSON file under content/resources, named by its resource path
// ("Animators/Fisherman" is content/resources/Animators/Fisherman.json):
//
//   {
//     "parameters": [
//       {"name": "walk",  "type": "bool",    "default": false},
//       {"name": "speed", "type": "float",   "default": 1},
//       {"name": "combo", "type": "int",     "default": 0},
//       {"name": "hit",   "type": "trigger"}
//     ],
//     "clips": [
//       {"name": "Cast", "length": 1.0, "loop": false,
//        "events": [{"time": 0.5, "function": "FindFish"},
//                   {"time": 0.8, "function": "CatchActive", "int": 3}],
//        "tracks": [{"path": "Rod/Tip",
//                    "position": [[0, 0, 1, 0], [1, 0, 2, 0.5]],
//                    "rotation": [[0, 0, 0, 0], [0.5, 30, 0, 0]],
//                    "scale":    [[0, 1, 1, 1]]}]}
//     ],
//     "layers": [
//       {"name": "Fishing", "weight": 0, "default": "Idle",
//        "states": [{"name": "Idle"},
//                   {"name": "Cast", "clip": "Cast", "speed": 1, "speedParameter": "speed"}],
//        "transitions": [
//          {"from": "Idle", "to": "Cast", "conditions": [{"parameter": "walk", "mode": "false"},
//                                                        {"parameter": "hit"}]},
//          {"from": "Cast", "to": "Idle", "exitTime": 1.0},
//          {"from": "Any State", "to": "Idle", "conditions": [{"parameter": "combo", "mode": "greater", "value": 2}]}]}
//     ]
//   }
//
// parameters   name, type (bool | float | int | trigger), default (optional, false/0).
// clips        name, length in seconds (> 0), loop (default false), events and tracks.
//   events     time in [0, length], function = operation name, at most one of
//              "int" / "float" / "string" as its argument.
//   tracks     path of a child relative to the animator's object ("" is the object itself)
//              and key lists [time, x, y, z] for local position, local Euler rotation in
//              degrees and local scale; keys in ascending time, linear in between, the end
//              keys held outside. A clip without tracks only keeps time and fires events.
// layers       name, weight 0..1 (default 1), default state (default: the first state),
//              states and transitions. Layers apply in order; a later layer's tracks
//              override earlier ones by its weight. A layer of weight 0 still runs its state
//              machine but neither moves transforms nor fires events.
//   states     name, clip (optional: an empty state lasts 1 s), speed (default 1), and
//              speedParameter: a float parameter multiplying the speed.
//   transitions from (a state or "Any State"), to, conditions (all must hold),
//              exitTime (optional, normalised time of the source state: a one-shot clip
//              stays past it once reached; on a looping clip the exit point comes round
//              once per loop and is checked on the frame after it is crossed),
//              canTransitionToSelf (Any State
//              only, default false), duration (accepted and ignored: changes are instant).
//              A transition needs conditions or an exit time. Transitions from Any State are
//              checked first, then those of the current state, in file order; at most one
//              fires per frame, and the triggers among its conditions are consumed.
//   conditions parameter, mode: bool "true" (default) | "false"; float "greater" | "less";
//              int "equals" | "notEquals" | "greater" | "less"; trigger "trigger" (default).
//              Numeric modes take "value".
// Unknown keys are errors, so a misspelt field does not silently do nothing.
//
// Each frame, per layer: transitions are checked against the state's time so far, the
// state's time advances by delta time x speed, and clip events whose time lies in
// (previous, current] fire, each loop of a looping clip once; entering a state (by a
// transition or Play) fires the events at its start time too.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "platform/math.h"

namespace eng {

// FNV-1a; names are hashed once at load so lookups compare numbers first.
constexpr std::uint32_t AnimNameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// A parameter type as controllers spell it: "bool", "float", "int", "trigger".
const char* AnimParamTypeName(AnimParamType type);
// False for a name that is no parameter type.
bool AnimParamTypeFromName(std::string_view name, AnimParamType& out);

struct AnimParamValue {
    bool b = false;  // bool and trigger
    int i = 0;
    float f = 0;
};

struct AnimParameter {
    std::string name;
    std::uint32_t hash = 0;
    AnimParamType type = AnimParamType::Bool;
    AnimParamValue defaultValue;
};

enum class AnimConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

struct AnimCondition {
    int parameter = -1;
    AnimConditionMode mode = AnimConditionMode::True;
    float value = 0;  // int parameters compare against int(value)
};

constexpr int kAnyState = -1;

struct AnimTransition {
    int from = kAnyState;
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    bool canTransitionToSelf = false;
};

struct AnimClipEvent {
    float time = 0;
    int function = 0;  // index into AnimatorController::functions
    OpArg argument;
};

struct AnimKey {
    float time = 0;
    Vec3 value{0, 0, 0};
};

struct AnimTrack {
    std::string path;
    std::vector<AnimKey> position, rotation, scale;  // rotation: Euler degrees
    // Worked out at load: a property whose every sample is its first key to the bit, and
    // the quaternion of a rotation that holds so.
    bool positionHolds = false, rotationHolds = false, scaleHolds = false;
    Quat heldRotation{1, 0, 0, 0};
};

struct AnimClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimClipEvent> events;  // ascending time
    std::vector<AnimTrack> tracks;
    std::size_t firstTrack = 0;  // index of its first track among all the controller's tracks
};

struct AnimState {
    std::string name;
    std::uint32_t hash = 0;
    int clip = -1;  // -1: empty state
    float speed = 1;
    int speedParameter = -1;
    // Its range of the layer's checkOrder, and whether one of those waits for an exit time.
    std::uint32_t firstCheck = 0, checkCount = 0;
    bool checksExitTime = false;
};

struct AnimLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    // Per state, the transitions that may leave it in the order they are checked: those from
    // Any State (less those back to it that may not), then its own, each in file order.
    std::vector<std::uint32_t> checkOrder;
};

// A parsed controller; shared by every animator that uses it and never changed after load,
// apart from the once-only warning bookkeeping.
class AnimatorController {
public:
    std::string path;  // resource path, or the file name for controllers parsed directly
    std::vector<AnimParameter> parameters;
    std::vector<AnimClip> clips;
    std::vector<AnimLayer> layers;
    std::vector<std::string> functions;  // distinct event function names
    std::size_t trackCount = 0;          // tracks of all clips

    // Works out what the frame step reads (each layer's checkOrder, the tracks' held
    // properties); the parser calls it once the controller is whole.
    void PrepareForPlay();

    int FindParameter(std::string_view name) const;                       // -1 if none
    int FindState(int layer, std::string_view name) const;                // -1 if none
    float StateLength(const AnimState& state) const;                      // seconds
    bool StateLoops(const AnimState& state) const;

    // Once-per-controller warnings, so a hundred fish do not repeat the same line.
    void WarnUnknownParameterOnce(std::string_view name, std::string_view wanted) const;
    void WarnNoReceiverOnce(int function, std::string_view objectName) const;

private:
    void OrderTransitionChecks();

    mutable std::vector<std::string> warnedParameters_;
    mutable std::vector<bool> warnedFunctions_;
};

struct AnimatorControllerParse {
    std::shared_ptr<const AnimatorController> controller;  // nullptr when there are errors
    std::vector<std::string> errors;                       // "file: field: message"
};

// Parses controller JSON text. `file` names the source in errors; the controller is named
// by `resourcePath`, or by the file when that is empty.
AnimatorControllerParse ParseAnimatorController(std::string_view json, const std::string& file,
                                                std::string_view resourcePath = {});

// By resource path, cached for the run (failures too, so their errors are logged once).
// nullptr when the file is missing or has errors; each error is logged with file and field.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view resourcePath);
// Drops the cache (tests that rewrite controller files).
void UnloadAnimatorControllers();

}  // namespace eng
