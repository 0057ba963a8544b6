#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace eng {

namespace {

constexpr const char* kArgumentKindNames[] = {"None", "Int", "Float", "String"};

GameObject* FindTarget(const UiBinding& binding, GameObject& control) {
    if (binding.target.empty()) return &control;
    // Relative to the control's own hierarchy first, as authored references are.
    if (Transform* t = control.transform().root()->Find(binding.target)) return &t->gameObject();
    return control.world().Find(binding.target);
}

// Operations run on disabled components too, but a live one is preferred.
Component* FindComponentNamed(GameObject& object, const TypeInfo& type) {
    Component* any = nullptr;
    for (const auto& c : object.components()) {
        if (&c->type() != &type) continue;
        if (c->isActiveAndEnabled()) return c.get();
        if (!any) any = c.get();
    }
    return any;
}

}  // namespace

void UiBinding::Fields(eng::Fields& f) {
    f("target", target);
    f("component", component);
    f("operation", operation);
    int kind = static_cast<int>(argument.kind);
    f.Enum("argumentKind", kind, kArgumentKindNames);
    argument.kind = static_cast<OpArg::Kind>(kind);
    f("intArgument", argument.i);
    f("floatArgument", argument.f);
    f("stringArgument", argument.s);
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
    const OpArg& argument = binding.argument.kind == OpArg::Kind::None && value ? *value : binding.argument;
    op->call(*component, argument);
    return true;
}

}  // namespace eng
