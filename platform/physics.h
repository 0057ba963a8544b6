#pragma once
// Physics, small and ours: trigger volumes, sphere overlap queries and a minimal rigid body.
//
//   - Colliders (box, sphere, capsule) follow their object's transform. A collider takes
//     part while it is enabled on an active object.
//   - Each physics step (frame step 2) moves the rigid bodies, then finds the overlapping
//     pairs in which at least one collider is a trigger, and sends OnTriggerEnter / Stay /
//     Exit to every component on both objects, in the order the pairs began.
//   - Disabling a collider, deactivating or destroying its object ends its overlaps without
//     an exit; when it comes back while still overlapping it gets an enter again. Hooks may
//     disable, destroy or move anything: events whose colliders were disabled or deactivated
//     earlier in the step are dropped. Destruction takes effect at the end of the frame, so
//     events already due this step still arrive.
//   - Two colliders on the same object never pair.
//   - Queries see the shapes where their objects are now, not as of the last step.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/physics_shape.h"

namespace eng {

// ---------------------------------------------------------------- components

class PhysicsWorld;

// Base of the collider shapes. `center` is in the object's local space. Tag and layer are
// the object's.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};

    ~Collider() override;
    void Fields(eng::Fields& f) override;

    // The shape now, from the object's current position, rotation and lossy scale.
    Shape WorldShape() const;
    // The same shape, kept from the last call while neither the transform nor the shape's
    // fields have changed (most colliders stand still most frames).
    const Shape& CurrentShape() const {
        if (!ShapeHolds()) MakeShapeAnew();
        return keptShape_;
    }
    // How far the unscaled shape reaches from `center`; times the largest scale axis it
    // bounds the world shape (queries skip far colliders with it).
    virtual float LocalReach() const = 0;
    Bounds bounds() const {
        CurrentShape();
        return keptBounds_;
    }
    // A box sure to hold bounds(), found from the position, the scale and LocalReach alone,
    // without the rotation: the physics step sorts and pairs colliders by it, and works the
    // exact shapes out only for the pairs whose reach boxes meet. Kept like the shape.
    const Bounds& reachBounds() const {
        if (!ReachHolds()) MakeReachAnew();
        return reachBounds_;
    }
    int layer() const { return gameObject().layer; }
    bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Collider(ShapeKind kind) : kind_(kind) {}
    Vec3 WorldCenter() const { return WorldCenter(transform()); }
    Vec3 WorldCenter(const Transform& t) const;  // `center` in world space, `t` being ours
    // Writes this kind's member of `out`, its kind and its `bounds` from `t`, our transform,
    // touching nothing else (the kept shape is written in place, every step it moves).
    virtual void PlaceShape(const Transform& t, Shape& out, Bounds& bounds) const = 0;
    // Every field the world shape is made from; equal inputs on an unchanged transform give
    // the same shape.
    struct ShapeInputs {
        Vec3 center{0, 0, 0};
        Vec3 size{0, 0, 0};
        float radius = 0;
        float height = 0;
        int direction = 0;
        bool operator==(const ShapeInputs&) const = default;
    };
    virtual void ReadInputs(ShapeInputs& out) const = 0;

private:
    friend class PhysicsWorld;
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t(0);  // a transform never gets there
    // Whether the kept shape and reach box are still those of now: asked of every collider
    // every step, so inline, and the fields are compared by kind without a virtual call.
    bool ShapeHolds() const;
    bool ReachHolds() const;
    bool InputsHold() const;
    // Reads the fields, which differ from the kept ones: then neither kept thing holds.
    void TakeInputs() const;
    void MakeShapeAnew() const;
    void MakeReachAnew() const;

    const ShapeKind kind_;
    PhysicsWorld* physics_ = nullptr;  // set while registered
    std::uint32_t slot_ = 0;
    // What every step reads first side by side; the kept shape itself after them. The
    // transform is ours for good; it is noted with the first fields taken.
    mutable const Transform* keptTransform_ = nullptr;
    mutable std::uint64_t reachVersion_ = kNoVersion;  // the transform's, when each was made
    mutable std::uint64_t shapeVersion_ = kNoVersion;
    mutable std::uint64_t boxesWorkedOut_ = 0;  // grows each time the shape or reach box is made anew
    mutable ShapeInputs keptInputs_;  // the fields both were made from
    mutable float keptReach_ = 0;  // ReachOf those fields; NaN when one is not finite
    mutable Bounds reachBounds_;
    mutable Bounds keptBounds_;
    mutable Shape keptShape_;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};
    BoxCollider() : Collider(ShapeKind::Box) {}
    void Fields(eng::Fields& f) override;
    float LocalReach() const override;

protected:
    void PlaceShape(const Transform& t, Shape& out, Bounds& bounds) const override;
    void ReadInputs(ShapeInputs& out) const override;

private:
    friend class Collider;
    // Whether the fields still equal `kept` (read by ReadInputs), compared in place with ==.
    bool InputsAre(const ShapeInputs& kept) const;
    // Like LocalReach, but sure to hold the shape after rounding and underflow too.
    static float ReachOf(const ShapeInputs& in);
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    SphereCollider() : Collider(ShapeKind::Sphere) {}
    void Fields(eng::Fields& f) override;
    float LocalReach() const override;

protected:
    void PlaceShape(const Transform& t, Shape& out, Bounds& bounds) const override;
    void ReadInputs(ShapeInputs& out) const override;

private:
    friend class Collider;
    // Whether the fields still equal `kept` (read by ReadInputs), compared in place with ==.
    bool InputsAre(const ShapeInputs& kept) const;
    // Like LocalReach, but sure to hold the shape after rounding and underflow too.
    static float ReachOf(const ShapeInputs& in);
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis of the height: 0 x, 1 y, 2 z
    CapsuleCollider() : Collider(ShapeKind::Capsule) {}
    void Fields(eng::Fields& f) override;
    float LocalReach() const override;

protected:
    void PlaceShape(const Transform& t, Shape& out, Bounds& bounds) const override;
    void ReadInputs(ShapeInputs& out) const override;

private:
    friend class Collider;
    // Whether the fields still equal `kept` (read by ReadInputs), compared in place with ==.
    bool InputsAre(const ShapeInputs& kept) const;
    // Like LocalReach, but sure to hold the shape after rounding and underflow too.
    static float ReachOf(const ShapeInputs& in);
};

inline bool BoxCollider::InputsAre(const ShapeInputs& kept) const {
    return center == kept.center && size == kept.size;
}
inline bool SphereCollider::InputsAre(const ShapeInputs& kept) const {
    return center == kept.center && radius == kept.radius;
}
inline bool CapsuleCollider::InputsAre(const ShapeInputs& kept) const {
    return center == kept.center && radius == kept.radius && height == kept.height && direction == kept.direction;
}

inline bool Collider::InputsHold() const {
    switch (kind_) {
        case ShapeKind::Sphere: return static_cast<const SphereCollider&>(*this).InputsAre(keptInputs_);
        case ShapeKind::Capsule: return static_cast<const CapsuleCollider&>(*this).InputsAre(keptInputs_);
        case ShapeKind::Box: return static_cast<const BoxCollider&>(*this).InputsAre(keptInputs_);
    }
    return false;
}

inline bool Collider::ShapeHolds() const {
    return keptTransform_ && keptTransform_->worldVersion() == shapeVersion_ && InputsHold();
}

inline bool Collider::ReachHolds() const {
    return keptTransform_ && keptTransform_->worldVersion() == reachVersion_ && InputsHold();
}

// Moves its object by `velocity` (plus gravity when `useGravity`) each physics step,
// unless it is kinematic or something else drives the object (a navigation agent).
// There is no collision response.
class Rigidbody final : public Component {
public:
    Vec3 velocity{0, 0, 0};
    bool useGravity = true;
    bool isKinematic = false;

    ~Rigidbody() override;
    void Fields(eng::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // True when some other system moves this object. The default looks for an enabled
    // component registered as "NavMeshAgent"; navigation may install a sharper check.
    using DrivenCheck = bool (*)(GameObject& object);
    static void SetDrivenCheck(DrivenCheck check);  // nullptr restores the default
    static bool IsDriven(GameObject& object);

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    std::uint32_t index_ = 0;
};

namespace Physics {
constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Every enabled collider on an active object, trigger or not, whose layer is in
// `layerMask` (bit n = layer n) and whose current shape overlaps the sphere, in the current
// world. `out` is cleared first; it allocates only when it must grow.
void OverlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out);
}  // namespace Physics

// Registers BoxCollider, SphereCollider, CapsuleCollider and Rigidbody. Idempotent.
void RegisterPhysicsTypes();

}  // namespace eng
