/*
 * Keeps each object's active state in step with its ancestors and passes component and routine
 * requests to the world's core. activeSelf_ is the object's own switch, activeInHierarchy_ caches
 * it combined with the parent's state, and components hold a copy in objectActive_. A change is
 * pushed through the whole subtree before the core is told.
 */
#include <cstdlib>

#include "engine/world_core.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace eng {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(world), transform_(*this) {}

GameObject::~GameObject() = default;

// Reads the parent's cached flag, so parents must be refreshed before their children.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    for (const auto& c : components_) {
        if (c->objectActive_ == activeInHierarchy_) continue;
        c->objectActive_ = activeInHierarchy_;
        if (c->started_) world_.core().RelistForUpdates(*c);
    }
    for (Transform* child : transform_.children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Switching on an object under an inactive parent changes activeSelf_ alone, and the core
    // hears nothing.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (was == now) return;
    if (now)
        world_.core().OnObjectActivated(*this);
    else
        world_.core().OnObjectDeactivated(*this);
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.createComponent();
    // These fields must be set before OnComponentAdded, since the component's accessors go through
    // object_. The returned reference survives growth of components_, which holds pointers.
    c->object_ = this;
    c->objectActive_ = activeInHierarchy_;
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_.core().OnComponentAdded(ref);
    return ref;
}

Transform& Component::transform() const { return object_->transform(); }

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    object_->world().core().OnComponentEnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return object_->world().core().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) { object_->world().core().StopRoutine(handle); }

void Component::StopAllRoutines() { object_->world().core().StopRoutinesOf(*this); }

const TypeInfo& TypeOf(const std::type_info& type) {
    const TypeInfo* info = Registry::Get().Find(type);
    if (!info) {
        Log::Error(std::string("Component type is not registered: ") + type.name());
        std::abort();
    }
    return *info;
}

}  // namespace eng
