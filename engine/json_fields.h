#pragma once
// Reads designer fields from JSON into components and records, collecting every
// authoring error with its file and field instead of stopping at the first.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace eng {

class Transform;

// One step from a component down to a field: a field name, or a list index.
struct FieldStep {
    std::string name;
    int index = -1;
};

// A reference waiting for every object of the load to exist. It remembers the way from
// its component to the field, not the field's address: a later override may resize a
// list and move its elements.
struct PendingReference {
    std::string path;
    std::string where;        // "file: object Component.field"
    Transform* contextRoot;   // nullptr: the scene's roots
    Component* owner;
    std::vector<FieldStep> steps;
    std::string wanted;       // for the error text
};

enum class AssignResult { Assigned, NoSuchComponent, FieldGone };
// Walks owner's fields along `steps` and sets the reference found there to `target`.
AssignResult AssignReference(Component& owner, const std::vector<FieldStep>& steps, GameObject& target);

struct LoadContext {
    std::string file;
    Transform* root = nullptr;  // template root; nullptr in a scene file
    std::vector<std::string>* errors = nullptr;
    std::vector<PendingReference>* pending = nullptr;  // nullptr: references not allowed (records)
};

// The scalar reads every content reader shares (fields, controllers). Each returns nullptr
// when `out` was set, or what is wrong ("expected true or false") for the caller to file
// under the field's name; `out` is then left as it was.
const char* ReadScalar(const nlohmann::json& j, bool& out);
const char* ReadScalar(const nlohmann::json& j, int& out);
const char* ReadScalar(const nlohmann::json& j, float& out);
const char* ReadScalar(const nlohmann::json& j, std::string& out);

class JsonFields : public Fields {
public:
    // `where` names the owner for errors ("island.json: Player Player"); `value` is an
    // object of fields, or (with single = true) one value read through the name "".
    JsonFields(const nlohmann::json& value, std::string where, const LoadContext& ctx, bool single = false);
    // The component whose fields these are, for references (set before reading fields).
    void SetOwner(Component* owner, std::vector<FieldStep> steps = {}) {
        owner_ = owner;
        steps_ = std::move(steps);
    }

    // A key the caller owns (the component's "type"): never read as a field.
    void Reserve(const char* key) { reserved_ = key; }
    // Reports keys that no field claimed. `ignored` keys belong to the caller.
    void CheckUnknown(std::initializer_list<const char*> ignored);

    void Bool(const char* name, bool& v) override;
    void Int(const char* name, int& v) override;
    void Float(const char* name, float& v) override;
    void String(const char* name, std::string& v) override;
    void Vector(const char* name, Vec3& v) override;
    void Colour(const char* name, Color& v) override;
    void CurveField(const char* name, Curve& v) override;
    void Enum(const char* name, int& v, std::span<const char* const> names) override;
    void Object(const char* name, GameObject*& v) override;
    void TransformRef(const char* name, Transform*& v) override;
    void ComponentRef(const char* name, const ComponentSlot& slot) override;
    void TemplateRef(const char* name, Template*& v) override;
    void RecordRef(const char* name, const RecordSlot& slot) override;
    void List(const char* name, const ListSlot& slot) override;
    void Struct(const char* name, const std::function<void(Fields&)>& inner) override;

private:
    const nlohmann::json* Get(const char* name);
    template <class T>
    void Scalar(const char* name, T& v) {
        if (const nlohmann::json* j = Get(name))
            if (const char* problem = ReadScalar(*j, v)) Error(name, problem);
    }
    void Error(const char* name, const std::string& message);
    void Reference(const char* name, std::string wanted);
    std::string FieldName(const char* name) const;

    const nlohmann::json& value_;
    std::string where_;
    LoadContext ctx_;
    bool single_;
    const char* reserved_ = nullptr;
    Component* owner_ = nullptr;
    std::vector<FieldStep> steps_;
    std::vector<std::string> used_;
};

// A JSON number as a float; false when it is no number or would round to infinity.
bool JsonToFloat(const nlohmann::json& j, float& out);
// A JSON whole number as an int; false for fractions and numbers beyond int range.
bool JsonToInt(const nlohmann::json& j, int& out);
bool ReadVec3(const nlohmann::json& j, Vec3& out);
bool ReadColor(const nlohmann::json& j, Color& out);
bool ReadCurve(const nlohmann::json& j, Curve& out);

}  // namespace eng
