#pragma once
// Designer fields and callable operations of component and record types. One table per
// type serves the content loader, button bindings, animation events and the inspector.
#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/curve.h"
#include "platform/math.h"

namespace eng {

class GameObject;
class Transform;
class Component;
class Record;
class Template;

// A reference field to a component of some type: the loader finds the component on
// the referenced object; the inspector shows what it points to.
struct ComponentSlot {
    const char* typeName;                              // registered name of the wanted type
    std::function<Component*(GameObject&)> find;       // first component of that type on an object
    std::function<void(Component*)> set;
    std::function<Component*()> get;
};

struct RecordSlot {
    std::function<bool(Record*)> set;                  // false when the record has the wrong type
    std::function<Record*()> get;
    std::function<std::string()> path;                 // resource path, for the inspector
};

// A list whose elements are themselves fields; `resize` then `element(i)` for each.
struct ListSlot {
    std::function<std::size_t()> size;
    std::function<void(std::size_t)> resize;
    std::function<void(class Fields&, std::size_t index)> element;
};

// Visits the designer fields of one object. Implementations: the JSON loader, the
// inspector, the scene checker. Game code writes `f("name", member)` for each field.
class Fields {
public:
    virtual ~Fields() = default;

    virtual void Bool(const char* name, bool& v) = 0;
    virtual void Int(const char* name, int& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void String(const char* name, std::string& v) = 0;
    virtual void Vector(const char* name, Vec3& v) = 0;
    virtual void Colour(const char* name, Color& v) = 0;
    virtual void CurveField(const char* name, Curve& v) = 0;
    virtual void Enum(const char* name, int& v, std::span<const char* const> names) = 0;
    virtual void Object(const char* name, GameObject*& v) = 0;
    virtual void TransformRef(const char* name, Transform*& v) = 0;
    virtual void ComponentRef(const char* name, const ComponentSlot& slot) = 0;
    virtual void TemplateRef(const char* name, Template*& v) = 0;
    virtual void RecordRef(const char* name, const RecordSlot& slot) = 0;
    virtual void List(const char* name, const ListSlot& slot) = 0;
    // A nested plain record (settings groups, progress data): its own fields inside.
    virtual void Struct(const char* name, const std::function<void(Fields&)>& inner) = 0;

    template <class T>
    void operator()(const char* name, T& value);
};

template <class E>
concept HasEnumNames = requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

template <class T>
concept HasFieldsMember = requires(T t, Fields& f) { t.Fields(f); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

const char* RegisteredName(const std::type_info& type);

template <class T>
Component* FindComponentOn(GameObject& object);

template <class T>
void Fields::operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        Bool(name, value);
    } else if constexpr (std::is_same_v<T, int>) {
        Int(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        Float(name, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        String(name, value);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        Vector(name, value);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        // No two-component vector in content: a Vec2 is authored as [x, y, 0].
        Vec3 wide(value.x, value.y, 0);
        Vector(name, wide);
        value = Vec2(wide.x, wide.y);
    } else if constexpr (std::is_same_v<T, Color>) {
        Colour(name, value);
    } else if constexpr (std::is_same_v<T, Curve>) {
        CurveField(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int raw = static_cast<int>(value);
        if constexpr (HasEnumNames<T>) {
            Enum(name, raw, EnumNames(value));
        } else {
            Enum(name, raw, {});
        }
        value = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, GameObject*>) {
        Object(name, value);
    } else if constexpr (std::is_same_v<T, Transform*>) {
        TransformRef(name, value);
    } else if constexpr (std::is_same_v<T, Template*>) {
        TemplateRef(name, value);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        using C = std::remove_pointer_t<T>;
        ComponentRef(name, ComponentSlot{
            RegisteredName(typeid(C)),
            [](GameObject& o) { return FindComponentOn<C>(o); },
            [&value](Component* c) { value = dynamic_cast<C*>(c); },
            [&value]() -> Component* { return value; }});
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Record, std::remove_pointer_t<T>>) {
        using R = std::remove_pointer_t<T>;
        RecordRef(name, RecordSlot{
            [&value](Record* r) {
                value = dynamic_cast<R*>(r);
                return r == nullptr || value != nullptr;
            },
            [&value]() -> Record* { return value; },
            [&value]() -> std::string { return value ? value->ResourcePath() : std::string(); }});
    } else if constexpr (IsVector<T>::value) {
        ListSlot slot{[&value]() { return value.size(); }, [&value](std::size_t n) { value.resize(n); },
                      [&value](Fields& f, std::size_t i) { f("", value[i]); }};
        List(name, slot);
    } else if constexpr (HasFieldsMember<T>) {
        Struct(name, [&value](Fields& f) { value.Fields(f); });
    } else {
        static_assert(sizeof(T) == 0, "this field type has no designer representation");
    }
}

// A parameter that a button binding or an animation event passes to an operation.
struct OpArg {
    enum class Kind { None, Int, Float, String } kind = Kind::None;
    int i = 0;
    float f = 0;
    std::string s;
};

struct Operation {
    std::string name;
    std::function<void(Component&, const OpArg&)> call;
};

// Builds the operation table of one component type: `ops("FindFish", &Fisher::FindFish)`.
template <class T>
class Operations {
public:
    explicit Operations(std::vector<Operation>& out) : out_(out) {}
    void operator()(const char* name, void (T::*method)()) {
        out_.push_back({name, [method](Component& c, const OpArg&) { (static_cast<T&>(c).*method)(); }});
    }
    void operator()(const char* name, void (T::*method)(int)) {
        out_.push_back({name, [method](Component& c, const OpArg& a) {
                            (static_cast<T&>(c).*method)(a.kind == OpArg::Kind::Float ? int(a.f) : a.i);
                        }});
    }
    void operator()(const char* name, void (T::*method)(float)) {
        out_.push_back({name, [method](Component& c, const OpArg& a) {
                            (static_cast<T&>(c).*method)(a.kind == OpArg::Kind::Int ? float(a.i) : a.f);
                        }});
    }
    void operator()(const char* name, void (T::*method)(const std::string&)) {
        out_.push_back({name, [method](Component& c, const OpArg& a) { (static_cast<T&>(c).*method)(a.s); }});
    }
    // Operations taking an enumeration: the argument is its number.
    template <class E>
        requires std::is_enum_v<E>
    void operator()(const char* name, void (T::*method)(E)) {
        out_.push_back({name, [method](Component& c, const OpArg& a) {
                            (static_cast<T&>(c).*method)(static_cast<E>(a.i));
                        }});
    }
    void Custom(const char* name, std::function<void(T&, const OpArg&)> fn) {
        out_.push_back({name, [fn](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); }});
    }

private:
    std::vector<Operation>& out_;
};

}  // namespace eng
