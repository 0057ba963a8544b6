// Collider components: world shapes that follow position, rotation and lossy scale, and the
// designer fields a scene file sets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "engine/physics_broad_phase.h"
#include "engine/physics_world.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "tests/support/find_component.h"

namespace {

using eng::Vec3;

// Checks the three collider kinds from their fields and transforms to the shapes and boxes that
// the physics step uses. The first tests compare WorldShape with values worked out by hand. The
// next ones compare the kept bounds with freshly computed ones, and the reach boxes with the exact
// bounds they must enclose. The last two write small scene files, load them and read the fields
// back, or expect the load to fail. They swap the global content root for the load, so it has to
// be put back before an assertion can leave the test.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class PhysicsCollider : public ::testing::Test {
protected:
    // Gives the scene loader the type names used in the JSON below. It runs before each test in
    // the same process, so registering again must do no harm.
    void SetUp() override { eng::RegisterPhysicsTypes(); }
    // A child at the parent's origin, under a parent at (1, 0, 0) turned 90 degrees about y.
    eng::GameObject& ChildOfTurnedParent(Vec3 parentScale) {
        // The child keeps an identity local transform, so its world transform equals the parent's.
        // The turn takes local +z to world +x and local +x to world -z, which the expected axes
        // rely on.
        eng::GameObject& parent = world.CreateObject("Parent");
        parent.transform().SetPosition({1, 0, 0});
        parent.transform().SetLocalEulerAngles({0, 90, 0});
        parent.transform().SetLocalScale(parentScale);
        return world.CreateObject("Child", &parent.transform());
    }
    eng::World world;
};

TEST_F(PhysicsCollider, BoxFollowsParentPositionRotationAndScale) {
    auto& box = ChildOfTurnedParent({2, 2, 2}).AddComponent<eng::BoxCollider>();
    box.center = {0, 0, 1};
    box.size = {1, 2, 3};
    eng::Shape s = box.WorldShape();
    ASSERT_EQ(s.kind, eng::ShapeKind::Box);
    // Local +z, scaled by 2 and turned to +x, from the parent's place.
    ExpectNear(s.box.center, {3, 0, 0});
    // Half sizes are given along the box's own axes, not the world's: half of (1, 2, 3) is (0.5,
    // 1, 1.5), and the scale of 2 makes it (1, 2, 3).
    ExpectNear(s.box.halfSize, {1, 2, 3});
    ExpectNear(s.box.axis[0], {0, 0, -1});
    ExpectNear(s.box.axis[2], {1, 0, 0});
    // Bounds: the 3-long half now lies along x.
    ExpectNear(box.bounds().min, {0, -2, -1});
    // Along x the centre 3 plus and minus the half 3 gives 0 to 6. Along z only the half of 1 is
    // left, from local x.
    ExpectNear(box.bounds().max, {6, 2, 1});
}

TEST_F(PhysicsCollider, SphereTakesTheLargestScaleAxis) {
    auto& sphere = ChildOfTurnedParent({1, 3, -2}).AddComponent<eng::SphereCollider>();
    sphere.radius = 0.5f;
    eng::Shape s = sphere.WorldShape();
    ASSERT_EQ(s.kind, eng::ShapeKind::Sphere);
    // The scale is (1, 3, -2), so the radius becomes 0.5 * 3 = 1.5. A sphere cannot stretch
    // unevenly, so one factor serves all directions.
    EXPECT_NEAR(s.sphere.radius, 1.5f, 1e-5f);
    ExpectNear(s.sphere.center, {1, 0, 0});
}

// One capsule and the segment expected from it. Height is the full length with both caps, so the
// half segment is half the scaled height less the scaled radius, and not below 0.
// StretchedLengthwise gives 3 * 2 / 2 - 0.5 = 2.5; StretchedAcross gives 1.5 - 1 = 0.5;
// ShorterThanWide would give 0.5 - 1 and stops at 0.
struct CapsuleCase {
    const char* name;
    // 0, 1 and 2 stand for x, y and z; another number is treated as y.
    int direction;
    Vec3 scale;
    float radius, height;
    Vec3 expectedB;  // a is its mirror about the centre
    float expectedRadius;
};

// Takes the parameter interface alone, because PhysicsCollider already derives from testing::Test
// and TestWithParam would bring in that base a second time.
class PhysicsCapsuleShape : public PhysicsCollider, public ::testing::WithParamInterface<CapsuleCase> {};

TEST_P(PhysicsCapsuleShape, SegmentAndRadiusFollowDirectionAndScale) {
    const CapsuleCase& c = GetParam();
    eng::GameObject& o = world.CreateObject("Fish");
    // Away from the origin, so the two ends must mirror about the capsule's centre and not about
    // the world's.
    o.transform().SetPosition({0, 5, 0});
    o.transform().SetLocalScale(c.scale);
    auto& capsule = o.AddComponent<eng::CapsuleCollider>();
    capsule.direction = c.direction;
    capsule.radius = c.radius;
    capsule.height = c.height;
    eng::Shape s = capsule.WorldShape();
    ASSERT_EQ(s.kind, eng::ShapeKind::Capsule);
    EXPECT_NEAR(s.capsule.radius, c.expectedRadius, 1e-5f);
    ExpectNear(s.capsule.b, Vec3(0, 5, 0) + c.expectedB);
    ExpectNear(s.capsule.a, Vec3(0, 5, 0) - c.expectedB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsCapsuleShape,
    ::testing::Values(CapsuleCase{"AlongX", 0, {1, 1, 1}, 0.5f, 3, {1, 0, 0}, 0.5f},
                      CapsuleCase{"AlongY", 1, {1, 1, 1}, 0.5f, 3, {0, 1, 0}, 0.5f},
                      CapsuleCase{"AlongZ", 2, {1, 1, 1}, 0.5f, 3, {0, 0, 1}, 0.5f},
                      // Stretched along its own axis: longer, same radius.
                      CapsuleCase{"StretchedLengthwise", 1, {1, 2, 1}, 0.5f, 3, {0, 2.5f, 0}, 0.5f},
                      // Stretched across: fatter, and the caps eat into the straight part.
                      CapsuleCase{"StretchedAcross", 0, {1, 2, 1}, 0.5f, 3, {0.5f, 0, 0}, 1.0f},
                      // Shorter than its width: a sphere.
                      CapsuleCase{"ShorterThanWide", 1, {1, 1, 1}, 1.0f, 1, {0, 0, 0}, 1.0f},
                      CapsuleCase{"UnknownDirectionMeansY", 7, {1, 1, 1}, 0.5f, 3, {0, 1, 0}, 0.5f}),
    [](const ::testing::TestParamInfo<CapsuleCase>& info) { return std::string(info.param.name); });

// The bounds a collider keeps between reads must be the ones its shape has now, after any
// change to a field or to the transform above it, and must not move when nothing changed.
TEST_F(PhysicsCollider, KeptBoundsFollowEveryFieldAndTransformChange) {
    // The colliders sit on the child while some changes touch only the parent, so the kept bounds
    // must notice a change further up the hierarchy.
    eng::GameObject& parent = world.CreateObject("Parent");
    eng::GameObject& o = world.CreateObject("Fish", &parent.transform());
    auto& box = o.AddComponent<eng::BoxCollider>();
    auto& sphere = o.AddComponent<eng::SphereCollider>();
    auto& capsule = o.AddComponent<eng::CapsuleCollider>();
    struct Change {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and get what they
        // change as arguments.
        void (*apply)(eng::GameObject& parent, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider&);
    };
    // The changes pile up and are not undone, so each row starts from the state the rows before it
    // left. The first row changes nothing and checks the plain repeat read.
    const Change changes[] = {
        {"nothing", [](eng::GameObject&, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider&) {}},
        {"box size", [](eng::GameObject&, eng::BoxCollider& b, eng::SphereCollider&, eng::CapsuleCollider&) { b.size = {1, 4, 2}; }},
        {"box center", [](eng::GameObject&, eng::BoxCollider& b, eng::SphereCollider&, eng::CapsuleCollider&) { b.center = {0, 1, 0}; }},
        {"sphere radius", [](eng::GameObject&, eng::BoxCollider&, eng::SphereCollider& s, eng::CapsuleCollider&) { s.radius = 2; }},
        {"sphere center", [](eng::GameObject&, eng::BoxCollider&, eng::SphereCollider& s, eng::CapsuleCollider&) { s.center = {3, 0, 0}; }},
        {"capsule radius", [](eng::GameObject&, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider& c) { c.radius = 0.25f; }},
        {"capsule height", [](eng::GameObject&, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider& c) { c.height = 6; }},
        {"capsule direction", [](eng::GameObject&, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider& c) { c.direction = 2; }},
        {"capsule center", [](eng::GameObject&, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider& c) { c.center = {0, 0, -1}; }},
        {"parent moved", [](eng::GameObject& p, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider&) { p.transform().SetPosition({5, 1, 2}); }},
        {"parent turned", [](eng::GameObject& p, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider&) { p.transform().SetLocalEulerAngles({0, 90, 30}); }},
        {"parent scaled", [](eng::GameObject& p, eng::BoxCollider&, eng::SphereCollider&, eng::CapsuleCollider&) { p.transform().SetLocalScale({1, 3, 0.5f}); }},
    };
    const eng::Collider* colliders[] = {&box, &sphere, &capsule};
    const char* names[] = {"box", "sphere", "capsule"};
    // Without this first read there would be nothing kept yet, and the first comparison would not
    // test a stored value.
    for (const eng::Collider* c : colliders) c->bounds();  // kept from the start
    for (const Change& change : changes) {
        change.apply(parent, box, sphere, capsule);
        // All three are compared after each change, so a row that touches only the box also checks
        // that the other two still hold the right bounds.
        for (int i = 0; i < 3; ++i) {
            const eng::Bounds kept = colliders[i]->bounds();
            const eng::Bounds now = eng::BoundsOf(colliders[i]->WorldShape());
            // Compared exactly, without a tolerance: kept bounds must be the very values the shape
            // gives now.
            EXPECT_EQ(kept.min, now.min) << change.what << " on the " << names[i];
            EXPECT_EQ(kept.max, now.max) << change.what << " on the " << names[i];
        }
    }
}

// The physics step pairs colliders by their reach boxes, so a reach box must hold the exact
// bounds whenever those are finite, or a pair would be lost: over rotations of exact axes,
// random ones and ones a little and far off unit length, uneven, negative, zero, tiny and huge
// scales, far and signed-zero positions, offset centres and extreme field values.
TEST_F(PhysicsCollider, ReachBoxHoldsTheExactBoundsWheneverTheyAreFinite) {
    eng::GameObject& parent = world.CreateObject("Parent");
    eng::GameObject& o = world.CreateObject("Fish", &parent.transform());
    auto& box = o.AddComponent<eng::BoxCollider>();
    auto& sphere = o.AddComponent<eng::SphereCollider>();
    auto& capsule = o.AddComponent<eng::CapsuleCollider>();
    const eng::Collider* colliders[] = {&box, &sphere, &capsule};
    const char* names[] = {"box", "sphere", "capsule"};

    const float inf = std::numeric_limits<float>::infinity();
    // The w part comes first: {1, 0, 0, 0} is no turn and {0, 1, 0, 0} a half turn about x.
    const eng::Quat rotations[] = {
        {1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, -1},
        {0.70710677f, 0, 0.70710677f, 0}, {0.70710677f, -0.0f, -0.70710677f, -0.0f},
        eng::Euler({0, 72, 0}), eng::Euler({33, 144, -71}), eng::Euler({90, 180, 270}),
        eng::Euler({0, 72, 0}) * 1.000001f, eng::Euler({10, 20, 30}) * 0.999999f,  // about unit
        eng::Euler({10, 20, 30}) * 1.5f, eng::Euler({0, 45, 45}) * 0.01f,  // far off unit
        {1e-20f, 1e-20f, 0, 0}, {0, 0, 0, 0}, {1e10f, 0, 1e10f, 0}, {0, 1e19f, 0, 0},
        {0, 0.70710677f, 0, 0}, {0, 0, 0.70710677f, 0}, {0.5f, 0, 0.5f, 0},  // turn an axis to nearly 0
    };
    // Squares leave the float range at both ends: 3e19 squared is 9e38, above the largest float of
    // about 3.4e38, and 1e-20 squared is 1e-40, below the smallest normal one. A zero flattens the
    // shape and a negative factor mirrors it.
    const Vec3 scales[] = {{1, 1, 1}, {1, 2, 0.5f}, {-1, 1, -3}, {0, 1, 1}, {1, 0, 0}, {-0.0f, 1, 1},
                           {1e-20f, 1e-20f, 1e-20f}, {1e15f, 1, 1e15f}, {3e19f, 3e19f, 3e19f}, {inf, 1, 1}, {1, std::nanf(""), 1}};
    // Near 3e7 neighbouring floats lie 2 apart, so a small fixed margin around a box would be lost
    // in rounding there. At 3e38 adding an extent can overflow.
    const Vec3 positions[] = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {1e6f, -0.5f, 3e6f}, {-3e7f, 2, 1e-30f},
                              {12.5f, -0.05f, -2.51f}, {3e38f, 0, 0}};
    // One row sets up all three colliders: size goes to the box, radius to both the sphere and the
    // capsule, height and direction to the capsule.
    struct Fields {
        Vec3 center;
        Vec3 size;
        float radius, height;
        int direction;
    };
    const Fields fields[] = {
        {{0, 0, 0}, {1, 1, 1}, 0.35f, 1.3f, 2},      {{0, 0.2f, -1}, {4, 0.2f, 0.2f}, 0.5f, 3, 0},
        {{0, 0, 0}, {-1, 2, -3}, -0.5f, -2, 1},      {{0, 0, 0}, {0, 0, 0}, 0, 0, 7},
        {{1e-30f, 0, 0}, {1e-30f, 1e-30f, 1e-30f}, 1e-30f, 1e-30f, 1},
        {{5, -5, 5}, {1e20f, 1, 1}, 1e20f, 1e20f, 0}, {{0, 0, 0}, {1, 1, 1}, 0.2f, inf, 1},
    };
    // A fixed seed, so a failing random case comes back on the next run.
    std::mt19937 rng(22);
    std::uniform_real_distribution<float> unit(-1, 1);
    // Counts the comparisons really made, since non-finite bounds are skipped and a run that
    // skipped them all would otherwise pass.
    int checked = 0;
    // A failed ASSERT leaves only this lambda, not the test, so the cases after it still run.
    auto check = [&](const char* what) {
        for (int i = 0; i < 3; ++i) {
            const eng::Bounds exact = colliders[i]->bounds();
            const eng::Bounds& reach = colliders[i]->reachBounds();
            // The promise covers finite exact bounds only; for the others the reach box may be
            // anything.
            if (!eng::FiniteBounds(exact)) continue;
            ++checked;
            // An infinite box would enclose the exact one as well, but the broad phase pairs no
            // item with non-finite bounds, so the collider would lose its contacts.
            ASSERT_TRUE(eng::FiniteBounds(reach)) << what << " on the " << names[i];
            for (int a = 0; a < 3; ++a) {
                // No tolerance here: a reach box may coincide with the exact face but must not
                // fall inside it, not even by a rounding step.
                ASSERT_LE(reach.min[a], exact.min[a]) << what << " on the " << names[i] << ", axis " << a;
                ASSERT_GE(reach.max[a], exact.max[a]) << what << " on the " << names[i] << ", axis " << a;
            }
        }
    };
    for (const Fields& f : fields) {
        // The casts give the list one element type, without which the loop could not deduce it.
        for (eng::Collider* c : {static_cast<eng::Collider*>(&box), static_cast<eng::Collider*>(&sphere),
                                 static_cast<eng::Collider*>(&capsule)})
            c->center = f.center;
        box.size = f.size;
        sphere.radius = capsule.radius = f.radius;
        capsule.height = f.height;
        capsule.direction = f.direction;
        // The parent is at identity here, so the local values are also the world ones. That makes
        // 21 * 11 * 6 = 1386 placements for a row of fields, each checked on three colliders.
        for (const eng::Quat& r : rotations)
            for (const Vec3& s : scales)
                for (const Vec3& p : positions) {
                    o.transform().SetLocalRotation(r);
                    o.transform().SetLocalScale(s);
                    o.transform().SetLocalPosition(p);
                    check("an edge case");
                }
        // The loops above end on the scale with a NaN in it, which is taken off the child before
        // the parent starts to move.
        o.transform().SetLocalScale({1, 1, 1});
        for (int k = 0; k < 300; ++k) {
            // A turned, scaled parent, and a random child under it.
            parent.transform().SetLocalRotation(glm::normalize(eng::Quat(unit(rng), unit(rng), unit(rng), unit(rng))));
            // Each factor falls between 0 and 4, and unevenly, so a turned child below it is
            // sheared as well as scaled.
            parent.transform().SetLocalScale(Vec3(1 + unit(rng), 1 + unit(rng), 1 + unit(rng)) * 2.0f);
            parent.transform().SetLocalPosition(Vec3(unit(rng), unit(rng), unit(rng)) * 1000.0f);
            o.transform().SetLocalRotation(glm::normalize(eng::Quat(unit(rng), unit(rng), unit(rng), unit(rng))));
            o.transform().SetLocalPosition(Vec3(unit(rng), unit(rng), unit(rng)) * 50.0f);
            // Between -3 and 3, so mirrored children come up too.
            o.transform().SetLocalScale(Vec3(unit(rng), unit(rng), unit(rng)) * 3.0f);
            check("a random case");
        }
        // Back to identity, or the edge cases of the next row would be placed under the last
        // random parent.
        parent.transform().SetLocalRotation({1, 0, 0, 0});
        parent.transform().SetLocalScale({1, 1, 1});
        parent.transform().SetLocalPosition({0, 0, 0});
    }
    // The random part alone makes 7 * 300 * 3 = 6300 tries, so a count this low would mean that
    // most of them were skipped.
    EXPECT_GT(checked, 1000);  // most cases have finite bounds
}

TEST_F(PhysicsCollider, SceneFilesSetTheDesignerFields) {
    std::filesystem::path root = std::filesystem::path(REELPORT_BINARY_DIR) / "physics_collider_test_content";
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the load reads it.
    std::ofstream(root / "scenes" / "physics_fields.json") << R"({"objects": [
      {"name": "Gate", "tag": "Finish", "layer": 4, "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]}]},
      {"name": "Buoy", "components": [{"type": "SphereCollider", "radius": 0.25}]},
      {"name": "Eel", "components": [
        {"type": "CapsuleCollider", "radius": 0.1, "height": 1.5, "direction": "Z"},
        {"type": "Rigidbody", "velocity": [1, 2, 3], "useGravity": false, "isKinematic": true}]},
      {"name": "Pike", "components": [{"type": "CapsuleCollider", "direction": 0}]}
    ]})";
    eng::Resources::SetContentRoot(root.string());
    bool loaded = world.LoadSceneFile("physics_fields.json");
    // Put back before the assertion below, which would otherwise leave later tests with the
    // scratch directory as their content root.
    eng::Resources::SetContentRoot(REELPORT_CONTENT_DIR_FOR_TESTS);
    ASSERT_TRUE(loaded) << (world.contentErrors().empty() ? "" : world.contentErrors()[0]);

    auto* gate = test::FindComponent<eng::BoxCollider>(world, "Gate");
    auto* buoy = test::FindComponent<eng::SphereCollider>(world, "Buoy");
    auto* eel = test::FindComponent<eng::CapsuleCollider>(world, "Eel");
    auto* pike = test::FindComponent<eng::CapsuleCollider>(world, "Pike");
    auto* body = test::FindComponent<eng::Rigidbody>(world, "Eel");
    // Stops here if an object or component is absent, as the checks below dereference all five.
    ASSERT_TRUE(gate && buoy && eel && pike && body);
    EXPECT_TRUE(gate->isTrigger);
    EXPECT_EQ(gate->center, Vec3(0, 1, 0));
    EXPECT_EQ(gate->size, Vec3(2, 3, 4));
    EXPECT_EQ(gate->layer(), 4);
    EXPECT_TRUE(gate->CompareTag("Finish"));
    EXPECT_FLOAT_EQ(buoy->radius, 0.25f);
    EXPECT_FLOAT_EQ(eel->radius, 0.1f);
    EXPECT_FLOAT_EQ(eel->height, 1.5f);
    // The file says "Z", which is stored as the axis number 2; Pike gives the number itself.
    EXPECT_EQ(eel->direction, 2);
    EXPECT_EQ(pike->direction, 0);
    EXPECT_EQ(body->velocity, Vec3(1, 2, 3));
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    // Loaded colliders take part once the scene is awake.
    EXPECT_EQ(world.Service<eng::PhysicsWorld>().colliderCount(), 4u);
}

// A bad name in a file makes the load fail, unlike an unknown number set in code, which falls back
// to y.
TEST_F(PhysicsCollider, AnUnknownCapsuleDirectionNameIsAnAuthoringError) {
    std::filesystem::path root = std::filesystem::path(REELPORT_BINARY_DIR) / "physics_collider_test_content";
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "physics_bad_direction.json")
        << R"({"objects": [{"name": "Eel", "components": [{"type": "CapsuleCollider", "direction": "W"}]}]})";
    eng::Resources::SetContentRoot(root.string());
    bool loaded = world.LoadSceneFile("physics_bad_direction.json");
    eng::Resources::SetContentRoot(REELPORT_CONTENT_DIR_FOR_TESTS);
    EXPECT_FALSE(loaded);
    // Guards the index in the next line, which would read past the end of an empty list.
    ASSERT_FALSE(world.contentErrors().empty());
    // The message has to name the field, so that whoever wrote the scene can find the mistake.
    EXPECT_NE(world.contentErrors()[0].find("direction"), std::string::npos) << world.contentErrors()[0];
}

}  // namespace
