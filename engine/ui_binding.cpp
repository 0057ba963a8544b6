/*
 * Connects a UI control to an operation on some component by looking up three authored strings:
 * the object, the component type and the operation. ValidateBindings reports what fails to resolve
 * as a list of problems, while InvokeBinding repeats the same lookups on every call, logs the
 * first failure and returns false. Both go through the same two helpers, so they agree on which
 * object and component a binding means.
 */
#include <string>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace eng {

namespace {

constexpr const char* kArgumentKindNames[] = {"None", "Int", "Float", "String"};

GameObject* FindTarget(const UiBinding& binding, GameObject& control) {
    // An empty target means the control itself; otherwise the search starts at the top of the
    // control's hierarchy and falls back to the whole world.
    if (binding.target.empty()) return &control;
    // Relative to the control's own hierarchy first, as authored references are.
    if (Transform* t = control.transform().root()->Find(binding.target)) return &t->gameObject();
    return control.world().Find(binding.target);
}

// Operations run on disabled components too, but a live one is preferred.
Component* FindComponentNamed(GameObject& object, const TypeInfo& type) {
    Component* any = nullptr;
    for (const auto& c : object.components()) {
        // Types are compared by address, so a component matches only if its type() is this very
        // TypeInfo object.
        if (&c->type() != &type || c->destroyed()) continue;
        if (c->isActiveAndEnabled()) return c.get();
        // Remembers the first match that isn't live, returned only if the loop finds no active and
        // enabled one.
        if (!any) any = c.get();
    }
    return any;
}

}  // namespace

void UiBinding::Fields(eng::Fields& f) {
    f("target", target);
    f("component", component);
    f("operation", operation);
    // The kind passes through an int for the Enum call and is written back, so a value changed by
    // the field visitor reaches the argument.
    int kind = static_cast<int>(argument.kind);
    f.Enum("argumentKind", kind, kArgumentKindNames);
    argument.kind = static_cast<OpArg::Kind>(kind);
    f("intArgument", argument.i);
    f("floatArgument", argument.f);
    f("stringArgument", argument.s);
}

void ValidateBindings(const std::vector<UiBinding>& bindings, const char* field, GameObject& control,
                      std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        std::string at = std::string(field) + "[" + std::to_string(i) + "]: ";
        GameObject* target = FindTarget(b, control);
        const TypeInfo* type = Registry::Get().Find(b.component);
        if (!target)
            problems.push_back(at + "no object '" + b.target + "'");
        else if (!type)
            problems.push_back(at + "no component type '" + b.component + "'");
        else if (!FindComponentNamed(*target, *type))
            problems.push_back(at + target->name + " has no " + b.component);
        // Checked apart from the chain above, so a binding with both a missing object and an
        // unknown operation reports two problems.
        if (type && !type->FindOperation(b.operation))
            problems.push_back(at + b.component + " has no operation '" + b.operation + "'");
    }
}

bool InvokeBinding(const UiBinding& binding, GameObject& control, const OpArg* value) {
    GameObject* target = FindTarget(binding, control);
    if (!target) {
        Log::Error("UI binding on " + control.name + ": no object '" + binding.target + "'");
        return false;
    }
    const TypeInfo* type = Registry::Get().Find(binding.component);
    Component* component = type ? FindComponentNamed(*target, *type) : nullptr;
    if (!component) {
        Log::Error("UI binding on " + control.name + ": " + target->name + " has no " + binding.component);
        return false;
    }
    const Operation* op = type->FindOperation(binding.operation);
    if (!op) {
        Log::Error("UI binding on " + control.name + ": " + binding.component + " has no operation '" +
                   binding.operation + "'");
        return false;
    }
    // An authored argument wins: with Int 3 authored, a passed value is ignored. The caller's
    // value is used only when the authored kind is None.
    const OpArg& argument = binding.argument.kind == OpArg::Kind::None && value ? *value : binding.argument;
    op->call(*component, argument);
    return true;
}

}  // namespace eng
