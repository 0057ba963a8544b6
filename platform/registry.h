#pragma once
// The table of component and record types: names, factories, designer fields (through
// each instance's Fields()) and callable operations.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace eng {

class Component;
class Record;

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    std::function<std::unique_ptr<Component>()> createComponent;  // set for components
    std::function<std::unique_ptr<Record>()> createRecord;        // set for records
    std::vector<Operation> operations;
    // Whether the type has its own per-frame steps: the frame only visits those that do.
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    const Operation* FindOperation(std::string_view op) const;
};

template <class T>
concept HasOperations = requires(Operations<T>& ops) { T::Operations(ops); };

class Registry {
public:
    static Registry& Get();

    // Registering a type again under its own name does nothing. A name that another type
    // holds, or a second name for a type, is refused and kept in conflicts().
    template <class T>
    void AddComponent(const char* name) {
        if (!Claim(name, typeid(T))) return;
        TypeInfo& info = Add(name, typeid(T));
        info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
        // A type that does not declare Update itself names the base's; no override, no visit.
        info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (HasOperations<T>) {
            Operations<T> ops(info.operations);
            T::Operations(ops);
        }
    }

    template <class T>
    void AddRecord(const char* name) {
        if (!Claim(name, typeid(T))) return;
        TypeInfo& info = Add(name, typeid(T));
        info.createRecord = [] { return std::unique_ptr<Record>(new T()); };
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    // Every refused registration, one line each; start-up stops when there is one.
    const std::vector<std::string>& conflicts() const { return conflicts_; }

private:
    bool Claim(const char* name, const std::type_info& type);
    TypeInfo& Add(const char* name, const std::type_info& type);
    std::vector<std::string> conflicts_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Registers the engine's own component types (colliders, renderers, UI, ...). Idempotent.
void RegisterEngineTypes();

}  // namespace eng
