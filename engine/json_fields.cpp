#include "engine/json_fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/object.h"
#include "platform/resources.h"

namespace eng {

using nlohmann::json;

bool ReadVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!j[i].is_number()) return false;
    out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

bool ReadColor(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        auto hex = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        if (!std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (const auto& v : j)
        if (!v.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
}

bool ReadCurve(const json& j, Curve& out) {
    const json* keys = &j;
    if (j.is_object()) {
        if (!j.contains("keys") || j.size() != 1) return false;
        keys = &j["keys"];
    }
    if (!keys->is_array()) return false;
    std::vector<Curve::Key> result;
    for (const auto& k : *keys) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return false;
        for (const auto& v : k)
            if (!v.is_number()) return false;
        Curve::Key key{k[0].get<float>(), k[1].get<float>(), 0, 0};
        if (k.size() == 4) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        }
        result.push_back(key);
    }
    out.SetKeys(std::move(result));
    return true;
}

JsonFields::JsonFields(const json& value, std::string where, const LoadContext& ctx, bool single)
    : value_(value), where_(std::move(where)), ctx_(ctx), single_(single) {}

std::string JsonFields::FieldName(const char* name) const { return *name ? std::string(".") + name : std::string(); }

void JsonFields::Error(const char* name, const std::string& message) {
    ctx_.errors->push_back(ctx_.file + ": " + where_ + FieldName(name) + ": " + message);
}

const json* JsonFields::Get(const char* name) {
    if (single_) return &value_;
    if (!value_.is_object()) return nullptr;
    if (reserved_ && std::string_view(name) == reserved_) return nullptr;
    auto it = value_.find(name);
    if (it == value_.end()) return nullptr;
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

void JsonFields::Bool(const char* name, bool& v) {
    if (const json* j = Get(name)) {
        if (j->is_boolean())
            v = j->get<bool>();
        else
            Error(name, "expected true or false");
    }
}

void JsonFields::Int(const char* name, int& v) {
    if (const json* j = Get(name)) {
        if (j->is_number_integer() && j->get<long long>() >= std::numeric_limits<int>::min() &&
            j->get<long long>() <= std::numeric_limits<int>::max())
            v = j->get<int>();
        else
            Error(name, "expected a 32-bit integer");
    }
}

void JsonFields::Float(const char* name, float& v) {
    if (const json* j = Get(name)) {
        if (j->is_number())
            v = j->get<float>();
        else
            Error(name, "expected a number");
    }
}

void JsonFields::String(const char* name, std::string& v) {
    if (const json* j = Get(name)) {
        if (j->is_string())
            v = j->get<std::string>();
        else if (j->is_null())
            v.clear();
        else
            Error(name, "expected a string");
    }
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
        v = j->get<int>();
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

void JsonFields::Reference(const char* name, std::function<bool(GameObject&)> assign, std::string wanted) {
    const json* j = Get(name);
    if (!j || j->is_null()) return;
    if (!j->is_string()) {
        Error(name, "expected an object path");
        return;
    }
    if (!ctx_.pending) {
        Error(name, "object references are not allowed here");
        return;
    }
    ctx_.pending->push_back({j->get<std::string>(), ctx_.file + ": " + where_ + FieldName(name), ctx_.root,
                             std::move(assign), std::move(wanted)});
}

void JsonFields::Object(const char* name, GameObject*& v) {
    Reference(name, [&v](GameObject& o) { v = &o; return true; }, "");
}

void JsonFields::TransformRef(const char* name, Transform*& v) {
    Reference(name, [&v](GameObject& o) { v = &o.transform(); return true; }, "");
}

void JsonFields::ComponentRef(const char* name, const ComponentSlot& slot) {
    auto find = slot.find;
    auto set = slot.set;
    Reference(name, [find, set](GameObject& o) {
        Component* c = find(o);
        if (!c) return false;
        set(c);
        return true;
    }, slot.typeName);
}

void JsonFields::TemplateRef(const char* name, Template*& v) {
    const json* j = Get(name);
    if (!j || j->is_null()) return;
    if (!j->is_string()) {
        Error(name, "expected a resource path");
        return;
    }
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
    slot.resize(j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        JsonFields element((*j)[i], where_ + FieldName(name) + "[" + std::to_string(i) + "]", ctx_, true);
        slot.element(element, i);
    }
}

void JsonFields::Struct(const char* name, const std::function<void(Fields&)>& inner) {
    const json* j = *name || single_ ? Get(name) : &value_;
    if (!j) return;
    if (!j->is_object()) {
        Error(name, "expected an object of fields");
        return;
    }
    JsonFields fields(*j, where_ + FieldName(name), ctx_);
    inner(fields);
    fields.CheckUnknown({});
}

}  // namespace eng
