/*
 * Keeps the table of named C++ types, found by name or by type_info through one process-wide
 * instance. Claim decides whether a name and type are still free and records real conflicts as
 * text; Add then stores the entry and points both lookups at it.
 */
#include "platform/registry.h"

#include <cxxabi.h>

#include <cstdlib>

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

namespace {

// The type as its source spells it, for the conflict lines.
std::string Readable(const std::type_info& type) {
    int status = 0;
    char* spelled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string readable = status == 0 && spelled ? spelled : type.name();
    // The demangler allocates its result with malloc, so it goes back through free; a null result
    // is fine there.
    std::free(spelled);
    return readable;
}

}  // namespace

bool Registry::Claim(const char* name, const std::type_info& type) {
    if (const TypeInfo* registered = Find(type)) {
        // Repeating the same name for the same type is no conflict: it still returns false, but
        // leaves no message.
        if (registered->name != name)
            conflicts_.push_back("the type registered as \"" + registered->name + "\" is registered again as \"" +
                                 name + "\"");
        return false;
    }
    if (const TypeInfo* holder = Find(name)) {
        // The scenes would silently build the later type where they name the earlier one.
        conflicts_.push_back("the type name \"" + std::string(name) + "\" is registered twice, for " +
                             Readable(*holder->cppType) + " and " + Readable(type));
        return false;
    }
    return true;
}

// Checks nothing itself: a name or type already present would have its lookup pointed at the new
// entry.
TypeInfo& Registry::Add(const char* name, const std::type_info& type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = &type;
    // Both maps keep this address. It outlives the move below because only the owning pointer
    // moves, not the TypeInfo.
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
    // An unregistered type falls back to the compiler's own spelling, so the result is not null.
    return info ? info->name.c_str() : type.name();
}

}  // namespace eng
