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
#include <span>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/world.h"

namespace eng {

// ---------------------------------------------------------------- world-space geometry

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& other) const;  // touching counts
};

struct SphereShape {
    Vec3 center{0, 0, 0};
    float radius = 0;
};

// The segment a..b swept by `radius`; a == b makes a sphere.
struct CapsuleShape {
    Vec3 a{0, 0, 0};
    Vec3 b{0, 0, 0};
    float radius = 0;
};

// Oriented box: unit axes and the half size along each.
struct BoxShape {
    Vec3 center{0, 0, 0};
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 halfSize{0.5f, 0.5f, 0.5f};
};

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box };

// One world-space collider shape; only the member named by `kind` is meaningful.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    SphereShape sphere;
    CapsuleShape capsule;
    BoxShape box;

    static Shape Of(const SphereShape& s);
    static Shape Of(const CapsuleShape& c);
    static Shape Of(const BoxShape& b);
};

Bounds BoundsOf(const Shape& shape);

// Closest points and distances used by the overlap tests.
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);
Vec3 ClosestPointOnBox(const BoxShape& box, const Vec3& p);
float SqrDistanceSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2);
float SqrDistanceSegmentBox(const Vec3& a, const Vec3& b, const BoxShape& box);

// Overlap tests; touching counts as overlapping.
bool Overlaps(const SphereShape& a, const SphereShape& b);
bool Overlaps(const SphereShape& s, const BoxShape& b);
bool Overlaps(const SphereShape& s, const CapsuleShape& c);
bool Overlaps(const CapsuleShape& a, const CapsuleShape& b);
bool Overlaps(const CapsuleShape& c, const BoxShape& b);
bool Overlaps(const BoxShape& a, const BoxShape& b);  // separating axes
bool Overlaps(const Shape& a, const Shape& b);

// ---------------------------------------------------------------- broad phase

struct IndexPair {
    std::uint32_t a = 0;  // a < b
    std::uint32_t b = 0;
};

// Uniform grid over the bounds of one step. The flagged items (the triggers, usually few) are
// hashed into cells with a counting sort; every other item looks up the cells it covers. Only
// items sharing a cell are compared, so the cost follows the number of close items. Items
// spanning too many cells are compared against everything. Buffers are kept between calls,
// so a steady step allocates nothing.
class BroadPhase {
public:
    explicit BroadPhase(float cellSize = 2.0f) { SetCellSize(cellSize); }
    void SetCellSize(float cellSize);
    float cellSize() const { return cellSize_; }

    // Every pair whose bounds intersect and of which at least one is flagged, each once,
    // into `out` (cleared first). Bounds that are not finite never pair.
    void FindPairs(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged, std::vector<IndexPair>& out);

    static constexpr int kMaxCellsPerItem = 64;

private:
    struct Entry {
        std::int32_t x, y, z;
        std::uint32_t item;
    };
    struct CellRange {
        std::int32_t lo[3];
        std::int32_t hi[3];
    };
    enum Placement : std::uint8_t { kInGrid, kLarge, kLeftOut };

    bool CellsOf(const Bounds& b, CellRange& out) const;
    std::uint32_t Bucket(std::int32_t x, std::int32_t y, std::int32_t z) const;
    void BuildFlaggedGrid(std::span<const std::uint8_t> flagged, std::size_t entryCount);
    void CompareFlagged(std::span<const Bounds> bounds, std::vector<IndexPair>& out) const;
    void LookUpOthers(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                      std::vector<IndexPair>& out) const;
    void CompareLarge(std::span<const Bounds> bounds, std::span<const std::uint8_t> flagged,
                      std::vector<IndexPair>& out) const;
    // The pair's overlap starts in cell (x, y, z): each pair is reported from that cell only.
    bool StartsIn(std::uint32_t a, std::uint32_t b, std::int32_t x, std::int32_t y, std::int32_t z) const;

    float cellSize_ = 2.0f;
    float inverseCell_ = 0.5f;
    std::uint32_t bucketMask_ = 0;
    std::vector<CellRange> ranges_;           // per item
    std::vector<std::uint8_t> placement_;     // per item
    std::vector<std::uint32_t> large_;        // items over kMaxCellsPerItem cells
    std::vector<std::uint32_t> bucketStart_;  // entries of bucket b: [start[b], start[b + 1])
    std::vector<std::uint32_t> cursor_;
    std::vector<Entry> entries_;              // flagged items' cells, grouped by bucket
};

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
    virtual Shape WorldShape() const = 0;
    // How far the unscaled shape reaches from `center`; times the largest scale axis it
    // bounds the world shape (queries skip far colliders with it).
    virtual float LocalReach() const = 0;
    Bounds bounds() const { return BoundsOf(WorldShape()); }
    int layer() const { return gameObject().layer; }
    bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

    void OnEnable() final;
    void OnDisable() final;

protected:
    Vec3 WorldCenter() const;  // `center` in world space

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;  // set while registered
    std::uint32_t slot_ = 0;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};
    void Fields(eng::Fields& f) override;
    Shape WorldShape() const override;
    float LocalReach() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    void Fields(eng::Fields& f) override;
    Shape WorldShape() const override;
    float LocalReach() const override;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis of the height: 0 x, 1 y, 2 z
    void Fields(eng::Fields& f) override;
    Shape WorldShape() const override;
    float LocalReach() const override;
};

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

// ---------------------------------------------------------------- the service

// World::Service<PhysicsWorld>(); colliders and rigid bodies register themselves.
class PhysicsWorld final : public FrameService {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void PhysicsStep() override;

    // Every enabled collider on an active object, trigger or not, whose layer is in
    // `layerMask` (bit n = layer n) and whose current shape overlaps the sphere. `out` is
    // cleared first; it allocates only when it must grow.
    void OverlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out) const;

    Vec3 gravity{0, -9.81f, 0};
    void SetCellSize(float cellSize) { broadPhase_.SetCellSize(cellSize); }

    std::size_t colliderCount() const { return slots_.size() - freeSlots_.size(); }
    std::size_t rigidbodyCount() const { return bodies_.size(); }
    std::size_t overlappingPairCount() const { return pairs_.size(); }

    // Used by Collider and Rigidbody.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);

private:
    enum class EventKind : std::uint8_t { Enter, Stay, Exit };
    struct Slot {
        Collider* collider = nullptr;
        std::uint64_t id = 0;  // new for each registration, never reused
    };
    // Two registrations in contact; `a` has the lower id.
    struct Pair {
        std::uint64_t idA = 0, idB = 0;
        std::uint32_t slotA = 0, slotB = 0;
        std::uint64_t order = 0;  // when the pair began
    };
    struct Event {
        Pair pair;
        EventKind kind = EventKind::Enter;
    };
    struct Snapshot {
        std::uint32_t slot = 0;
        std::uint64_t id = 0;
        const GameObject* object = nullptr;
        Shape shape;
    };

    void MoveBodies();
    void TakeSnapshot();
    void FindContacts();
    void MergePairs();
    void SendEvents();
    void Send(const Event& e, std::uint32_t fromSlot, std::uint64_t fromId, std::uint32_t toSlot, std::uint64_t toId);
    bool Live(std::uint32_t slot, std::uint64_t id) const;

    World& world_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t nextId_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Rigidbody*> bodies_;

    // Per step, kept for their capacity.
    std::vector<Snapshot> snapshot_;
    std::vector<Bounds> bounds_;
    std::vector<std::uint8_t> triggers_;
    std::vector<IndexPair> candidates_;
    std::vector<Pair> contacts_;  // this step, sorted by ids
    std::vector<Pair> pairs_;     // ongoing, sorted by ids
    std::vector<Pair> merged_;
    std::vector<Event> events_;
    BroadPhase broadPhase_;
    bool stepping_ = false;
};

namespace Physics {
// The current world's PhysicsWorld::OverlapSphere.
void OverlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out);
}  // namespace Physics

// Registers BoxCollider, SphereCollider, CapsuleCollider and Rigidbody. Idempotent.
void RegisterPhysicsTypes();

}  // namespace eng
