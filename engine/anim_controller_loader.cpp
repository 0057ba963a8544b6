// Reads animator controller JSON into an AnimatorController, collecting every authoring
// error with its file and field. Names are resolved to indices here, once.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/anim_controller.h"
#include "engine/json_fields.h"
#include "engine/json_text.h"
#include "platform/animation.h"

namespace eng {
namespace {

using nlohmann::json;

// Compared with the "from" of transitions and refused as a state name, so the text has one
// meaning.
constexpr const char* kAnyStateName = "Any State";

// Builds the paths shown in errors: Indexed("clips", 2) gives "clips[2]", and Member of that with
// "name" gives "clips[2].name". At the root the field is empty and Member gives the bare key.
std::string Indexed(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }
std::string Member(const std::string& field, const char* key) { return field.empty() ? key : field + "." + key; }

// Walks the JSON tree and fills out_ as it goes. A mistake is appended to errors_ and parsing
// moves on to the next field or item where it can, so one run reports many mistakes. A faulty item
// may be dropped or kept in part; that is acceptable because ParseAnimatorController hands out no
// controller once there is an error.
class ControllerParser {
public:
    // Holds references only, so the file name, the controller and the error list must outlive the
    // parser.
    ControllerParser(const std::string& file, AnimatorController& out, std::vector<std::string>& errors)
        : file_(file), out_(out), errors_(errors) {}

    void Parse(const json& root) {
        if (!root.is_object()) {
            Error("(root)", "expected an object");
            return;
        }
        CheckKeys(root, "", {"parameters", "clips", "layers"});
        // The order matters: states and conditions look up parameters and clips in out_, so both
        // lists must be filled before the layers are read. Either list may be absent.
        if (const json* p = ArrayAt(root, "parameters", "", false)) ParseParameters(*p);
        if (const json* c = ArrayAt(root, "clips", "", false)) ParseClips(*c);
        const json* layers = ArrayAt(root, "layers", "", true);
        // ArrayAt has already filed the error for a missing or mistyped "layers".
        if (!layers) return;
        if (layers->empty()) Error("layers", "a controller needs at least one layer");
        for (std::size_t i = 0; i < layers->size(); ++i) ParseLayer((*layers)[i], Indexed("layers", i));
    }

private:
    void Error(const std::string& field, const std::string& message) {
        errors_.push_back(file_ + ": " + field + ": " + message);
    }

    // Files one error per unknown key and returns nothing: callers go on to read the known fields
    // of the same object.
    void CheckKeys(const json& object, const std::string& field, std::initializer_list<const char*> allowed) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
            if (!known) Error(Member(field, it.key().c_str()), "unknown field");
        }
    }

    bool IsObject(const json& j, const std::string& field) {
        if (j.is_object()) return true;
        Error(field, "expected an object");
        return false;
    }

    // The pointer refers into the parsed tree and is valid as long as that is. nullptr stands for
    // both an absent key and one of the wrong type; a caller that must tell them apart asks
    // contains() as well.
    const json* ArrayAt(const json& object, const char* key, const std::string& field, bool required) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Error(Member(field, key), "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            Error(Member(field, key), "expected an array");
            return nullptr;
        }
        return &*it;
    }

    // A scalar at `key`; false, with the error filed, when it is of the wrong kind or (when
    // `required`) missing.
    template <class T>
    bool Read(const json& object, const char* key, const std::string& field, T& out, bool required) {
        auto it = object.find(key);
        if (it == object.end()) {
            // An absent optional field also gives false but files no error, and `out` keeps the
            // default it came with. False alone therefore does not mean a mistake.
            if (required) Error(Member(field, key), "missing");
            return false;
        }
        // ReadScalar's result is the message to file, or null when the value was read.
        if (const char* problem = ReadScalar(*it, out)) {
            Error(Member(field, key), problem);
            return false;
        }
        return true;
    }

    bool ReadName(const json& object, const std::string& field, std::string& out) {
        if (!Read(object, "name", field, out, true)) return false;
        if (out.empty()) {
            Error(Member(field, "name"), "must not be empty");
            return false;
        }
        return true;
    }

    // ---------------------------------------------------------------- parameters

    void ParseParameters(const json& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string field = Indexed("parameters", i);
            const json& p = list[i];
            if (!IsObject(p, field)) continue;
            CheckKeys(p, field, {"name", "type", "default"});
            AnimParameter param;
            if (!ReadName(p, field, param.name)) continue;
            // FindParameter compares hashes first, so this works only because each parameter gets
            // its hash before it is added below. The first declaration is kept.
            if (out_.FindParameter(param.name) >= 0) {
                Error(Member(field, "name"), "parameter \"" + param.name + "\" is declared twice");
                continue;
            }
            std::string type;
            if (!Read(p, "type", field, type, true)) continue;
            if (!AnimParamTypeFromName(type, param.type)) {
                Error(Member(field, "type"), "unknown parameter type \"" + type + "\" (bool, float, int, trigger)");
                continue;
            }
            // Only the member of defaultValue that matches the type is read; bool and trigger
            // share `b`. A default of the wrong kind files an error but the parameter is still
            // added, so later references to it do not raise errors of their own.
            switch (param.type) {
                case AnimParamType::Bool:
                case AnimParamType::Trigger: Read(p, "default", field, param.defaultValue.b, false); break;
                case AnimParamType::Float: Read(p, "default", field, param.defaultValue.f, false); break;
                case AnimParamType::Int: Read(p, "default", field, param.defaultValue.i, false); break;
            }
            param.hash = AnimNameHash(param.name);
            out_.parameters.push_back(std::move(param));
        }
    }

    // ---------------------------------------------------------------- clips

    int FindClip(std::string_view name) const {
        for (std::size_t i = 0; i < out_.clips.size(); ++i)
            if (out_.clips[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Gives each distinct name one slot, in order of first use: events calling FindFish,
    // CatchActive and FindFish get 0, 1 and 0.
    int FunctionIndex(const std::string& name) {
        auto it = std::find(out_.functions.begin(), out_.functions.end(), name);
        if (it != out_.functions.end()) return static_cast<int>(it - out_.functions.begin());
        out_.functions.push_back(name);
        return static_cast<int>(out_.functions.size() - 1);
    }

    void ParseClips(const json& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string field = Indexed("clips", i);
            const json& c = list[i];
            if (!IsObject(c, field)) continue;
            CheckKeys(c, field, {"name", "length", "loop", "events", "tracks"});
            AnimClip clip;
            if (!ReadName(c, field, clip.name)) continue;
            if (FindClip(clip.name) >= 0) {
                Error(Member(field, "name"), "clip \"" + clip.name + "\" is declared twice");
                continue;
            }
            // The length has to be known and positive before events and tracks are read, since
            // their times are checked against it.
            if (!Read(c, "length", field, clip.length, true)) continue;
            if (clip.length <= 0) {
                Error(Member(field, "length"), "must be greater than 0");
                continue;
            }
            Read(c, "loop", field, clip.loop, false);
            if (const json* events = ArrayAt(c, "events", field, false)) ParseEvents(*events, Member(field, "events"), clip);
            if (const json* tracks = ArrayAt(c, "tracks", field, false)) ParseTracks(*tracks, Member(field, "tracks"), clip);
            // A running sum over the clips kept so far, taken after ParseTracks so that dropped
            // tracks do not count. Clips with 2, 0 and 3 tracks get firstTrack 0, 2 and 2, and
            // trackCount ends at 5.
            clip.firstTrack = out_.trackCount;
            out_.trackCount += clip.tracks.size();
            out_.clips.push_back(std::move(clip));
        }
    }

    void ParseEvents(const json& list, const std::string& listField, AnimClip& clip) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string field = Indexed(listField, i);
            const json& e = list[i];
            if (!IsObject(e, field)) continue;
            CheckKeys(e, field, {"time", "function", "int", "float", "string"});
            AnimClipEvent event;
            std::string function;
            bool ok = Read(e, "time", field, event.time, true);
            // Read stands before `&& ok` so that it runs even if the time was bad; the other way
            // round, the second error would go unreported.
            ok = Read(e, "function", field, function, true) && ok;
            if (!ok) continue;
            // Both ends are allowed: in a clip of length 1, events at 0 and at 1 pass.
            if (event.time < 0 || event.time > clip.length) {
                Error(Member(field, "time"), "must lie within the clip (0 to " + std::to_string(clip.length) + ")");
                continue;
            }
            if (function.empty()) {
                Error(Member(field, "function"), "must not be empty");
                continue;
            }
            if (!ReadArgument(e, field, event.argument)) continue;
            // Done last, so an event that was refused leaves no name behind in the function list.
            event.function = FunctionIndex(function);
            clip.events.push_back(std::move(event));
        }
        // Events may be written in any order but are kept by ascending time. The stable sort
        // leaves events of equal time in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimClipEvent& a, const AnimClipEvent& b) { return a.time < b.time; });
    }

    bool ReadArgument(const json& e, const std::string& field, OpArg& arg) {
        // Counts the keys present, whatever their type, so two arguments are refused even if one
        // of them is also mistyped. With none given, `arg` stays as it was constructed and the
        // event is accepted.
        int given = int(e.contains("int")) + int(e.contains("float")) + int(e.contains("string"));
        if (given > 1) {
            Error(field, "an event takes one argument: int, float or string");
            return false;
        }
        if (e.contains("int")) {
            // The key is known to be there, so the `required` flag makes no difference in these
            // three reads. The kind is set only once the value has been read.
            if (!Read(e, "int", field, arg.i, false)) return false;
            arg.kind = OpArg::Kind::Int;
        } else if (e.contains("float")) {
            if (!Read(e, "float", field, arg.f, true)) return false;
            arg.kind = OpArg::Kind::Float;
        } else if (e.contains("string")) {
            if (!Read(e, "string", field, arg.s, true)) return false;
            arg.kind = OpArg::Kind::String;
        }
        return true;
    }

    void ParseTracks(const json& list, const std::string& listField, AnimClip& clip) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string field = Indexed(listField, i);
            const json& t = list[i];
            if (!IsObject(t, field)) continue;
            CheckKeys(t, field, {"path", "position", "rotation", "scale"});
            AnimTrack track;
            if (!Read(t, "path", field, track.path, true)) continue;
            // The three lists are parsed whatever the outcome of the others, so each can report
            // its own error; one bad list drops the track.
            bool ok = ParseKeys(t, "position", field, clip.length, track.position);
            ok = ParseKeys(t, "rotation", field, clip.length, track.rotation) && ok;
            ok = ParseKeys(t, "scale", field, clip.length, track.scale) && ok;
            if (!ok) continue;
            // Also catches lists that are present but empty, which ParseKeys accepts.
            if (track.position.empty() && track.rotation.empty() && track.scale.empty()) {
                Error(field, "a track needs position, rotation or scale keys");
                continue;
            }
            clip.tracks.push_back(std::move(track));
        }
    }

    bool ParseKeys(const json& track, const char* key, const std::string& trackField, float length, std::vector<AnimKey>& out) {
        const json* list = ArrayAt(track, key, trackField, false);
        // No list is fine when the key is absent. When it is present, ArrayAt has refused its type
        // and filed the error, so the result is false.
        if (!list) return !track.contains(key);
        std::string listField = Member(trackField, key);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& k = (*list)[i];
            std::string field = Indexed(listField, i);
            float v[4];
            // The size and the type of the elements are settled first, so the loop below can fill
            // the four floats by index.
            bool numbers = k.is_array() && k.size() == 4 &&
                           std::all_of(k.begin(), k.end(), [](const json& n) { return n.is_number(); });
            if (!numbers) {
                Error(field, "expected [time, x, y, z]");
                // The first bad key ends the list. Keys already in `out` do not matter, as the
                // caller drops the track.
                return false;
            }
            // A JSON number can exceed what a float holds, such as 1e39 against a maximum of about
            // 3.4e38.
            for (std::size_t n = 0; n < 4; ++n)
                if (!JsonToFloat(k[n], v[n])) {
                    Error(field, "beyond the range of a float");
                    return false;
                }
            AnimKey key{v[0], Vec3(v[1], v[2], v[3])};
            if (key.time < 0 || key.time > length) {
                Error(field, "key time must lie within the clip (0 to " + std::to_string(length) + ")");
                return false;
            }
            // Only a step back is refused: times 0, 0.5, 0.5 pass, while 0, 0.5, 0.4 fail at the
            // third key.
            if (!out.empty() && key.time < out.back().time) {
                Error(field, "keys must be in ascending time");
                return false;
            }
            out.push_back(key);
        }
        return true;
    }

    // ---------------------------------------------------------------- layers

    void ParseLayer(const json& l, const std::string& field) {
        if (!IsObject(l, field)) return;
        CheckKeys(l, field, {"name", "weight", "default", "states", "transitions"});
        AnimLayer layer;
        // The result is ignored on purpose: a layer without a name is still read to the end to
        // find its other mistakes.
        ReadName(l, field, layer.name);
        // The range is tested only if a weight was read; otherwise the layer keeps its default of
        // 1.
        if (Read(l, "weight", field, layer.weight, false) && (layer.weight < 0 || layer.weight > 1)) {
            Error(Member(field, "weight"), "must lie within 0 to 1");
            layer.weight = Clamp01(layer.weight);
        }
        const json* states = ArrayAt(l, "states", field, true);
        if (!states) return;
        if (states->empty()) Error(Member(field, "states"), "a layer needs at least one state");
        // States come before the default and the transitions, since both refer to them by name.
        for (std::size_t i = 0; i < states->size(); ++i)
            ParseState((*states)[i], Indexed(Member(field, "states"), i), layer);
        std::string defaultState;
        // Without "default" the index stays 0, the first state.
        if (Read(l, "default", field, defaultState, false)) {
            layer.defaultState = FindStateIn(layer, defaultState);
            if (layer.defaultState < 0) {
                Error(Member(field, "default"), "no state \"" + defaultState + "\" in layer \"" + layer.name + "\"");
                // Replaces the -1 of the failed lookup, so the field does not hold a negative
                // index.
                layer.defaultState = 0;
            }
        }
        if (const json* transitions = ArrayAt(l, "transitions", field, false))
            for (std::size_t i = 0; i < transitions->size(); ++i)
                ParseTransition((*transitions)[i], Indexed(Member(field, "transitions"), i), layer);
        out_.layers.push_back(std::move(layer));
    }

    static int FindStateIn(const AnimLayer& layer, std::string_view name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // A state is dropped if its name is missing, reserved or taken. Other mistakes file an error
    // but keep the state, so that transitions naming it still resolve and do not add misleading
    // errors.
    void ParseState(const json& s, const std::string& field, AnimLayer& layer) {
        if (!IsObject(s, field)) return;
        CheckKeys(s, field, {"name", "clip", "speed", "speedParameter"});
        AnimState state;
        if (!ReadName(s, field, state.name)) return;
        if (state.name == kAnyStateName) {
            Error(Member(field, "name"), "\"Any State\" is reserved for transitions");
            return;
        }
        if (FindStateIn(layer, state.name) >= 0) {
            Error(Member(field, "name"), "state \"" + state.name + "\" is declared twice in layer \"" + layer.name + "\"");
            return;
        }
        std::string clip;
        // Without "clip" the index stays -1, which marks an empty state.
        if (Read(s, "clip", field, clip, false)) {
            state.clip = FindClip(clip);
            if (state.clip < 0) Error(Member(field, "clip"), "no clip named \"" + clip + "\"");
        }
        Read(s, "speed", field, state.speed, false);
        if (state.speed < 0) Error(Member(field, "speed"), "must not be negative");
        std::string speedParameter;
        if (Read(s, "speedParameter", field, speedParameter, false)) {
            state.speedParameter = out_.FindParameter(speedParameter);
            // The test for a negative index must come first: it stops the lookup in
            // out_.parameters when the name was not found.
            if (state.speedParameter < 0 ||
                out_.parameters[static_cast<std::size_t>(state.speedParameter)].type != AnimParamType::Float)
                Error(Member(field, "speedParameter"), "no float parameter named \"" + speedParameter + "\"");
        }
        state.hash = AnimNameHash(state.name);
        layer.states.push_back(std::move(state));
    }

    // A failed lookup and kAnyState are both -1, so the index alone cannot show failure; `ok`
    // does. It is only ever cleared here, never set, so one flag can serve both "from" and "to".
    int StateRef(const json& t, const char* key, const std::string& field, const AnimLayer& layer, bool allowAny, bool& ok) {
        std::string name;
        if (!Read(t, key, field, name, true)) {
            ok = false;
            return -1;
        }
        // For "to", the reserved name goes on to the state search, where it cannot match because
        // ParseState refuses it.
        if (allowAny && name == kAnyStateName) return kAnyState;
        int index = FindStateIn(layer, name);
        if (index < 0) {
            Error(Member(field, key), "no state \"" + name + "\" in layer \"" + layer.name + "\"");
            ok = false;
        }
        return index;
    }

    void ParseTransition(const json& t, const std::string& field, AnimLayer& layer) {
        if (!IsObject(t, field)) return;
        CheckKeys(t, field, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
        AnimTransition transition;
        bool ok = true;
        transition.from = StateRef(t, "from", field, layer, true, ok);
        transition.to = StateRef(t, "to", field, layer, false, ok);
        if (const json* conditions = ArrayAt(t, "conditions", field, false)) {
            // Goes on after a bad condition so that the rest are checked too; the transition as a
            // whole is then dropped.
            for (std::size_t i = 0; i < conditions->size(); ++i) {
                AnimCondition c;
                if (ParseCondition((*conditions)[i], Indexed(Member(field, "conditions"), i), c))
                    transition.conditions.push_back(c);
                else
                    ok = false;
            }
        } else if (t.contains("conditions")) {
            // "conditions" is there but is not an array, which ArrayAt has reported. Clearing `ok`
            // keeps the check below from adding that conditions are needed.
            ok = false;
        }
        // The flag, not the value, marks an exit time, so an exitTime of 0 still counts as one.
        transition.hasExitTime = Read(t, "exitTime", field, transition.exitTime, false);
        if (transition.hasExitTime && transition.exitTime < 0) {
            Error(Member(field, "exitTime"), "must not be negative");
            ok = false;
        }
        float ignoredDuration = 0;
        // Read only so that a value of the wrong kind is reported; the number is not kept.
        Read(t, "duration", field, ignoredDuration, false);
        Read(t, "canTransitionToSelf", field, transition.canTransitionToSelf, false);
        // Runs only if nothing else failed, as the list may be empty merely because its conditions
        // were refused.
        if (ok && transition.conditions.empty() && !transition.hasExitTime) {
            Error(field, "a transition needs conditions or an exit time");
            ok = false;
        }
        if (ok) layer.transitions.push_back(std::move(transition));
    }

    // Returns true only for a condition that can be used as it stands. The parameter is resolved
    // first because its type decides which modes fit and whether a value is needed.
    bool ParseCondition(const json& c, const std::string& field, AnimCondition& out) {
        if (!IsObject(c, field)) return false;
        CheckKeys(c, field, {"parameter", "mode", "value"});
        std::string name;
        if (!Read(c, "parameter", field, name, true)) return false;
        out.parameter = out_.FindParameter(name);
        if (out.parameter < 0) {
            Error(Member(field, "parameter"), "no parameter named \"" + name + "\"");
            return false;
        }
        AnimParamType type = out_.parameters[static_cast<std::size_t>(out.parameter)].type;
        std::string mode;
        if (!Read(c, "mode", field, mode, false)) {
            // Read gives false both for an absent mode and for one of the wrong kind; only the
            // absent one gets a default.
            if (c.contains("mode")) return false;
            // Numeric parameters have no default mode: the empty string fits none in ModeFor, so
            // leaving the mode out is reported as an error.
            mode = type == AnimParamType::Trigger ? "trigger" : type == AnimParamType::Bool ? "true" : "";
        }
        if (!ModeFor(type, mode, out.mode)) {
            Error(Member(field, "mode"), "mode \"" + mode + "\" does not fit the " + AnimParamTypeName(type) + " parameter \"" +
                                             name + "\"");
            return false;
        }
        bool numeric = type == AnimParamType::Float || type == AnimParamType::Int;
        if (!numeric) {
            if (c.contains("value")) Error(Member(field, "value"), "only numeric conditions take a value");
            // A stray value refuses the condition rather than being ignored.
            return !c.contains("value");
        }
        if (type == AnimParamType::Int) {
            int value = 0;
            if (!c.contains("value")) {
                Error(Member(field, "value"), "missing");
                return false;
            }
            if (!Read(c, "value", field, value, false)) return false;
            out.value = static_cast<float>(value);
            return true;
        }
        return Read(c, "value", field, out.value, true);
    }

    // Accepts only the modes that suit the type: "equals" works for an int but is refused for a
    // float. `out` has meaning only when the result is true.
    static bool ModeFor(AnimParamType type, const std::string& mode, AnimConditionMode& out) {
        switch (type) {
            case AnimParamType::Bool:
                if (mode == "true") out = AnimConditionMode::True;
                else if (mode == "false") out = AnimConditionMode::False;
                else return false;
                return true;
            case AnimParamType::Trigger:
                out = AnimConditionMode::Trigger;
                return mode == "trigger";
            case AnimParamType::Float:
                if (mode == "greater") out = AnimConditionMode::Greater;
                else if (mode == "less") out = AnimConditionMode::Less;
                else return false;
                return true;
            case AnimParamType::Int:
                if (mode == "greater") out = AnimConditionMode::Greater;
                else if (mode == "less") out = AnimConditionMode::Less;
                else if (mode == "equals") out = AnimConditionMode::Equals;
                else if (mode == "notEquals") out = AnimConditionMode::NotEquals;
                else return false;
                return true;
        }
        return false;
    }

    const std::string& file_;
    AnimatorController& out_;
    std::vector<std::string>& errors_;
};

}  // namespace

// Parses the text, fills a new controller, and prepares and returns it only if no error was filed.
// The result carries either a controller or at least one error.
AnimatorControllerParse ParseAnimatorController(std::string_view text, const std::string& file,
                                                std::string_view resourcePath) {
    AnimatorControllerParse result;
    json root;
    std::string error;
    // Text that is not readable as JSON gives a single error, since there is no tree to check
    // further.
    if (!ParseJsonText(text, file, root, error)) {
        result.errors.push_back(error);
        return result;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->path = resourcePath.empty() ? file : std::string(resourcePath);
    ControllerParser(file, *controller, result.errors).Parse(root);
    // Any error withholds the whole controller, because it may hold unresolved indices or lack
    // dropped items.
    if (!result.errors.empty()) return result;
    // Must come after parsing, when the states, transitions and keys are complete, and before the
    // result takes the controller through a pointer to const.
    controller->PrepareForPlay();
    result.controller = std::move(controller);
    return result;
}

}  // namespace eng
