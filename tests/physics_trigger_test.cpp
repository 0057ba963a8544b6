// Trigger events on a real world stepped with a fixed frame time: enter, stay, exit on both
// sides, their order, and the rules for colliders that leave and come back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics_broad_phase.h"
#include "engine/physics_geometry.h"
#include "engine/physics_world.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

// These tests build small scenes of colliders in a fresh world, advance it one fixed frame at a
// time and compare what the trigger hooks wrote with the exact expected list. Probes on the
// objects append to one shared log, which the fixture empties before each step, so a result holds
// the events of a single frame. Most scenes put spheres of radius 0.5 on the x axis, where centres
// less than 1 apart overlap. Some probes also run an action from inside a hook, to see how the
// step copes with changes made during delivery. The last tests ignore the log and compare the
// world's pair count with a direct test of the shapes.
constexpr float kDt = 0.02f;

// Writes "<object> <event> <other object>" for each trigger hook into a shared log, and runs
// an optional action from inside the hook.
class TriggerProbe : public eng::Component {
public:
    // May stay null: such a probe writes nothing, but its action still runs.
    std::vector<std::string>* log = nullptr;
    // Called with the same kind and collider the hook received. It may change the world in the
    // middle of event delivery, which several tests rely on.
    std::function<void(const char* kind, eng::Collider& other)> action;

    void OnTriggerEnter(eng::Collider& other) override { Record("enter", other); }
    void OnTriggerStay(eng::Collider& other) override { Record("stay", other); }
    void OnTriggerExit(eng::Collider& other) override { Record("exit", other); }

private:
    // The line is written before the action runs, so an event still shows in the log when its own
    // action disables or destroys something.
    void Record(const char* kind, eng::Collider& other) {
        if (log) log->push_back(gameObject().name + " " + kind + " " + other.gameObject().name);
        if (action) action(kind, other);
    }
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A school fish's trigger capsule, lying along z at `x`.
void AddFish(eng::GameObject& o, float x) {
    o.transform().SetPosition({x, 0, 0});
    auto& c = o.AddComponent<eng::CapsuleCollider>();
    c.isTrigger = true;
    // Two of these lying side by side touch when their axes are 0.7 apart, so fish at 0 and 0.8
    // miss each other until one is turned.
    c.radius = 0.35f;
    c.height = 1.3f;
    c.direction = 2;
}

class PhysicsTriggers : public ::testing::Test {
protected:
    // GoogleTest calls this before each test, so both registrations have to bear being repeated
    // within one process.
    void SetUp() override {
        eng::RegisterPhysicsTypes();
        eng::Registry::Get().AddComponent<TriggerProbe>("PhysicsTriggerProbe");
    }

    // An object at `x` with a sphere collider of radius 0.5 and a probe.
    eng::SphereCollider& Sphere(const char* name, float x, bool trigger) {
        // The world owns the object. The returned reference is good until the object or its
        // collider is destroyed, which happens at the end of a frame and not at the call to
        // Destroy.
        eng::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition({x, 0, 0});
        auto& c = o.AddComponent<eng::SphereCollider>();
        c.isTrigger = trigger;
        Probe(o);
        return c;
    }
    // Can be called again for the same object to give it a second listener. The returned probe
    // lets a test drop the log or set an action.
    TriggerProbe& Probe(eng::GameObject& o) {
        auto& p = o.AddComponent<TriggerProbe>();
        p.log = &log;
        return p;
    }
    // Clears the log first and returns a copy, so the result holds this frame's events alone and
    // later steps do not change it.
    std::vector<std::string> Step() {
        log.clear();
        world.Step(kDt);
        return log;
    }
    using Log = std::vector<std::string>;

    // 60 spheres, capsules and boxes on a grid a metre apart, one in five a trigger.
    std::vector<eng::Collider*> Crowd() {
        // The list keeps creation order, so an index gives back a collider's home cell, its shape
        // and whether it is a trigger.
        std::vector<eng::Collider*> all;
        for (int i = 0; i < 60; ++i) {
            eng::GameObject& o = world.CreateObject("C" + std::to_string(i));
            // Eight to a row, with a whole-number division for the row: collider 13 stands at x 5,
            // z 1, and the eighth row holds just four.
            o.transform().SetPosition({float(i % 8), 0, float(i / 8)});
            eng::Collider* c;
            if (i % 3 == 0) {
                auto& s = o.AddComponent<eng::SphereCollider>();
                s.radius = 0.4f;
                c = &s;
            } else if (i % 3 == 1) {
                auto& cap = o.AddComponent<eng::CapsuleCollider>();
                cap.radius = 0.2f;
                cap.direction = 0;
                c = &cap;
            } else {
                auto& b = o.AddComponent<eng::BoxCollider>();
                b.size = {0.7f, 0.7f, 0.7f};
                c = &b;
            }
            // Shapes repeat every three and triggers every five, so the twelve triggers are spread
            // over all three shapes: 0 is a sphere, 5 a box, 10 a capsule.
            c->isTrigger = i % 5 == 0;
            all.push_back(c);
        }
        return all;
    }
    // Every trigger tested against every collider with the current shapes.
    static std::size_t DirectPairCount(const std::vector<eng::Collider*>& all) {
        std::size_t count = 0;
        // Starting j after i counts each unordered pair once. Sixty colliders give 1770 pairs, of
        // which the 1128 between the 48 solids are skipped. It does not look at owners or enabled
        // flags, so it suits the crowd, where each object has one enabled collider.
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if ((all[i]->isTrigger || all[j]->isTrigger) && eng::Overlaps(all[i]->WorldShape(), all[j]->WorldShape()))
                    ++count;
        return count;
    }

    eng::World world;
    // Probes made through Probe share this one list, which is what lets a test check the order of
    // events across different objects.
    Log log;
};

TEST_F(PhysicsTriggers, EnterThenStayEachStepThenExitOnBothSides) {
    // Zone is made before Fish, and the expected lines give the hook of the collider made first
    // ahead of the other one.
    eng::SphereCollider& zone = Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    (void)zone;
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone"}));
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone"}));
    // Just past the sum of the two radii, 0.5 + 0.5, so the spheres have barely parted.
    fish.transform().SetPosition({1.01f, 0, 0});
    EXPECT_EQ(Step(), (Log{"Zone exit Fish", "Fish exit Zone"}));
    // An exit is reported in one step and then the contact is forgotten, which the pair count of
    // zero confirms.
    EXPECT_EQ(Step(), Log{});
    EXPECT_EQ(world.Service<eng::PhysicsWorld>().overlappingPairCount(), 0u);
}

TEST_F(PhysicsTriggers, EveryComponentOnTheObjectHearsIt) {
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.5f, false);
    // The two probes write identical text, so this checks that both are called but not which goes
    // first.
    Probe(fish.gameObject());
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone", "Fish enter Zone"}));
}

TEST_F(PhysicsTriggers, TwoSolidsNeverPairNorDoCollidersOfOneObject) {
    Sphere("RockA", 0, false);
    Sphere("RockB", 0.5f, false);
    // At x 10 the zone is clear of both rocks, so the rocks test the rule for two solids and the
    // zone tests the rule for one object, without mixing.
    eng::SphereCollider& zone = Sphere("Zone", 10, true);
    auto& second = zone.gameObject().AddComponent<eng::BoxCollider>();  // overlaps its own sphere
    second.isTrigger = true;
    EXPECT_EQ(Step(), Log{});
    EXPECT_EQ(Step(), Log{});
}

TEST_F(PhysicsTriggers, EventsComeInTheOrderTheContactsBegan) {
    // The collider made first joins its contact last; its pair must still come after the
    // older contact on later steps.
    eng::SphereCollider& late = Sphere("Late", -10, true);
    Sphere("Zone", 0, true);
    Sphere("Fish", 0.8f, false);
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    // At 0.3 it is 0.3 from Zone and 0.5 from Fish, so two contacts begin in the same step. Both
    // pair with the collider made first, so sorting by creation would wrongly put them ahead of
    // Zone and Fish.
    late.transform().SetPosition({0.3f, 0, 0});
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone", "Late enter Zone", "Zone enter Late", "Late enter Fish",
                           "Fish enter Late"}));
    // Same order as the step before, now all stays: the place a contact took when it began is kept
    // for as long as it lasts.
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone", "Late stay Zone", "Zone stay Late", "Late stay Fish",
                           "Fish stay Late"}));
}

// How a collider leaves a contact, and how it comes back.
struct LeaveCase {
    // Also becomes the suffix of the generated test name, so it must be made of letters and
    // digits, with no spaces.
    const char* name;
    // Takes the collider out without moving it, so the shapes would still overlap if they were
    // tested.
    std::function<void(eng::Collider&)> leave;
    // Runs after leave on the same collider and has to undo it completely.
    std::function<void(eng::Collider&)> comeBack;
};

// Adds the parameter to the common fixture, so each test below runs once for every way of leaving.
class PhysicsLeaving : public PhysicsTriggers, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsLeaving, EndsSilentlyAndEntersAgainOnReturn) {
    const LeaveCase& c = GetParam();
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    Step();
    c.leave(fish);
    // The fish is still at 0.8, inside the zone. The missing events come from its being switched
    // off, and unlike a fish that moves away it causes no exit.
    EXPECT_EQ(Step(), Log{});  // no exit on either side
    EXPECT_EQ(Step(), Log{});
    c.comeBack(fish);
    // An enter and not a stay: the old contact was dropped, not put on hold.
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone"}));
}

TEST_P(PhysicsLeaving, LeavingAndReturningBetweenTwoStepsIsANewContact) {
    const LeaveCase& c = GetParam();
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    Step();
    c.leave(fish);
    // No step runs while the fish is out, so comparing overlaps from one step to the next would
    // show nothing and give a stay. The departure itself has to end the contact.
    c.comeBack(fish);
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsLeaving,
    ::testing::Values(LeaveCase{"DisableCollider", [](eng::Collider& c) { c.SetEnabled(false); },
                                [](eng::Collider& c) { c.SetEnabled(true); }},
                      LeaveCase{"DeactivateObject", [](eng::Collider& c) { c.gameObject().SetActive(false); },
                                [](eng::Collider& c) { c.gameObject().SetActive(true); }},
                      LeaveCase{"DeactivateParent",
                                [](eng::Collider& c) {
                                    // The fish's own active flag is not touched. It goes silent
                                    // through its parent, so the change has to reach colliders
                                    // further down the hierarchy.
                                    eng::GameObject& parent = c.world().CreateObject("Parent");
                                    c.transform().SetParent(&parent.transform());
                                    parent.SetActive(false);
                                },
                                [](eng::Collider& c) { c.transform().parent()->gameObject().SetActive(true); }}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggers, DestroyedObjectEndsSilently) {
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    Step();
    world.Destroy(fish.gameObject());
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone"}));  // gone at the end of this frame
    // As with disabling, the contact disappears without an exit for Zone.
    EXPECT_EQ(Step(), Log{});
    // The one left is Zone's, so the destroyed collider has also been taken out of the physics
    // world.
    EXPECT_EQ(world.Service<eng::PhysicsWorld>().colliderCount(), 1u);
}

TEST_F(PhysicsTriggers, ADestroyedComponentHearsNothingMore) {
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    TriggerProbe& second = Probe(fish.gameObject());
    // Without a log this probe leaves the expected lists to the first one and is followed through
    // the counter alone.
    second.log = nullptr;
    int heard = 0;
    second.action = [&](const char*, eng::Collider&) { ++heard; };
    Step();
    ASSERT_EQ(heard, 1);
    world.Destroy(second);
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone"}));  // gone at the end of this frame
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone"}));  // the collider and first probe live on
    // The count went to 1 on the enter and to 2 on the stay of the frame it was destroyed in. The
    // next stay reaches the first probe and no longer this one.
    EXPECT_EQ(heard, 2);
}

TEST_F(PhysicsTriggers, ATriggerTurnedSolidEndsWithAnExit) {
    eng::SphereCollider& zone = Sphere("Zone", 0, true);
    Sphere("Fish", 0.8f, false);
    Step();
    // The flag is a plain field, written without any call that could announce the change, so the
    // step has to notice it by itself.
    zone.isTrigger = false;  // two solids now: the contact ends with an exit
    EXPECT_EQ(Step(), (Log{"Zone exit Fish", "Fish exit Zone"}));
}

TEST_F(PhysicsTriggers, HookThatDisablesAColliderDropsItsLaterEventsThisStep) {
    Sphere("Zone", 0, true);
    eng::SphereCollider& first = Sphere("First", 0.8f, false);
    // On the other side of the zone, 1.6 from First, and made after it. The zone's contact with
    // First is therefore delivered earlier, and the hook acts before Second's turn.
    eng::SphereCollider& second = Sphere("Second", -0.8f, false);
    // When the zone sees the first fish, it switches the second one off.
    auto& zoneProbe = *world.Find("Zone")->GetComponent<TriggerProbe>();
    zoneProbe.action = [&](const char* kind, eng::Collider& other) {
        // The kind is turned into a string so that the text is compared and not the pointer.
        if (&other == &first && std::string(kind) == "enter") second.SetEnabled(false);
    };
    (void)first;
    // Second overlapped the zone when the step began, yet neither side hears of it: a waiting
    // event is dropped once one of its colliders is disabled.
    EXPECT_EQ(Step(), (Log{"Zone enter First", "First enter Zone"}));
    EXPECT_EQ(Step(), (Log{"Zone stay First", "First stay Zone"}));
}

TEST_F(PhysicsTriggers, HookThatDisablesTheOtherSideStopsItsHalfOfTheEvent) {
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    // Zone hears first, so this runs between the two halves of one contact. Zone's line is already
    // written and Fish's half is still to come.
    world.Find("Zone")->GetComponent<TriggerProbe>()->action = [&](const char*, eng::Collider&) {
        fish.gameObject().SetActive(false);
    };
    EXPECT_EQ(Step(), (Log{"Zone enter Fish"}));
    EXPECT_EQ(Step(), Log{});
}

TEST_F(PhysicsTriggers, HookThatDisablesItsOwnColliderSilencesTheRestOfItsObject) {
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    Probe(fish.gameObject());  // a second listener after the first
    // GetComponent gives the probe that Sphere added. It logs its own line, then disables the
    // collider before the second listener is called, so one "Fish enter Zone" is expected where
    // two listeners would otherwise give two.
    fish.gameObject().GetComponent<TriggerProbe>()->action = [&](const char*, eng::Collider&) { fish.SetEnabled(false); };
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    EXPECT_EQ(Step(), Log{});
}

TEST_F(PhysicsTriggers, HookThatMovesOrDestroysIsSeenNextStep) {
    Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 0.8f, false);
    eng::SphereCollider& bait = Sphere("Bait", -0.8f, false);
    world.Find("Zone")->GetComponent<TriggerProbe>()->action = [&](const char* kind, eng::Collider& other) {
        if (std::string(kind) != "enter") return;
        // At x 5 it no longer overlaps the zone, but this step's contacts are already decided.
        // Fish still gets its enter, and the exit follows one step later.
        if (&other == &fish) fish.transform().SetPosition({5, 0, 0});  // swims off
        // Destruction waits for the end of the frame, so Bait still hears its own enter.
        // Afterwards it disappears without the exit that the moved fish gets.
        if (&other == &bait) world.Destroy(bait.gameObject());         // eaten
    };
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone", "Zone enter Bait", "Bait enter Zone"}));
    EXPECT_EQ(Step(), (Log{"Zone exit Fish", "Fish exit Zone"}));
    EXPECT_EQ(Step(), Log{});
}

TEST_F(PhysicsTriggers, HookThatSpawnsCollidersHasThemJoinNextStep) {
    Sphere("Zone", 0, true);
    Sphere("Fish", 0.8f, false);
    int spawned = 0;
    world.Find("Zone")->GetComponent<TriggerProbe>()->action = [&](const char* kind, eng::Collider&) {
        // The count guards against a chain: the forty enters of the next step call this hook again
        // and must not spawn more.
        if (std::string(kind) != "enter" || spawned > 0) return;
        // Runs while events are being delivered, so the colliders and probes are added under a
        // step in progress, which must neither lose its place nor include them.
        for (; spawned < 40; ++spawned) Sphere("Fry", 0.1f, false);  // enough to grow every table
    };
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    Log next = Step();
    // Two lines for the stay of Zone and Fish, and two for each of the forty enters, 82 in all.
    // The fry also overlap Fish and one another, but those are pairs of solids and give nothing.
    ASSERT_EQ(next.size(), 2u + 2u * 40u);
    EXPECT_EQ(next[0], "Zone stay Fish");
    EXPECT_EQ(next[2], "Zone enter Fry");
    EXPECT_EQ(next[3], "Fry enter Zone");
}

TEST_F(PhysicsTriggers, HookThatStepsThePhysicsAgainIsIgnored) {
    eng::SphereCollider& zone = Sphere("Zone", 0, true);
    Sphere("Fish", 0.8f, false);
    auto& physics = world.Service<eng::PhysicsWorld>();
    bool steppedAgain = false;
    zone.gameObject().GetComponent<TriggerProbe>()->action = [&](const char*, eng::Collider&) {
        // Tries the nested step once, on the first event. If the nested call did any work, its
        // events would show up as extra lines in the expected list.
        if (steppedAgain) return;
        steppedAgain = true;
        physics.PhysicsStep();
    };
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    EXPECT_EQ(Step(), (Log{"Zone stay Fish", "Fish stay Zone"}));
}

TEST_F(PhysicsTriggers, AMoveSeenFirstByAQueryOrABoundsReadStillCountsNextStep) {
    // Between steps a query or a bounds read works the moved shape out first; the step must
    // still see that it moved.
    eng::SphereCollider& zone = Sphere("Zone", 0, true);
    eng::SphereCollider& fish = Sphere("Fish", 5, false);
    EXPECT_EQ(Step(), Log{});
    // A second quiet step, so that the move below comes after the fish has stood still for a
    // while.
    EXPECT_EQ(Step(), Log{});
    std::vector<eng::Collider*> hits;
    fish.transform().SetPosition({0.8f, 0, 0});
    // The small sphere at 0.4 lies 0.4 from both centres, within 0.5 + 0.1, so it finds both. To
    // do so it has to use the fish's new place before any step has seen it.
    eng::Physics::OverlapSphere({0.4f, 0, 0}, 0.1f, eng::Physics::kAllLayers, hits);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(Step(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    zone.transform().SetPosition({-5, 0, 0});
    // The zone now ends at -4.5. Reading this works out its moved shape ahead of the step, as the
    // query did for the fish.
    EXPECT_LT(zone.bounds().max.x, 0.0f);
    EXPECT_EQ(Step(), (Log{"Zone exit Fish", "Fish exit Zone"}));
}

TEST_F(PhysicsTriggers, ShapesFollowRotationAndScaleOfTheirObject) {
    // A long thin trigger box turned to point at the fish; before turning it misses.
    eng::GameObject& gate = world.CreateObject("Gate");
    auto& box = gate.AddComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 0.2f, 0.2f};
    Probe(gate);
    eng::SphereCollider& fish = Sphere("Fish", 0, false);
    // Moved before the first step, so the overlap at the origin is never seen. With radius 0.1 it
    // spans z 1.7 to 1.9, while the unturned box reaches z 0.1.
    fish.transform().SetPosition({0, 0, 1.8f});
    fish.radius = 0.1f;
    EXPECT_EQ(Step(), Log{});
    // A quarter turn about y lays the box's length of 4 along z, reaching 2 and so covering the
    // fish.
    gate.transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(Step(), (Log{"Gate enter Fish", "Fish enter Gate"}));
    gate.transform().SetLocalEulerAngles({0, 0, 0});
    EXPECT_EQ(Step(), (Log{"Gate exit Fish", "Fish exit Gate"}));
    // Scaling the depth of 0.2 by 20 gives 4, so the box reaches z 2 with no rotation at all.
    gate.transform().SetLocalScale({1, 1, 20});  // now 4 long along z too
    EXPECT_EQ(Step(), (Log{"Gate enter Fish", "Fish enter Gate"}));
}

// The step pairs by reach boxes and tests the candidates' exact shapes: boxes that meet while
// the shapes do not give no pair, and shapes whose exact bounds are (or are not) finite pair
// as those bounds say, whatever their reach boxes.
TEST_F(PhysicsTriggers, OnlyExactShapesDecideWhatPairs) {
    struct Case {
        const char* name;
        void (*setUp)(eng::GameObject& a, eng::GameObject& b);
        void (*then)(eng::GameObject& a, eng::GameObject& b);
        // Each is 0 or 1, as a case has just two colliders. The checks below compare with 1 to
        // turn the count into a yes or no.
        std::size_t pairsBefore, pairsAfter;
    };
    const Case cases[] = {
        {"side by side, their reach boxes meet, the fish do not until one turns across",
         [](eng::GameObject& a, eng::GameObject& b) { AddFish(a, 0); AddFish(b, 0.8f); },
         [](eng::GameObject& a, eng::GameObject&) { a.transform().SetLocalEulerAngles({0, 90, 0}); }, 0, 1},
        {"a box without end never pairs, as its bounds are not finite",
         [](eng::GameObject& a, eng::GameObject& b) {
             AddFish(a, 0);
             b.AddComponent<eng::BoxCollider>().size = {kInfinity, 1, 1};
         },
         [](eng::GameObject&, eng::GameObject& b) { b.GetComponent<eng::BoxCollider>()->size = {1, 1, 1}; }, 0, 1},
        {"an endless capsule squashed flat along its axis is a sphere, and pairs",
         [](eng::GameObject& a, eng::GameObject& b) {
             AddFish(a, 0);
             b.transform().SetPosition({0.8f, 0, 0});
             b.transform().SetLocalScale({1, 1, 0});
             auto& c = b.AddComponent<eng::CapsuleCollider>();
             c.height = kInfinity;
             c.direction = 2;
         },
         [](eng::GameObject&, eng::GameObject& b) { b.transform().SetPosition({1.0f, 0, 0}); }, 1, 0},
        {"a box turned by a rotation far from unit length is tested as it is",
         [](eng::GameObject& a, eng::GameObject& b) {
             AddFish(a, 0);
             b.transform().SetPosition({0.5f, 0, 0});
             // Multiplying a quaternion by 1.5 makes its length 1.5, so it is no longer a pure
             // rotation. The step and the direct test must still agree on the shape that results.
             b.transform().SetLocalRotation(eng::Euler({0, 45, 0}) * 1.5f);
             b.AddComponent<eng::BoxCollider>().size = {1.6f, 0.2f, 0.2f};
         },
         [](eng::GameObject&, eng::GameObject& b) { b.transform().SetPosition({2.6f, 0, 0}); }, 1, 0},
    };
    auto& physics = world.Service<eng::PhysicsWorld>();
    for (const Case& c : cases) {
        eng::GameObject& a = world.CreateObject("A");
        eng::GameObject& b = world.CreateObject("B");
        c.setUp(a, b);
        const eng::Collider& ca = *a.GetComponent<eng::Collider>();
        const eng::Collider& cb = *b.GetComponent<eng::Collider>();
        // Works the shapes out afresh at each call, so the same check serves before and after the
        // change. Finite bounds are required of both colliders first, which repeats the step's
        // rule that a shape without end does not pair.
        auto direct = [&] {
            const eng::Shape sa = ca.WorldShape(), sb = cb.WorldShape();
            return eng::FiniteBounds(eng::BoundsOf(sa)) && eng::FiniteBounds(eng::BoundsOf(sb)) && eng::Overlaps(sa, sb);
        };
        world.Step(kDt);
        EXPECT_EQ(physics.overlappingPairCount(), c.pairsBefore) << c.name;
        EXPECT_EQ(direct(), c.pairsBefore == 1) << c.name;
        c.then(a, b);
        world.Step(kDt);
        EXPECT_EQ(physics.overlappingPairCount(), c.pairsAfter) << c.name << ", after the change";
        EXPECT_EQ(direct(), c.pairsAfter == 1) << c.name << ", after the change";
        world.Destroy(a);
        world.Destroy(b);
        // Destroyed objects stay until the end of a frame, and the pair count covers the whole
        // world. Without this step the next case would also count leftovers.
        world.Step(kDt);
    }
}

TEST_F(PhysicsTriggers, ManyMovingCollidersAgreeWithDirectTests) {
    // Objects wander through each other; the pairs the world keeps must match testing every
    // trigger against every collider with the current shapes.
    std::vector<eng::Collider*> all = Crowd();
    auto& physics = world.Service<eng::PhysicsWorld>();
    for (int step = 0; step < 40; ++step) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            float phase = float(step) * 0.15f + float(i);
            // Each one circles its home cell, 1.5 to either side in x and 1 in z. Cells are a
            // metre apart, so neighbours keep crossing, and adding the index to the phase stops
            // them from moving as one block.
            all[i]->transform().SetPosition({float(i % 8) + std::sin(phase) * 1.5f, 0, float(i / 8) + std::cos(phase)});
            all[i]->transform().SetLocalEulerAngles({0, float(step * 7 + i * 13), 0});
        }
        world.Step(kDt);
        // Stops at the first step that differs, since later ones would mostly repeat the same
        // disagreement.
        ASSERT_EQ(physics.overlappingPairCount(), DirectPairCount(all)) << "step " << step;
    }
}

// Colliders that stand still for a while and then move again, alone or in crowds, while others
// keep still or keep moving: the pairs must match the direct tests every step.
TEST_F(PhysicsTriggers, CollidersThatStopAndStartAgreeWithDirectTests) {
    struct Pattern {
        const char* name;
        // Decides for one collider in one step, from the step number and its index alone.
        bool (*moves)(int step, std::size_t i);
    };
    // In the second pattern collider 3 moves for 5 steps and rests for 5, while collider 0 changes
    // every 2. In the third all move in steps 0 to 6 of each twenty and rest in 7 to 19.
    const Pattern patterns[] = {
        {"half of them never move", [](int, std::size_t i) { return i % 2 == 0; }},
        {"each stops and starts in its own rhythm", [](int step, std::size_t i) { return (step / int(2 + i % 5)) % 2 == 0; }},
        {"all stop together, then start together", [](int step, std::size_t) { return step % 20 < 7; }},
        {"one moves among still ones", [](int, std::size_t i) { return i == 7; }},
    };
    auto& physics = world.Service<eng::PhysicsWorld>();
    for (const Pattern& pattern : patterns) {
        std::vector<eng::Collider*> all = Crowd();
        // Each collider has its own phase, which advances when it moves. One that starts again
        // goes on from where it stopped and does not jump to where the step number would put it.
        std::vector<float> phase(all.size(), 0);
        for (int step = 0; step < 60; ++step) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                // A resting collider's transform is not written at all, not even with the same
                // values, so the world sees it as truly still.
                if (!pattern.moves(step, i)) continue;
                phase[i] += 0.15f;
                const float p = phase[i] + float(i);
                all[i]->transform().SetPosition({float(i % 8) + std::sin(p) * 1.5f, 0, float(i / 8) + std::cos(p)});
                all[i]->transform().SetLocalEulerAngles({0, phase[i] * 47 + float(i * 13), 0});
            }
            world.Step(kDt);
            ASSERT_EQ(physics.overlappingPairCount(), DirectPairCount(all)) << pattern.name << ", step " << step;
        }
        // The next pattern builds its own crowd, and its direct count knows just those sixty. The
        // old ones must be gone, which takes the step below.
        for (eng::Collider* c : all) world.Destroy(c->gameObject());
        world.Step(kDt);
    }
}

}  // namespace
