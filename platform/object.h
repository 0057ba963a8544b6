#pragma once
// Scene objects, transforms and components: the object model game code is written against.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace eng {

class World;
class Collider;
class GameObject;
struct TypeInfo;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        MarkWorldStale();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = q;
        MarkWorldStale();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        MarkWorldStale();
    }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    // Read many times a frame and mostly kept: the check is inline, the refresh is not.
    Vec3 position() const {
        RefreshWorld();
        return worldPosition_;
    }
    Quat rotation() const { return FreshRotation(); }
    Vec3 lossyScale() const {
        RefreshWorld();
        return worldScale_;
    }
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    // Both at once, for a mover that sets both every frame: the same local values. The rotation
    // comes by value, in registers: a quaternion just returned lies in memory as two halves, and
    // one 16-byte load of them has to wait for the stores to retire.
    void SetPositionAndRotation(const Vec3& position, Quat rotation);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 localToWorldMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    // Changes whenever the world position, rotation or scale may have changed since it was
    // last read, so a value derived from them can be kept while it stays the same.
    std::uint64_t worldVersion() const { return worldVersion_; }

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless `worldPositionStays` is false,
    // in which case the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    // Room for `count` children, for a parent that takes objects in during play.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    Transform* Find(std::string_view path) const;  // "Child/Grandchild", inactive included
    Transform* root();
    int GetSiblingIndex() const;

private:
    // The world matrix, position, rotation and scale are kept from their last reading until this
    // transform or one above it changes. A stale transform's children are all stale too, so
    // marking stops at the first stale one.
    void MarkWorldStale() {
        if (worldStale_) return;
        worldStale_ = true;
        ++worldVersion_;
        for (Transform* c : children_) c->MarkWorldStale();
    }
    void RefreshWorld() const {
        if (worldStale_) RebuildWorld();
    }
    void RebuildWorld() const;
    // The world rotation is worked out on first reading after a refresh: most refreshes are
    // for a collider's position and scale under a moving boat, which never ask for it.
    void RebuildRotation() const;
    // The kept world rotation in place, so a child's product reads it without a copy.
    const Quat& FreshRotation() const {
        RefreshWorld();
        if (rotationStale_) RebuildRotation();
        return worldRotation_;
    }
    const Quat& InverseRotation() const;
    Quat LocalRotationUnderParent(const Quat& world) const;
    // Fresh, with its inverse matrix and inverse rotation already worked out.
    bool KeepsInverses() const { return !worldStale_ && !worldFlat_ && !inverseStale_ && !rotationInverseStale_; }

    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable bool worldStale_ = true;
    std::uint64_t worldVersion_ = 0;
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool rotationStale_ = false;
    mutable Vec3 worldScale_{1, 1, 1};
    mutable Mat4 worldMatrix_{1};  // local to world, kept with the values above
    mutable Mat4 worldInverse_{1};  // world to local, worked out on first use after a refresh
    mutable bool inverseStale_ = true;
    mutable Quat worldRotationInverse_{1, 0, 0, 0};  // worked out on first use after a refresh
    mutable bool rotationInverseStale_ = true;
    mutable bool worldFlat_ = false;  // a scale of 0 here or above: no inverse matrix exists
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    // Lifecycle hooks, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // Designer fields; the loader, inspector and checker go through this.
    virtual void Fields(eng::Fields& f) {}
    // Working values the component itself sets while it runs (a flight's speed, its
    // timer): the inspector shows them read-only, and content cannot set them.
    virtual void State(eng::Fields& f) {}
    // After a load has resolved every reference: names the fields that the scene must set
    // and did not (or set wrongly), so the load reports them instead of the game failing later.
    virtual void Validate(std::vector<std::string>& problems) const {}

    // Timed routines owned by this component. The first step runs inside the call.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

private:
    friend class World;
    friend class WorldCore;
    friend class GameObject;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t creationOrder_ = 0;  // the world's update order
    // The object's activeInHierarchy, kept beside the other flags the frame loop reads, so
    // walking the update list touches the component and not also its object.
    bool objectActive_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool listed_ = false;  // on the world's update lists: started, enabled, on an active object
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date on every SetActive and re-parenting, since every update asks.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool destroyed() const { return destroyed_; }

    template <class T>
    T& AddComponent();
    Component& AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

private:
    friend class World;
    friend class WorldCore;
    friend class Transform;
    void RefreshActiveInHierarchy();  // this object and everything below it
    World& world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    int sceneHandle_ = 0;
};

// Asked of every component in every frame loop: inline.
inline bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && objectActive_; }

// ---- templates ----

template <class T>
Component* FindComponentOn(GameObject& object) {
    return object.GetComponent<T>();
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : transform_.children())
        if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children()) child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return object_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}

const TypeInfo& TypeOf(const std::type_info& type);

template <class T>
T& GameObject::AddComponent() {
    return static_cast<T&>(AddComponent(TypeOf(typeid(T))));
}

}  // namespace eng
