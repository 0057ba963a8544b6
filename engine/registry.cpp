#include "platform/registry.h"

#include "platform/log.h"

namespace eng {

const Operation* TypeInfo::FindOperation(std::string_view op) const {
    for (const Operation& o : operations)
        if (o.name == op) return &o;
    return nullptr;
}

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Add(const char* name, const std::type_info& type) {
    auto existing = byType_.find(type);
    if (existing != byType_.end()) {
        // Registering twice keeps the first entry; fields and operations are the same.
        return *existing->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = &type;
    TypeInfo& ref = *info;
    byName_[name] = &ref;
    byType_[type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const char* RegisteredName(const std::type_info& type) {
    const TypeInfo* info = Registry::Get().Find(type);
    return info ? info->name.c_str() : type.name();
}

}  // namespace eng
