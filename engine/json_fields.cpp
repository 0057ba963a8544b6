/*
 * Reads JSON values into the fields that an object describes through the Fields interface, and
 * files each mismatch as an error text so that loading can go on. Get looks a key up and marks it
 * as used, which lets CheckUnknown report the keys left over, so that check must run after the
 * fields are read. Lists and structs make nested readers that carry the steps taken so far.
 * References to scene objects are queued with those steps, and AssignReference later walks the
 * owner's fields along them to store the pointer.
 */
#include "engine/json_fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/object.h"
#include "platform/resources.h"

namespace eng {

using nlohmann::json;

bool JsonToFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    // Decimals just above the largest float still round to it; from half a step above, to infinity.
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    const double d = j.get<double>();
    // The negated comparison turns NaN away too, which a plain "too large" test would let through.
    if (!(std::fabs(d) < kRoundsToInfinity)) return false;
    // A double between the largest float and the bound is outside the range the cast is defined
    // for, so it is first brought to the largest float.
    out = static_cast<float>(std::clamp(d, double(-std::numeric_limits<float>::max()),
                                        double(std::numeric_limits<float>::max())));
    return true;
}

bool JsonToInt(const json& j, int& out) {
    // Unsigned values must be tested first, because is_number_integer is true for them as well:
    // 18446744073709551615 read as a signed 64-bit number would be -1 and pass as an int.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    } else if (j.is_number_integer()) {
        const std::int64_t n = j.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    } else {
        return false;
    }
    out = static_cast<int>(j.get<std::int64_t>());
    return true;
}

namespace {
// The caller must have checked that j is an array of at least count elements. On failure the
// earlier elements of out are already written, so callers read into a local array and copy it over
// on success.
bool ReadFloats(const json& j, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!JsonToFloat(j[i], out[i])) return false;
    return true;
}
}  // namespace

const char* ReadScalar(const json& j, bool& out) {
    if (!j.is_boolean()) return "expected true or false";
    out = j.get<bool>();
    return nullptr;
}

const char* ReadScalar(const json& j, int& out) {
    // Testing the kind first keeps the two messages apart: past this line, only the size of the
    // number can make JsonToInt fail.
    if (!j.is_number_integer()) return "expected a whole number";
    if (!JsonToInt(j, out)) return "beyond the range of a 32-bit integer";
    return nullptr;
}

const char* ReadScalar(const json& j, float& out) {
    if (!JsonToFloat(j, out)) return j.is_number() ? "beyond the range of a float" : "expected a number";
    return nullptr;
}

const char* ReadScalar(const json& j, std::string& out) {
    if (!j.is_string()) return "expected a string";
    out = j.get<std::string>();
    return nullptr;
}

bool ReadVec3(const json& j, Vec3& out) {
    float v[3];
    if (!j.is_array() || j.size() != 3 || !ReadFloats(j, v, 3)) return false;
    out = Vec3(v[0], v[1], v[2]);
    return true;
}

bool ReadColor(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Two hex digits become 0 to 1: "#ff8000" gives 1, 128 / 255 (about 0.502) and 0.
        // std::stoi throws when it finds no digits, so this must not be called until the check
        // below has passed.
        auto hex = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        if (!std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return true;
    }
    // The preset 1 is the alpha of a three-number colour. Numbers in an array are taken as they
    // stand, with no limit to 0..1.
    float v[4] = {0, 0, 0, 1};
    if (!j.is_array() || (j.size() != 3 && j.size() != 4) || !ReadFloats(j, v, j.size())) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Takes a bare array of keys or an object whose sole member is "keys". A key of two numbers leaves
// both tangents at 0. The keys are gathered aside, so one bad key leaves the old curve untouched;
// an empty array sets a curve without keys.
bool ReadCurve(const json& j, Curve& out) {
    const json* keys = &j;
    if (j.is_object()) {
        if (!j.contains("keys") || j.size() != 1) return false;
        keys = &j["keys"];
    }
    if (!keys->is_array()) return false;
    std::vector<Curve::Key> result;
    for (const auto& k : *keys) {
        float v[4] = {0, 0, 0, 0};
        if (!k.is_array() || (k.size() != 2 && k.size() != 4) || !ReadFloats(k, v, k.size())) return false;
        result.push_back({v[0], v[1], v[2], v[3]});
    }
    out.SetKeys(std::move(result));
    return true;
}

// The JSON value is held by reference and must outlive this reader. The context is copied, but its
// pointers still lead to the same error and pending lists, so nested readers report to the same
// place. The error list must be set before anything is reported.
JsonFields::JsonFields(const json& value, std::string where, const LoadContext& ctx, bool single)
    : value_(value), where_(std::move(where)), ctx_(ctx), single_(single) {}

std::string JsonFields::FieldName(const char* name) const { return *name ? std::string(".") + name : std::string(); }

void JsonFields::Error(const char* name, const std::string& message) {
    ctx_.errors->push_back(ctx_.file + ": " + where_ + FieldName(name) + ": " + message);
}

const json* JsonFields::Get(const char* name) {
    if (single_) return &value_;
    if (!value_.is_object()) return nullptr;
    // A reserved key is not marked as used either, so the caller has to pass it to CheckUnknown as
    // ignored or it is reported.
    if (reserved_ && std::string_view(name) == reserved_) return nullptr;
    auto it = value_.find(name);
    if (it == value_.end()) return nullptr;
    // Marked before the value is looked at: a field of the wrong type gives its own error and not
    // an "unknown field" as well.
    used_.emplace_back(name);
    return &*it;
}

void JsonFields::CheckUnknown(std::initializer_list<const char*> ignored) {
    if (single_ || !value_.is_object()) return;
    for (auto it = value_.begin(); it != value_.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(used_.begin(), used_.end(), key) != used_.end()) continue;
        if (std::any_of(ignored.begin(), ignored.end(), [&](const char* k) { return key == k; })) continue;
        Error(key.c_str(), "unknown field");
    }
}

void JsonFields::Bool(const char* name, bool& v) { Scalar(name, v); }
void JsonFields::Int(const char* name, int& v) { Scalar(name, v); }
void JsonFields::Float(const char* name, float& v) { Scalar(name, v); }

void JsonFields::String(const char* name, std::string& v) {
    const json* j = Get(name);
    // For strings, null means empty. A missing key is different: it leaves the value the field
    // already has.
    if (j && j->is_null())
        v.clear();
    else if (j)
        Scalar(name, v);
}

void JsonFields::Vector(const char* name, Vec3& v) {
    if (const json* j = Get(name))
        if (!ReadVec3(*j, v)) Error(name, "expected [x, y, z]");
}

void JsonFields::Colour(const char* name, Color& v) {
    if (const json* j = Get(name))
        if (!ReadColor(*j, v)) Error(name, "expected [r, g, b, a] or \"#rrggbb\"");
}

void JsonFields::CurveField(const char* name, Curve& v) {
    if (const json* j = Get(name))
        if (!ReadCurve(*j, v)) Error(name, "expected a curve: [[time, value], [time, value, inTangent, outTangent], ...]");
}

void JsonFields::Enum(const char* name, int& v, std::span<const char* const> names) {
    const json* j = Get(name);
    if (!j) return;
    if (j->is_number_integer()) {
        // A named enumeration numbers its names from 0: any other number names no value.
        int n = 0;
        const bool fits = JsonToInt(*j, n);
        // With three names, 0 to 2 are accepted, and 3 or -1 gets the error "expected a number
        // 0..2 or a name". Without names, any number that fits an int is taken.
        if (!names.empty() && (!fits || n < 0 || n >= static_cast<int>(names.size()))) {
            Error(name, "expected a number 0.." + std::to_string(names.size() - 1) + " or a name");
            return;
        }
        if (!fits) {
            Error(name, "beyond the range of a 32-bit integer");
            return;
        }
        v = n;
        return;
    }
    if (j->is_string()) {
        std::string s = j->get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) {
                v = static_cast<int>(i);
                return;
            }
        std::string known;
        for (const char* n : names) known += (known.empty() ? "" : ", ") + std::string(n);
        Error(name, "unknown value \"" + s + "\"" + (known.empty() ? "" : " (one of: " + known + ")"));
        return;
    }
    Error(name, "expected a name or a number");
}

void JsonFields::Reference(const char* name, std::string wanted) {
    const json* j = Get(name);
    // Null, like a missing key, queues nothing and leaves the pointer as it is.
    if (!j || j->is_null()) return;
    if (!j->is_string()) {
        Error(name, "expected an object path");
        return;
    }
    if (!ctx_.pending || !owner_) {
        Error(name, "object references are not allowed here");
        return;
    }
    std::vector<FieldStep> steps = steps_;
    // A list has already added the steps for its element, so a single-value reader adds none.
    // Element 2 of "targets" arrives here with {"targets", -1}, {"", 2}.
    if (!single_) steps.push_back({name, -1});
    ctx_.pending->push_back({j->get<std::string>(), ctx_.file + ": " + where_ + FieldName(name), ctx_.root, owner_,
                             std::move(steps), std::move(wanted)});
}

void JsonFields::Object(const char* name, GameObject*& v) { Reference(name, ""); }

void JsonFields::TransformRef(const char* name, Transform*& v) { Reference(name, ""); }

void JsonFields::ComponentRef(const char* name, const ComponentSlot& slot) { Reference(name, slot.typeName); }

namespace {

// Follows a list of steps through a component's fields and assigns the reference there.
class PathAssign : public Fields {
public:
    // The owner offers its fields one after another, and a visit that is not the next step is
    // passed over. Both arguments are held by reference and must outlive the walk.
    PathAssign(const std::vector<FieldStep>& steps, GameObject& target) : steps_(steps), target_(target) {}
    // Stays as it is when no field matches the steps or when they lead to a field of another kind.
    AssignResult result = AssignResult::FieldGone;

    void Bool(const char* name, bool&) override { Other(name); }
    void Int(const char* name, int&) override { Other(name); }
    void Float(const char* name, float&) override { Other(name); }
    void String(const char* name, std::string&) override { Other(name); }
    void Vector(const char* name, Vec3&) override { Other(name); }
    void Colour(const char* name, Color&) override { Other(name); }
    void CurveField(const char* name, Curve&) override { Other(name); }
    void Enum(const char* name, int&, std::span<const char* const>) override { Other(name); }
    void TemplateRef(const char* name, Template*&) override { Other(name); }
    void RecordRef(const char* name, const RecordSlot&) override { Other(name); }
    void Object(const char* name, GameObject*& v) override {
        if (Leaf(name)) {
            v = &target_;
            result = AssignResult::Assigned;
        }
    }
    void TransformRef(const char* name, Transform*& v) override {
        if (Leaf(name)) {
            v = &target_.transform();
            result = AssignResult::Assigned;
        }
    }
    void ComponentRef(const char* name, const ComponentSlot& slot) override {
        if (!Leaf(name)) return;
        Component* c = slot.find(target_);
        if (!c) {
            result = AssignResult::NoSuchComponent;
            return;
        }
        slot.set(c);
        result = AssignResult::Assigned;
    }
    void List(const char* name, const ListSlot& slot) override {
        if (!Enter(name)) return;
        // A list has to be followed by an index step. Without one the way cannot go on, and done_
        // stops the remaining visits from matching.
        if (at_ >= steps_.size() || steps_[at_].index < 0) {
            done_ = true;
            return;
        }
        std::size_t index = static_cast<std::size_t>(steps_[at_++].index);
        if (index >= slot.size()) {  // a later override shortened the list
            done_ = true;
            return;
        }
        // Makes the next visit with an empty name count as the chosen element. It has to be set
        // before the slot presents that element.
        element_ = true;
        slot.element(*this, index);
    }
    void Struct(const char* name, const std::function<void(Fields&)>& inner) override {
        if (Enter(name)) inner(*this);
    }

private:
    // True when this visit is the next step of the way; consumes it.
    bool Enter(const char* name) {
        if (done_) return false;
        // An element's visit uses up no step, as List has already consumed its index. For
        // {"targets", -1}, {"", 2}, {"aim", -1}, List moves at_ to 2, the element's struct leaves
        // it there, and "aim" moves it to 3, the end.
        if (element_) {
            if (*name) return false;
            element_ = false;  // the list element itself
            return true;
        }
        if (at_ >= steps_.size() || steps_[at_].index >= 0 || steps_[at_].name != name) return false;
        ++at_;
        return true;
    }
    bool Leaf(const char* name) {
        if (!Enter(name)) return false;
        done_ = true;
        // Steps left over mean that the way goes deeper than this field, so nothing is assigned,
        // yet the walk is over.
        return at_ == steps_.size();
    }
    void Other(const char* name) {
        if (Enter(name)) done_ = true;  // the way leads to a field that holds no reference
    }
    const std::vector<FieldStep>& steps_;
    GameObject& target_;
    std::size_t at_ = 0;
    bool element_ = false;
    bool done_ = false;
};

}  // namespace

// Steps are matched by name and nesting, so the owner's Fields must present its fields in the same
// shape as when the reference was read.
AssignResult AssignReference(Component& owner, const std::vector<FieldStep>& steps, GameObject& target) {
    PathAssign walk(steps, target);
    owner.Fields(walk);
    return walk.result;
}

void JsonFields::TemplateRef(const char* name, Template*& v) {
    const json* j = Get(name);
    if (!j || j->is_null()) return;
    if (!j->is_string()) {
        Error(name, "expected a resource path");
        return;
    }
    // Templates are loaded at once and not queued. A failed load leaves the field null, whatever
    // it held before.
    v = Resources::LoadTemplate(j->get<std::string>());
    if (!v) Error(name, "no object template \"" + j->get<std::string>() + "\"");
}

void JsonFields::RecordRef(const char* name, const RecordSlot& slot) {
    const json* j = Get(name);
    if (!j || j->is_null()) return;
    if (!j->is_string()) {
        Error(name, "expected a resource path");
        return;
    }
    Record* r = Resources::LoadRecord(j->get<std::string>());
    if (!r)
        Error(name, "no record \"" + j->get<std::string>() + "\"");
    else if (!slot.set(r))
        Error(name, "the record \"" + j->get<std::string>() + "\" is of another type");
}

void JsonFields::List(const char* name, const ListSlot& slot) {
    const json* j = Get(name);
    if (!j) return;
    if (!j->is_array()) {
        Error(name, "expected a list");
        return;
    }
    // The list takes the length of the JSON array before its elements are read in place, so an
    // empty array leaves it empty.
    slot.resize(j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        // The index becomes part of the error text: element 1 of "points" in "Gate" is reported as
        // "Gate.points[1]".
        JsonFields element((*j)[i], where_ + FieldName(name) + "[" + std::to_string(i) + "]", ctx_, true);
        std::vector<FieldStep> steps = steps_;
        if (!single_) steps.push_back({name, -1});
        // In a list within a list, the inner one adds just its index, so the steps read {"rows",
        // -1}, {"", 1}, {"", 0}.
        steps.push_back({"", static_cast<int>(i)});
        element.SetOwner(owner_, std::move(steps));
        slot.element(element, i);
    }
}

void JsonFields::Struct(const char* name, const std::function<void(Fields&)>& inner) {
    // An empty name outside a list means that this reader's whole value is the struct.
    const json* j = *name || single_ ? Get(name) : &value_;
    if (!j) return;
    if (!j->is_object()) {
        Error(name, "expected an object of fields");
        return;
    }
    JsonFields fields(*j, where_ + FieldName(name), ctx_);
    std::vector<FieldStep> steps = steps_;
    // Must mirror what PathAssign consumes: a struct that is itself a list element adds no step,
    // while any other adds one, even with an empty name.
    if (!single_ || *name) steps.push_back({name, -1});
    fields.SetOwner(owner_, std::move(steps));
    inner(fields);
    // The outer reader marks at most the struct's own key, so stray keys inside it have to be
    // reported here.
    fields.CheckUnknown({});
}

}  // namespace eng
