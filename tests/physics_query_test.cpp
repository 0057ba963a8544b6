// OverlapSphere: what it finds (current shapes, triggers and solids, layer mask) and what it
// leaves out (disabled colliders, inactive objects).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/physics_geometry.h"
#include "engine/physics_world.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

// Tests here fill a fresh world with colliders, run a sphere query around a point and compare what
// was found with what should be. Add builds an object carrying one collider; Names queries into
// the shared hits buffer and returns sorted object names, so expected lists must be in
// alphabetical order. The world is not stepped, so a query has to work from transforms and
// settings as they stand at the call. The last test compares collider pointers against a
// brute-force loop instead of names.
class PhysicsQuery : public ::testing::Test {
protected:
    // Runs after the world member is built but before a test adds its first component.
    void SetUp() override { eng::RegisterPhysicsTypes(); }

    template <class C>
    C& Add(const char* name, eng::Vec3 position, int layer = 0) {
        eng::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.layer = layer;
        return o.AddComponent<C>();
    }
    // Duplicates are kept, so a collider reported twice fails the comparison. Old contents of hits
    // are not cleared here; that is left to the query.
    std::vector<std::string> Names(eng::Vec3 centre, float radius, std::uint32_t mask = eng::PhysicsWorld::kAllLayers) {
        eng::Physics::OverlapSphere(centre, radius, mask, hits);
        std::vector<std::string> names;
        for (eng::Collider* c : hits) names.push_back(c->gameObject().name);
        std::sort(names.begin(), names.end());
        return names;
    }
    using List = std::vector<std::string>;

    eng::World world;
    std::vector<eng::Collider*> hits;
};

TEST_F(PhysicsQuery, FindsTriggersAndSolidsAtTheirCurrentPlace) {
    Add<eng::SphereCollider>("Rock", {1, 0, 0});
    Add<eng::SphereCollider>("Zone", {-1, 0, 0}).isTrigger = true;
    Add<eng::CapsuleCollider>("FarFish", {10, 0, 0});
    // With centres 1 away, a 0.6 query needs a default radius of at least 0.4, and the 0.45 query
    // further down must miss, so these checks hold only for a default from 0.4 to just under 0.55.
    EXPECT_EQ(Names({0, 0, 0}, 0.6f), (List{"Rock", "Zone"}));
    // Moved without a physics step: the query sees the new place at once.
    world.Find("FarFish")->transform().SetPosition({0, 0, 1.05f});
    EXPECT_EQ(Names({0, 0, 0}, 0.6f), (List{"FarFish", "Rock", "Zone"}));
    EXPECT_EQ(Names({0, 0, 0}, 0.45f), List{});
}

TEST_F(PhysicsQuery, LeavesOutDisabledCollidersAndInactiveObjects) {
    Add<eng::SphereCollider>("Off", {0.5f, 0, 0}).SetEnabled(false);
    Add<eng::BoxCollider>("Hidden", {-0.5f, 0, 0}).gameObject().SetActive(false);
    Add<eng::SphereCollider>("On", {0, 0.5f, 0});
    // All three objects are within reach, so only the disabled or inactive state can keep two out;
    // switching them back on confirms it.
    EXPECT_EQ(Names({0, 0, 0}, 1), List{"On"});
    world.Find("Off")->GetComponent<eng::SphereCollider>()->SetEnabled(true);
    world.Find("Hidden")->SetActive(true);
    EXPECT_EQ(Names({0, 0, 0}, 1), (List{"Hidden", "Off", "On"}));
}

struct MaskCase {
    const char* name;
    std::uint32_t mask;
    std::vector<std::string> expected;
};

// PhysicsQuery already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PhysicsQueryMask : public PhysicsQuery, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(PhysicsQueryMask, KeepsOnlyLayersInTheMask) {
    // The centres lie at most 0.4 from a query of radius 1, so distance never decides the result,
    // only the layer bit does.
    Add<eng::SphereCollider>("Default", {0.1f, 0, 0}, 0);
    Add<eng::SphereCollider>("Water", {0.2f, 0, 0}, 4);
    Add<eng::SphereCollider>("Fish", {0.3f, 0, 0}, 9);
    Add<eng::SphereCollider>("Top", {0.4f, 0, 0}, 31);
    EXPECT_EQ(Names({0, 0, 0}, 1, GetParam().mask), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, PhysicsQueryMask,
    ::testing::Values(MaskCase{"All", eng::PhysicsWorld::kAllLayers, {"Default", "Fish", "Top", "Water"}},
                      MaskCase{"None", 0u, {}}, MaskCase{"OnlyFish", 1u << 9, {"Fish"}},
                      MaskCase{"DefaultAndTop", (1u << 0) | (1u << 31), {"Default", "Top"}},
                      MaskCase{"AllButWater", ~(1u << 4), {"Default", "Fish", "Top"}}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// Shifting a 32-bit value by 40 or -1 is undefined in C++, and hardware that wraps the count would
// treat them as layers 8 and 31. The layer range must therefore be checked before the mask bit is
// formed.
TEST_F(PhysicsQuery, LayersOutsideTheMaskRangeAreNeverFound) {
    Add<eng::SphereCollider>("Odd", {0, 0, 0}, 40);
    Add<eng::SphereCollider>("Negative", {0, 0, 0}, -1);
    EXPECT_EQ(Names({0, 0, 0}, 1), List{});
}

TEST_F(PhysicsQuery, TurnedBoxesAreTestedAsTheyAreTurned) {
    // A 2 x 2 x 2 box at the origin; the query sphere sits just beyond its +x face, where the
    // box reaches only once it is turned so that an edge points that way.
    auto& box = Add<eng::BoxCollider>("Crate", {0, 0, 0});
    box.size = {2, 2, 2};
    // The sphere reaches in to x = 1.2 and the face is at 1; after the 45 degree turn the edge
    // reaches 1.414, past the sphere's centre.
    EXPECT_EQ(Names({1.3f, 0, 0}, 0.1f), List{});
    box.transform().SetLocalEulerAngles({0, 45, 0});
    EXPECT_EQ(Names({1.3f, 0, 0}, 0.1f), List{"Crate"});
    // Turned about z instead, the corner reaches up and out: (1.3, 0) is inside, (0, 1.3) too.
    box.transform().SetLocalEulerAngles({0, 0, 45});
    EXPECT_EQ(Names({0, 1.3f, 0}, 0.1f), List{"Crate"});
    // The point (1, 1) is 1.414 from the box centre along a face normal, and that face is 1 away,
    // so the gap of 0.414 exceeds the radius of 0.2.
    EXPECT_EQ(Names({1.0f, 1.0f, 0}, 0.2f), List{});  // the face between corners is at 1.414
}

TEST_F(PhysicsQuery, TheCallersBufferIsClearedAndReused) {
    Add<eng::SphereCollider>("Rock", {0, 0, 0});
    auto& stale = Add<eng::SphereCollider>("Stale", {50, 0, 0});
    // Five stale entries serve two purposes: any left behind would show up as "Stale", and they
    // give the buffer room for the single result expected later.
    hits.assign(5, &stale);
    EXPECT_EQ(Names({0, 0, 0}, 1), List{"Rock"});
    const auto* storage = hits.data();
    EXPECT_EQ(Names({100, 0, 0}, 1), List{});
    EXPECT_EQ(Names({0, 0, 0}, 1), List{"Rock"});
    EXPECT_EQ(hits.data(), storage);  // no new storage once it is big enough
}

TEST_F(PhysicsQuery, AgreesWithTestingEveryShapeDirectly) {
    // Scaled, turned parents and offset centres: a query must not skip anything it touches.
    std::mt19937 rng(3);
    // The distributions share one seeded generator, so adding, removing or reordering a draw
    // changes every shape and query after it.
    std::uniform_real_distribution<float> pos(-4, 4), scale(0.3f, 2.5f), angle(0, 360), size(0.1f, 1.5f);
    std::vector<eng::Collider*> all;
    for (int i = 0; i < 90; ++i) {
        eng::GameObject& parent = world.CreateObject("Parent");
        parent.transform().SetPosition({pos(rng), pos(rng), pos(rng)});
        parent.transform().SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
        parent.transform().SetLocalScale({scale(rng), scale(rng), scale(rng)});
        eng::GameObject& o = world.CreateObject("C" + std::to_string(i), &parent.transform());
        o.transform().SetLocalPosition({pos(rng) * 0.2f, 0, 0});
        o.transform().SetLocalEulerAngles({0, angle(rng), 0});
        eng::Collider* c;
        if (i % 3 == 0) {
            auto& b = o.AddComponent<eng::BoxCollider>();
            b.size = {size(rng), size(rng), size(rng)};
            c = &b;
        } else if (i % 3 == 1) {
            auto& cap = o.AddComponent<eng::CapsuleCollider>();
            cap.radius = size(rng) * 0.5f;
            // Height runs from 0.3 to 4.5 and radius from 0.05 to 0.75, so some capsules are
            // shorter than their own diameter.
            cap.height = size(rng) * 3;
            // Capsules fall on i = 1, 4, 7 and so on, which alternate odd and even, so both
            // directions get used.
            cap.direction = i % 2 ? 0 : 2;
            c = &cap;
        } else {
            c = &o.AddComponent<eng::SphereCollider>();
        }
        c->center = {size(rng) - 0.75f, size(rng) - 0.75f, 0};
        all.push_back(c);
    }
    std::size_t total = 0;
    for (int q = 0; q < 200; ++q) {
        eng::Vec3 centre(pos(rng), pos(rng), pos(rng));
        float radius = size(rng);
        world.Service<eng::PhysicsWorld>().OverlapSphere(centre, radius, eng::PhysicsWorld::kAllLayers, hits);
        std::vector<eng::Collider*> expected;
        // The reference uses the same Overlaps and WorldShape calls with no culling, so this
        // catches colliders the query skips or wrongly adds, not errors in the shape maths itself.
        for (eng::Collider* c : all)
            if (eng::Overlaps(eng::Shape::Of(eng::SphereShape{centre, radius}), c->WorldShape())) expected.push_back(c);
        // Result order is not part of the contract, so both lists are sorted by pointer before
        // comparing.
        std::sort(hits.begin(), hits.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(hits, expected) << "query " << q;
        total += hits.size();
    }
    // Without this, queries that all came back empty on both sides would pass.
    EXPECT_GT(total, 100u);  // the queries did find things
}

}  // namespace
