// The physics service: moves rigid bodies, tracks trigger contacts between steps and sends
// enter / stay / exit in the order the contacts began.
#include <algorithm>
#include <span>
#include <tuple>

#include "engine/physics_world.h"

#include "engine/physics_broad_phase.h"
#include "engine/physics_geometry.h"
#include "platform/physics.h"

namespace eng {
namespace {

bool IdsLess(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return std::tie(a1, b1) < std::tie(a2, b2);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}

PhysicsWorld::~PhysicsWorld() {
    for (Slot& s : slots_)
        if (s.collider) s.collider->physics_ = nullptr;
    for (Rigidbody* rb : bodies_) rb->physics_ = nullptr;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    // A fresh id each time: a collider that comes back is a new participant, so a contact
    // it had before it left is not continued.
    slots_[slot] = {&c, ++nextId_};
    c.physics_ = this;
    c.slot_ = slot;
    collidersCame_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.physics_ != this) return;
    slots_[c.slot_] = {};
    freeSlots_.push_back(c.slot_);
    c.physics_ = nullptr;
    collidersCame_ = true;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    rb.index_ = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(&rb);
    rb.physics_ = this;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (rb.physics_ != this) return;
    Rigidbody* last = bodies_.back();
    bodies_[rb.index_] = last;
    last->index_ = rb.index_;
    bodies_.pop_back();
    rb.physics_ = nullptr;
}

bool PhysicsWorld::Live(std::uint32_t slot, std::uint64_t id) const {
    return slot < slots_.size() && slots_[slot].id == id;
}

// ---------------------------------------------------------------- step

void PhysicsWorld::PhysicsStep() {
    if (stepping_) return;  // a trigger hook stepped the world again
    stepping_ = true;
    ++step_;
    MoveBodies();
    TakeSnapshot();
    FindContacts();
    MergePairs();
    SendEvents();
    stepping_ = false;
}

void PhysicsWorld::MoveBodies() {
    const float dt = world_.time().deltaTime;
    for (Rigidbody* rb : bodies_) {
        if (rb->isKinematic || !rb->isActiveAndEnabled() || Rigidbody::IsDriven(rb->gameObject())) continue;
        if (rb->useGravity) rb->velocity += gravity * dt;
        Transform& t = rb->transform();
        t.SetPosition(t.position() + rb->velocity * dt);
    }
}

// Most colliders stand still: their kept exact bounds are taken inline.
inline const Bounds& PhysicsWorld::BoxFor(const Collider& c, std::uint64_t exactUntil, std::uint64_t& seen) const {
    if (c.ShapeHolds()) {
        seen = c.boxesWorkedOut_ * 2 + 1;
        return c.keptBounds_;
    }
    return MovedBoxFor(c, exactUntil, seen);
}

const Bounds& PhysicsWorld::MovedBoxFor(const Collider& c, std::uint64_t exactUntil, std::uint64_t& seen) const {
    if (step_ <= exactUntil || c.ReachHolds()) {
        c.MakeShapeAnew();  // it was a candidate lately, or it has come to a stop
        seen = c.boxesWorkedOut_ * 2 + 1;
        return c.keptBounds_;
    }
    c.MakeReachAnew();
    seen = c.boxesWorkedOut_ * 2;
    return c.reachBounds_;
}

void PhysicsWorld::TakeSnapshot() {
    // Most steps no collider comes or goes: each keeps its place, and the broad phase is told
    // which few changed.
    steady_ = !collidersCame_ && TakeSteadySnapshot();
    if (steady_) return;
    snapshot_.clear();
    bounds_.clear();
    triggers_.clear();
    boxesSeen_.clear();
    exactUntil_.clear();
    for (std::uint32_t s = 0; s < slots_.size(); ++s) {
        Collider* c = slots_[s].collider;
        if (!c) continue;
        if (!c->isActiveAndEnabled()) {
            // Left without OnDisable; it goes quietly like any other.
            Unregister(*c);
            continue;
        }
        std::uint64_t seen = 0;
        snapshot_.push_back(s);
        bounds_.push_back(BoxFor(*c, 0, seen));
        triggers_.push_back(c->isTrigger ? 1 : 0);
        boxesSeen_.push_back(seen);
        exactUntil_.push_back(0);
    }
    collidersCame_ = false;  // those that left in the loop above are already out of it
    touched_.reserve(snapshot_.size());
}

bool PhysicsWorld::TakeSteadySnapshot() {
    touched_.clear();
    // Nothing in the loop adds or drops a collider: the lists keep their places.
    const std::span<const std::uint32_t> places(snapshot_);
    const Slot* slots = slots_.data();
    Bounds* bounds = bounds_.data();
    std::uint8_t* triggers = triggers_.data();
    std::uint64_t* boxesSeen = boxesSeen_.data();
    for (std::uint32_t k = 0; k < places.size(); ++k) {
        const Collider& c = *slots[places[k]].collider;
        if (!c.isActiveAndEnabled()) return false;  // the full snapshot lets it go
        // Made anew since the last snapshot (here or by a query), or the other kind of box.
        std::uint64_t seen = 0;
        const Bounds& box = BoxFor(c, exactUntil_[k], seen);
        const std::uint8_t trigger = c.isTrigger ? 1 : 0;
        if (seen == boxesSeen[k] && trigger == triggers[k]) continue;
        bounds[k] = box;
        triggers[k] = trigger;
        boxesSeen[k] = seen;
        touched_.push_back(k);
    }
    return true;
}

void PhysicsWorld::FindContacts() {
    if (steady_)
        broadPhase_.FindPairs(bounds_, triggers_, touched_, candidates_);
    else
        broadPhase_.FindPairs(bounds_, triggers_, candidates_);
    contacts_.clear();
    for (const IndexPair& p : candidates_) {
        const std::uint32_t slotA = snapshot_[p.a], slotB = snapshot_[p.b];
        const Collider& a = *slots_[slotA].collider;
        const Collider& b = *slots_[slotB].collider;
        if (&a.gameObject() == &b.gameObject()) continue;
        // The broad phase met the exact bounds of a collider that handed them (they hold
        // this step); a reach box's collider gets its shape worked out now (no hook runs
        // before the contacts are found) and its bounds met here, finite ones only.
        const bool exactA = boxesSeen_[p.a] & 1, exactB = boxesSeen_[p.b] & 1;
        if (!(exactA & exactB)) {
            exactUntil_[p.a] = exactUntil_[p.b] = step_ + kExactSteps;
            if (!exactA) a.CurrentShape();
            if (!exactB) b.CurrentShape();
            if (!FiniteBounds(a.keptBounds_) || !FiniteBounds(b.keptBounds_)) continue;
            if (!BoundsMeet(a.keptBounds_, b.keptBounds_)) continue;
        }
        if (!Overlaps(a.keptShape_, b.keptShape_)) continue;
        const std::uint64_t idA = slots_[slotA].id, idB = slots_[slotB].id;
        if (idA < idB)
            contacts_.push_back({idA, idB, slotA, slotB, 0});
        else
            contacts_.push_back({idB, idA, slotB, slotA, 0});
    }
    std::sort(contacts_.begin(), contacts_.end(),
              [](const Pair& x, const Pair& y) { return IdsLess(x.idA, x.idB, y.idA, y.idB); });
}

void PhysicsWorld::MergePairs() {
    // Both lists are sorted by ids: one pass finds the contacts that began, went on, ended.
    merged_.clear();
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < contacts_.size()) {
        bool hasOld = i < pairs_.size(), hasNew = j < contacts_.size();
        if (hasOld && (!hasNew || IdsLess(pairs_[i].idA, pairs_[i].idB, contacts_[j].idA, contacts_[j].idB))) {
            const Pair& old = pairs_[i++];
            // Ended. When a side left (disabled, deactivated, destroyed) it ends silently.
            if (Live(old.slotA, old.idA) && Live(old.slotB, old.idB)) events_.push_back({old, EventKind::Exit});
        } else if (hasNew && (!hasOld || IdsLess(contacts_[j].idA, contacts_[j].idB, pairs_[i].idA, pairs_[i].idB))) {
            Pair began = contacts_[j++];
            began.order = ++nextOrder_;
            merged_.push_back(began);
            events_.push_back({began, EventKind::Enter});
        } else {
            merged_.push_back(pairs_[i]);
            events_.push_back({pairs_[i], EventKind::Stay});
            ++i;
            ++j;
        }
    }
    pairs_.swap(merged_);
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.pair.order < y.pair.order; });
}

void PhysicsWorld::SendEvents() {
    // The pair state is already final for this step; hooks may disable, destroy or move
    // anything, and events whose colliders left meanwhile are dropped.
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const Event e = events_[k];
        Send(e, e.pair.slotA, e.pair.idA, e.pair.slotB, e.pair.idB);
        Send(e, e.pair.slotB, e.pair.idB, e.pair.slotA, e.pair.idA);
    }
}

void PhysicsWorld::Send(const Event& e, std::uint32_t fromSlot, std::uint64_t fromId, std::uint32_t toSlot,
                        std::uint64_t toId) {
    if (!Live(fromSlot, fromId) || !Live(toSlot, toId)) return;
    GameObject& object = slots_[fromSlot].collider->gameObject();
    const std::size_t count = object.components().size();  // components added by a hook wait
    for (std::size_t i = 0; i < count && i < object.components().size(); ++i) {
        if (!Live(fromSlot, fromId) || !Live(toSlot, toId)) return;
        Collider& other = *slots_[toSlot].collider;
        Component& receiver = *object.components()[i];
        if (receiver.destroyed()) continue;  // stays in the object's list, but is gone
        switch (e.kind) {
            case EventKind::Enter: receiver.OnTriggerEnter(other); break;
            case EventKind::Stay: receiver.OnTriggerStay(other); break;
            case EventKind::Exit: receiver.OnTriggerExit(other); break;
        }
    }
}

// ---------------------------------------------------------------- queries

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask,
                                 std::vector<Collider*>& out) const {
    out.clear();
    const Shape query = Shape::Of(SphereShape{centre, radius});
    for (const Slot& s : slots_) {
        Collider* c = s.collider;
        if (!c || !c->isActiveAndEnabled()) continue;
        int layer = c->gameObject().layer;
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
        // A bounding sphere first: most colliders are far away, and it costs no rotation.
        Vec3 scale = glm::abs(c->transform().lossyScale());
        float reach = radius + c->LocalReach() * std::max({scale.x, scale.y, scale.z});
        if (SqrMagnitude(c->WorldCenter() - centre) > reach * reach) continue;
        if (Overlaps(query, c->CurrentShape())) out.push_back(c);
    }
}

namespace Physics {
void OverlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out) {
    World::current().Service<PhysicsWorld>().OverlapSphere(centre, radius, layerMask, out);
}
}  // namespace Physics

}  // namespace eng
