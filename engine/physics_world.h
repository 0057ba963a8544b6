#pragma once
// The physics service: registered colliders and bodies, one step per frame, overlap queries.
#include <cstdint>
#include <vector>

#include "engine/physics_broad_phase.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace eng {

// World::Service<PhysicsWorld>(); colliders and rigid bodies register themselves.
class PhysicsWorld final : public FrameService {
public:
    static constexpr std::uint32_t kAllLayers = Physics::kAllLayers;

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

    void MoveBodies();
    void TakeSnapshot();
    // With the same colliders taking part as last step, in the same places: writes only the
    // changed ones and lists them in touched_. False when one has left without unregistering.
    bool TakeSteadySnapshot();
    // What the broad phase gets for a collider: its exact bounds while its transform stands
    // still (kept, so free) or while it has been in a candidate pair lately (worked out for
    // it anyway), else, while it moves, its reach box, which needs no rotation. `seen` gets
    // the collider's boxesWorkedOut_ twice, plus one for the exact bounds.
    const Bounds& BoxFor(const Collider& c, std::uint64_t exactUntil, std::uint64_t& seen) const;
    const Bounds& MovedBoxFor(const Collider& c, std::uint64_t exactUntil, std::uint64_t& seen) const;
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
    std::vector<std::uint32_t> snapshot_;  // the slot of each collider taking part, in slot order
    std::vector<Bounds> bounds_;  // reach boxes
    std::vector<std::uint8_t> triggers_;
    // The box each place was last handed: its collider's boxesWorkedOut_ then, twice, and
    // one more when it was the exact bounds.
    std::vector<std::uint64_t> boxesSeen_;
    // The last step in which each place hands its exact bounds, for a while after its
    // collider was in a candidate pair.
    std::vector<std::uint64_t> exactUntil_;
    static constexpr std::uint64_t kExactSteps = 16;
    std::uint64_t step_ = 0;  // counts the physics steps
    std::vector<std::uint32_t> touched_;     // the places whose bounds or flag may have changed
    bool steady_ = false;                 // this step's snapshot kept last step's places
    bool collidersCame_ = true;           // or went, since the last snapshot
    std::vector<IndexPair> candidates_;
    std::vector<Pair> contacts_;  // this step, sorted by ids
    std::vector<Pair> pairs_;     // ongoing, sorted by ids
    std::vector<Pair> merged_;
    std::vector<Event> events_;
    BroadPhase broadPhase_;
    bool stepping_ = false;
};

}  // namespace eng
