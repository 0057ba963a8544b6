// The object model, the frame order and timed routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/world.h"

namespace {

// Every Probe in every world appends here, so the order of calls across objects can be compared as
// one list. SetUp empties it, and a test that cares only about later calls clears it again itself.
std::vector<std::string> g_calls;

// Logs each callback as label and callback name. The label is "p" until AddProbe sets it, so the
// tests that expect Awake or OnEnable entries add the probe to an inactive object and show it only
// once it has its label.
class Probe : public eng::Component {
public:
    std::string label = "p";
    int value = 0;
    Probe* other = nullptr;
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    void Fields(eng::Fields& f) override {
        f("label", label);
        f("value", value);
        f("other", other);
    }
    // Binds the name "Bump" to the member function, which is what FindOperation looks up on the
    // probe's type and calls with a given probe.
    static void Operations(eng::Operations<Probe>& ops) { ops("Bump", &Probe::Bump); }
    void Bump() { ++value; }

    // Logs game time at its start, after the wait and one frame later. Started at 0.1 with a wait
    // of 0.25 and steps of 0.1, it logs 0.1, 0.4 and 0.5. The vector belongs to the caller and
    // must outlive the routine.
    eng::Routine Ticker(float wait, std::vector<double>* log) {
        log->push_back(eng::Time::time());
        co_await eng::WaitSeconds(wait);
        log->push_back(eng::Time::time());
        co_await eng::NextFrame();
        log->push_back(eng::Time::time());
    }
    // Logs the frame number instead of the time, because its test sets the time scale to 0 and
    // game time then stands still.
    eng::Routine RealTicker(float wait, std::vector<int>* frames) {
        co_await eng::WaitRealSeconds(wait);
        frames->push_back(eng::Time::frameCount());
    }
    // Has no end of its own, so only a stop can finish it. The count goes up before each wait:
    // StartRoutine brings it to 1 and each later frame in which it is resumed adds one.
    eng::Routine Forever(int* steps) {
        for (;;) {
            ++*steps;
            co_await eng::NextFrame();
        }
    }
    // Stops itself from inside its own step number `last`, by its handle or with all others.
    eng::Routine StopsItself(int last, bool byHandle, int* steps) {
        for (;;) {
            // The stop call returns into this body, which then goes on to the wait below. From
            // there it must not be resumed: the count would move past `last`, the test for
            // equality would never hold again and the loop would run on.
            if (++*steps == last) {
                if (byHandle)
                    StopRoutine(self);
                else
                    StopAllRoutines();
            }
            co_await eng::NextFrame();
        }
    }
    // Set by the test from the result of StartRoutine. The first step runs inside that call,
    // before the handle is stored, so stopping by handle needs a `last` of 2 or more.
    eng::RoutineHandle self;
};

// Overrides nothing, so it serves both as a plain target for lookups and as a type for which the
// registry must report no update step.
class Quiet : public eng::Component {};

// gtest builds a new fixture for each test, so each one starts with an empty world of its own,
// while the registry, the log and g_calls are shared and are prepared in SetUp.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry outlives a single test, so this runs again before each one. That works
        // because the same type under the same name stays one entry; tests outside the fixture
        // must use these same names, as a second name would be a conflict.
        eng::Registry::Get().AddComponent<Probe>("WorldProbe");
        eng::Registry::Get().AddComponent<Quiet>("WorldQuiet");
        g_calls.clear();
        // Entries left by an earlier test would otherwise satisfy the check that a refused routine
        // leaves something in the log.
        eng::Log::Clear();
    }
    Probe& AddProbe(eng::GameObject& o, const std::string& label) {
        Probe& p = o.AddComponent<Probe>();
        p.label = label;
        return p;
    }
    eng::World world;
};

TEST_F(WorldTest, FrameRunsStartUpdateLateUpdateInOrder) {
    auto& o = world.CreateObject("A");
    // Hidden before the probe is added, so that Awake and OnEnable come when the object is shown,
    // by which time the label is "a".
    o.SetActive(false);
    AddProbe(o, "a");
    o.SetActive(true);
    world.Step(0.02f);
    // The second frame shows that Start belongs to the first one only: it adds just an Update and
    // a LateUpdate to the expected list.
    world.Step(0.02f);
    std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update",
                                         "a.LateUpdate"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(WorldTest, InactiveObjectWakesWhenFirstShown) {
    auto& parent = world.CreateObject("Parent");
    auto& child = world.CreateObject("Child", &parent.transform());
    child.SetActive(false);
    g_calls.clear();
    AddProbe(child, "c");
    world.Step(0.02f);
    EXPECT_TRUE(g_calls.empty());
    child.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // The child's own active flag stays true here; it is disabled because an object above it is
    // hidden, and showing the parent is enough to enable it again.
    parent.SetActive(false);
    EXPECT_EQ(g_calls.back(), "c.OnDisable");
    parent.SetActive(true);
    EXPECT_EQ(g_calls.back(), "c.OnEnable");  // Awake only once
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.Awake"), 1);
}

TEST_F(WorldTest, DisabledComponentAwakesButDoesNotStartUntilEnabled) {
    auto& o = world.CreateObject("A");
    o.SetActive(false);
    Probe& p = AddProbe(o, "a");
    // Disabling the component is separate from hiding its object. When the object is shown the
    // probe still gets Awake, but OnEnable, Start and the updates wait until the component itself
    // is enabled.
    p.SetEnabled(false);
    o.SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake"}));
    p.SetEnabled(true);
    world.Step(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto& o = world.CreateObject("A");
    AddProbe(o, "a");
    auto& child = world.CreateObject("B", &o.transform());
    AddProbe(child, "b");
    world.Step(0.02f);
    g_calls.clear();
    // Only marks the object: it can still be found by name, and it and its child get one more full
    // frame before the step removes them.
    world.Destroy(o);
    EXPECT_NE(world.Find("A"), nullptr);
    world.Step(0.02f);
    EXPECT_EQ(world.Find("A"), nullptr);
    // The frame still ran for both; then children go first.
    std::vector<std::string> expected = {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                         "b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(WorldTest, TransformParentingKeepsOrDropsWorldPosition) {
    auto& a = world.CreateObject("A");
    a.transform().SetLocalPosition({10, 0, 0});
    a.transform().SetLocalEulerAngles({0, 90, 0});
    auto& b = world.CreateObject("B");
    b.transform().SetLocalPosition({10, 0, 5});
    // With true the world position is kept and the local one is worked out. The offset from A is
    // (0, 0, 5) in world axes, and A's +x points along world -z after the turn, so the local x
    // becomes -5.
    b.transform().SetParent(&a.transform(), true);
    EXPECT_NEAR(b.transform().position().x, 10, 1e-5);
    EXPECT_NEAR(b.transform().position().z, 5, 1e-5);
    // Rotated 90 degrees about y, the parent's forward is +x: local (0,0,5) lies at world +x 5.
    EXPECT_NEAR(b.transform().localPosition().x, -5, 1e-4);
    auto& c = world.CreateObject("C");
    c.transform().SetLocalPosition({0, 0, 1});
    // With false the local values are kept and the object moves in the world: local (0, 0, 1) is
    // turned to (1, 0, 0) and added to A's (10, 0, 0), which gives x = 11.
    c.transform().SetParent(&a.transform(), false);
    EXPECT_NEAR(c.transform().position().x, 11, 1e-5);
    // A slash in the name steps from a parent to its child.
    EXPECT_EQ(world.Find("A/C"), &c);
}

TEST_F(WorldTest, ComponentLookupOnParentsAndChildren) {
    auto& root = world.CreateObject("Root");
    AddProbe(root, "root");
    auto& mid = world.CreateObject("Mid", &root.transform());
    auto& leaf = world.CreateObject("Leaf", &mid.transform());
    leaf.AddComponent<Quiet>();
    // The search has to climb two levels, past Mid, which has no Probe.
    EXPECT_EQ(leaf.GetComponentInParent<Probe>()->label, "root");
    EXPECT_NE(root.GetComponentInChildren<Quiet>(), nullptr);
    // From here the leaf is skipped by the plain search below the root; passing true includes
    // inactive objects.
    leaf.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Quiet>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Quiet>(true), nullptr);
}

TEST_F(WorldTest, RoutineFirstStepRunsInsideStartAndWaitsGameTime) {
    auto& o = world.CreateObject("A");
    Probe& p = AddProbe(o, "a");
    std::vector<double> log;
    // Brings game time to 0.1 before the routine starts, so its wait is due at 0.35. That lies
    // between two frames, so rounding in the summed time can't decide which frame resumes it.
    world.Step(0.1f);
    p.StartRoutine(p.Ticker(0.25f, &log));
    ASSERT_EQ(log.size(), 1u);  // ran inside StartRoutine
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(log.size(), 1u);  // 0.3 < 0.35
    world.Step(0.1f);           // 0.4
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(log[1], 0.4, 1e-5);
    // One more frame ends the NextFrame wait. The routine then logs its third value and runs off
    // its end, and a finished routine must no longer be counted as running.
    world.Step(0.1f);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_F(WorldTest, RealTimeWaitIgnoresTimeScale) {
    auto& o = world.CreateObject("A");
    Probe& p = AddProbe(o, "a");
    eng::Time::SetTimeScale(0);
    std::vector<int> frames;
    p.StartRoutine(p.RealTicker(0.25f, &frames));
    // The limit of 20 frames keeps a routine that never resumes from hanging the test. The wait is
    // fed by the length passed to Step, not by the clock on the wall, so the result doesn't depend
    // on how fast the test runs.
    for (int i = 0; i < 20 && frames.empty(); ++i) world.Step(1.0f / 60);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], 15);  // 15 frames of 1/60 s = 0.25 s
    EXPECT_EQ(eng::Time::time(), 0.0f);
}

TEST_F(WorldTest, RoutinesStopByHandleOwnerAndDeactivation) {
    auto& o = world.CreateObject("A");
    Probe& p = AddProbe(o, "a");
    int s1 = 0, s2 = 0, s3 = 0;
    // Each counter is 1 as soon as StartRoutine returns, because the first step runs inside it;
    // the frame below makes it 2.
    eng::RoutineHandle h1 = p.StartRoutine(p.Forever(&s1));
    p.StartRoutine(p.Forever(&s2));
    world.Step(0.02f);
    EXPECT_EQ(s1, 2);
    // Stopping also empties the handle that was passed in, which the next line checks, and leaves
    // the probe's other routine running.
    p.StopRoutine(h1);
    EXPECT_FALSE(h1);
    world.Step(0.02f);
    EXPECT_EQ(s1, 2);
    EXPECT_EQ(s2, 3);
    p.StopAllRoutines();
    world.Step(0.02f);
    EXPECT_EQ(s2, 3);
    p.StartRoutine(p.Forever(&s3));
    p.SetEnabled(false);  // disabling the component alone keeps routines
    world.Step(0.02f);
    EXPECT_EQ(s3, 2);
    // Hiding the object ends its routines instead of pausing them, unlike disabling the component:
    // none is left in the count afterwards.
    o.SetActive(false);
    world.Step(0.02f);
    EXPECT_EQ(s3, 2);
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_F(WorldTest, ARoutineStoppedDuringItsOwnStepRunsNoFurther) {
    // Both passes share the fixture's world, so each one destroys its object and steps once more
    // at the end to leave nothing behind for the next.
    for (bool byHandle : {false, true}) {
        SCOPED_TRACE(byHandle ? "StopRoutine(its handle)" : "StopAllRoutines()");
        auto& o = world.CreateObject("A");
        Probe& p = AddProbe(o, "a");
        int steps = 0;
        p.self = p.StartRoutine(p.StopsItself(2, byHandle, &steps));
        ASSERT_TRUE(p.self);
        world.Step(0.02f);  // the second step stops it
        EXPECT_EQ(steps, 2);
        // Several further frames, since a routine left on a waiting list by mistake might be
        // resumed later than the very next frame.
        for (int i = 0; i < 4; ++i) world.Step(0.02f);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(world.runningRoutineCount(), 0u);
        world.Destroy(o);
        world.Step(0.02f);
    }
}

TEST_F(WorldTest, StoppedHandleCannotStopALaterRoutineInTheSameSlot) {
    auto& o = world.CreateObject("A");
    Probe& p = AddProbe(o, "a");
    int s1 = 0, s2 = 0;
    eng::RoutineHandle h1 = p.StartRoutine(p.Forever(&s1));
    // StopRoutine empties h1, so a copy is needed to have a handle that still refers to the
    // routine that was stopped.
    eng::RoutineHandle copy = h1;
    p.StopRoutine(h1);
    p.StartRoutine(p.Forever(&s2));  // reuses the slot
    p.StopRoutine(copy);             // stale: must not touch the new one
    world.Step(0.02f);
    // One step at the start and one in the frame. Had the stale copy stopped the new routine, the
    // count would have stayed at 1.
    EXPECT_EQ(s2, 2);
}

TEST_F(WorldTest, RoutineOnInactiveObjectIsRefusedWithAWarning) {
    auto& o = world.CreateObject("A");
    Probe& p = AddProbe(o, "a");
    o.SetActive(false);
    int steps = 0;
    // Calling Forever only creates the routine; its body doesn't run until StartRoutine takes it.
    // A refusal therefore leaves the count at 0 and returns an empty handle.
    EXPECT_FALSE(p.StartRoutine(p.Forever(&steps)));
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(eng::Log::Entries().empty());
}

TEST_F(WorldTest, OperationsAreCalledByName) {
    auto& o = world.CreateObject("A");
    Probe& p = AddProbe(o, "a");
    const eng::Operation* op = p.type().FindOperation("Bump");
    // The call below goes through this pointer, and a name that isn't registered gives null, as
    // the last check shows.
    ASSERT_NE(op, nullptr);
    op->call(p, {});
    EXPECT_EQ(p.value, 1);
    EXPECT_EQ(p.type().FindOperation("Nope"), nullptr);
}

}  // namespace

namespace {

// Each level's translate-rotate-scale from its local values alone, independent of kept values.
eng::Mat4 ChainMatrix(const eng::Transform& t) {
    // Read from right to left: a point is scaled first, then turned, then moved. Another order
    // would give a different matrix as soon as rotation and scale meet.
    eng::Mat4 local = glm::translate(eng::Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                      glm::scale(eng::Mat4(1), t.localScale());
    return t.parent() ? ChainMatrix(*t.parent()) * local : local;
}

void ExpectNear(const eng::Vec3& got, const eng::Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// A kept world value must follow a change two levels up, and a parent's non-uniform scale under
// a child's rotation skews: composing position, rotation and scale separately gets it wrong.
TEST(TransformPoints, KeptWorldValuesFollowAChangeAnywhereAboveThem) {
    eng::World world;
    auto& a = world.CreateObject("A");
    a.transform().SetLocalScale({2, 1, 1});
    auto& b = world.CreateObject("B", &a.transform());
    b.transform().SetLocalEulerAngles({0, 90, 0});
    auto& c = world.CreateObject("C", &b.transform());
    c.transform().SetLocalPosition({1, 0, 0});
    // Column 3 of the matrix holds the translation, which is the world position. This read also
    // makes the transforms work out their world values, so the changes to A further down have
    // something old to replace.
    ExpectNear(c.transform().position(), eng::Vec3(ChainMatrix(c.transform())[3]));
    // B's quarter turn takes (1, 0, 0) to (0, 0, -1), and A's scale of 2 on x then leaves z alone.
    // Multiplying the scales together first would double the point before the turn.
    ExpectNear(b.transform().TransformPoint({1, 0, 0}), {0, 0, -1});  // the skew: not (0, 0, -2)

    // A is two levels above C, and neither B nor C is touched, so C has to learn of the change
    // through its ancestors.
    a.transform().SetLocalPosition({5, 0, 0});
    a.transform().SetLocalEulerAngles({0, 0, 30});
    ExpectNear(c.transform().position(), eng::Vec3(ChainMatrix(c.transform())[3]));
    ExpectNear(c.transform().TransformPoint({0.5f, 2, -1}),
               eng::Vec3(ChainMatrix(c.transform()) * eng::Vec4(0.5f, 2, -1, 1)));
}

// Setting a world position under a parent flattened to nothing on one axis keeps the other
// axes right and leaves the flat one at its local value, instead of dividing by zero.
TEST(TransformPoints, AWorldPositionUnderAFlattenedParentKeepsItsOtherAxes) {
    eng::World world;
    auto& flat = world.CreateObject("Flat");
    flat.transform().SetLocalPosition({1, 2, 3});
    flat.transform().SetLocalScale({2, 0, 1});
    auto& child = world.CreateObject("Child", &flat.transform());
    // The set is undone per axis: x gives (5 - 1) / 2 = 2 and z gives (4 - 3) / 1 = 1.
    child.transform().SetPosition({5, 7, 4});
    const eng::Vec3 local = child.transform().localPosition();
    EXPECT_NEAR(local.x, 2, 1e-5f);
    EXPECT_EQ(local.y, 5);  // (7 - 2) undone by a scale of 1, not 0
    EXPECT_NEAR(local.z, 1, 1e-5f);
    // On the flat axis the child can't reach 7: its local 5 is scaled by 0 and it stays at the
    // parent's height of 2.
    EXPECT_TRUE(std::isfinite(child.transform().position().y));

    flat.transform().SetLocalScale({2, 1, 1});  // no longer flat: the kept inverse takes over
    child.transform().SetPosition({5, 7, 4});
    ExpectNear(child.transform().position(), {5, 7, 4});
}

// Two rotated levels with unequal scales, compared with the full matrix product in both
// directions. The inverse must bring each point back to where it began.
TEST(TransformPoints, MatchTheMatrixChainWithNonUniformScaleAndRotation) {
    eng::World world;
    auto& a = world.CreateObject("A");
    a.transform().SetLocalPosition({1, 2, 3});
    a.transform().SetLocalEulerAngles({10, 40, 5});
    a.transform().SetLocalScale({2, 1, 0.5f});
    auto& b = world.CreateObject("B", &a.transform());
    b.transform().SetLocalPosition({-1, 0.5f, 2});
    b.transform().SetLocalEulerAngles({0, 70, 30});
    b.transform().SetLocalScale({1, 3, 1});
    const eng::Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -2, 5}};
    for (const eng::Vec3& p : points) {
        eng::Vec3 byMatrix = eng::Vec3(ChainMatrix(b.transform()) * eng::Vec4(p, 1));
        eng::Vec3 world = b.transform().TransformPoint(p);
        EXPECT_NEAR(world.x, byMatrix.x, 1e-4f);
        EXPECT_NEAR(world.y, byMatrix.y, 1e-4f);
        EXPECT_NEAR(world.z, byMatrix.z, 1e-4f);
        eng::Vec3 back = b.transform().InverseTransformPoint(world);
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_NEAR(back.z, p.z, 1e-4f);
    }
    eng::Vec3 pos = b.transform().position();
    // Moves by a known offset through the setter, which has to pass back through A's rotation and
    // unequal scale to find the local position.
    b.transform().SetPosition(pos + eng::Vec3(1, 1, 1));
    EXPECT_NEAR(b.transform().position().x, pos.x + 1, 1e-4f);
    EXPECT_NEAR(b.transform().position().z, pos.z + 1, 1e-4f);
}

// The kept matrix is built without the full 4x4 products, and must still give the very same
// floats as the chain of them (a zero's sign aside), at any depth, so nothing downstream moves.
TEST(TransformPoints, KeptMatrixIsExactlyTheChainOfFullProducts) {
    struct Level {
        eng::Vec3 position, degrees, scale;
    };
    // Each entry becomes a child of the one before, so the depth grows to six. The flattened level
    // must stay last: the check on the inverse looks only at a level's own scale, while anything
    // placed below it would have no inverse either.
    const Level levels[] = {
        {{1, 2, 3}, {10, 40, 5}, {2, 1, 0.5f}},         {{-1, 0.5f, 2}, {0, 70, 30}, {1, 3, 1}},
        {{0, 0, 0.25f}, {0, 0, 0}, {1, 1, 1}},           {{0.1f, -7, 0}, {90, 0, 180}, {-1, 1, 1}},
        {{3.3f, 0.7f, -0.2f}, {-33, 12.5f, 77}, {0.3f, 0.3f, 0.3f}}, {{2, 0, -4}, {0, -90, 0}, {1, 0, 2}},
    };
    eng::World world;
    eng::Transform* parent = nullptr;
    eng::Quat rotation = eng::kIdentity;
    auto expectRotation = [](const eng::Quat& got, const eng::Quat& want) {
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.z, want.z);
        EXPECT_EQ(got.w, want.w);
    };
    for (const Level& l : levels) {
        auto& o = world.CreateObject("Level", parent);
        o.transform().SetLocalPosition(l.position);
        o.transform().SetLocalEulerAngles(l.degrees);
        o.transform().SetLocalScale(l.scale);
        parent = &o.transform();
        const eng::Mat4 want = ChainMatrix(o.transform());
        const eng::Mat4 got = o.transform().localToWorldMatrix();
        // Compared with EXPECT_EQ and no tolerance. Equality takes 0 and -0 as the same, which is
        // the one difference allowed.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], want[c][r]) << "column " << c << " row " << r;
        EXPECT_EQ(o.transform().position(), eng::Vec3(want[3]));
        const eng::Vec3 point(0.3f, -2, 5);
        EXPECT_EQ(o.transform().TransformPoint(point), eng::Vec3(want * eng::Vec4(point, 1)));
        if (l.scale.y != 0) {  // a flattened chain has no inverse matrix
            EXPECT_EQ(o.transform().InverseTransformPoint(point), eng::Vec3(glm::affineInverse(got) * eng::Vec4(point, 1)));
        }
        // Built up from the root downwards, one level at a time. The grouping matters because
        // float products of quaternions are not associative: another one could differ in the last
        // bits and fail the exact check.
        rotation = o.transform().parent() ? rotation * o.transform().localRotation() : o.transform().localRotation();
        expectRotation(o.transform().rotation(), rotation);
    }
    // The leaf's rotation follows a turn of the root after its position alone was read.
    eng::Transform* root = parent;
    while (root->parent()) root = root->parent();
    root->SetLocalEulerAngles({0, 45, 0});
    (void)parent->position();
    eng::Quat chain = eng::kIdentity;
    std::vector<const eng::Transform*> path;
    // Walking up the parents meets the leaf first, so each transform is put at the front to get a
    // path from root to leaf.
    for (const eng::Transform* t = parent; t; t = t->parent()) path.insert(path.begin(), t);
    // Multiplies in the same order and grouping as the running rotation in the loop above, since
    // the comparison is again exact.
    for (std::size_t i = 0; i < path.size(); ++i) chain = i == 0 ? path[i]->localRotation() : chain * path[i]->localRotation();
    expectRotation(parent->rotation(), chain);
}

// A mover under a parent sets its world position and rotation every frame (a school's fish under
// its slot); the local values must be glm's long forms to the bit, whether set one at a time or
// both at once, and the world rotation read back is the parent's times the local one.
TEST(TransformPoints, WorldSettersGiveTheLongFormsLocalValues) {
    struct Case {
        eng::Vec3 parentPosition, parentDegrees, parentScale;
    };
    // The parents cover plain turns, unequal and equal scales, the identity, negative zeros and an
    // offset of 10000, where rounding is coarser.
    const Case parents[] = {{{0, -0.05f, 3.1f}, {0, 72, 0}, {1, 1, 1}},      {{-1.82f, -0.05f, -2.51f}, {0, 144, 0}, {1, 1, 1}},
                            {{5, 1, -2}, {-30, 200, 15}, {2, 0.5f, 1}},      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                            {{-0.0f, 0, -0.0f}, {0, 180, 0}, {1, 1, 1}},      {{1e4f, 0, -1e4f}, {90, 0, 0}, {3, 3, 3}}};
    const eng::Quat rotations[] = {eng::kIdentity, eng::Euler({0, 37, 0}), eng::Euler({0, 270, 0}), eng::Quat(-0.0f, 0, 1, -0.0f),
                                   eng::Euler({12, -80, 3}), glm::normalize(eng::Quat(0.3f, -0.2f, 0.9f, 0.1f))};
    const eng::Vec3 positions[] = {{0, 0, 0}, {1.03f, -0.05f, 0.38f}, {-0.0f, -0.0f, -0.0f}, {-250, 3, 1e-3f}};
    // Compares the bytes, so 0 and -0 count as different here, which == on floats would not show.
    // The positions below are compared with EXPECT_EQ and don't have that strictness.
    auto same = [](const eng::Quat& a, const eng::Quat& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    eng::World world;
    for (const Case& c : parents) {
        auto& slot = world.CreateObject("Slot");
        slot.transform().SetLocalPosition(c.parentPosition);
        slot.transform().SetLocalEulerAngles(c.parentDegrees);
        slot.transform().SetLocalScale(c.parentScale);
        auto& one = world.CreateObject("OneAtATime", &slot.transform());
        auto& both = world.CreateObject("BothAtOnce", &slot.transform());
        // Worked out once per parent, because the slot isn't changed while the loops below move
        // its two children.
        const eng::Quat parentInverse = glm::inverse(slot.transform().rotation());
        const eng::Mat4 parentInverseMatrix = glm::affineInverse(slot.transform().localToWorldMatrix());
        for (const eng::Quat& rotation : rotations)
            for (const eng::Vec3& position : positions) {
                // The two children get the same target by the two routes, so a failure printed
                // with the object's name tells which setter went wrong.
                one.transform().SetPosition(position);
                one.transform().SetRotation(rotation);
                both.transform().SetPositionAndRotation(position, rotation);
                // The parent's inverse goes on the left, as the world rotation is parent times
                // local. The result is normalized, and the rotation read back below is the plain
                // product with it, without another normalize.
                const eng::Quat wantLocal = glm::normalize(parentInverse * rotation);
                const eng::Vec3 wantPosition = eng::Vec3(parentInverseMatrix * eng::Vec4(position, 1));
                for (const eng::Transform* t : {&one.transform(), &both.transform()}) {
                    EXPECT_TRUE(same(t->localRotation(), wantLocal)) << t->gameObject().name;
                    EXPECT_EQ(t->localPosition(), wantPosition) << t->gameObject().name;
                    EXPECT_TRUE(same(t->rotation(), slot.transform().rotation() * wantLocal)) << t->gameObject().name;
                }
            }
    }
}

// The setter keeps using its parent's inverses only while they hold: after the parent (or one
// above it) moves, turns or is flattened, the next set must follow the parent's new values.
TEST(TransformPoints, WorldSettersFollowAParentThatChangesBetweenSets) {
    // The function pointer accepts the lambdas below because none of them captures anything; each
    // gets both transforms and changes the ones it needs.
    struct Change {
        const char* what;
        void (*apply)(eng::Transform& grandparent, eng::Transform& parent);
    };
    const Change changes[] = {
        {"parent moved", [](eng::Transform&, eng::Transform& p) { p.SetLocalPosition({2, -1, 7}); }},
        {"parent turned", [](eng::Transform&, eng::Transform& p) { p.SetLocalEulerAngles({0, 131, 0}); }},
        {"parent flattened", [](eng::Transform&, eng::Transform& p) { p.SetLocalScale({1, 0, 1}); }},
        {"grandparent moved and turned",
         [](eng::Transform& g, eng::Transform&) {
             g.SetLocalPosition({-4, 0, 3});
             g.SetLocalEulerAngles({10, -20, 5});
         }},
    };
    const eng::Vec3 position(1.03f, -0.05f, 0.38f);
    const eng::Quat rotation = eng::Euler({0, 37, 0});
    auto same = [](const eng::Quat& a, const eng::Quat& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (const Change& change : changes) {
        // A new world for each change, so that a flattened or turned parent from one case can't
        // affect the next.
        eng::World world;
        auto& grandparent = world.CreateObject("School");
        auto& parent = world.CreateObject("Slot", &grandparent.transform());
        parent.transform().SetLocalEulerAngles({0, 72, 0});
        auto& both = world.CreateObject("BothAtOnce", &parent.transform());
        auto& one = world.CreateObject("OneAtATime", &parent.transform());
        both.transform().SetPositionAndRotation({0, 0, 1}, eng::kIdentity);  // the parent's inverses are worked out
        both.transform().SetPositionAndRotation({0, 0, 2}, eng::kIdentity);  // and used
        change.apply(grandparent.transform(), parent.transform());
        both.transform().SetPositionAndRotation(position, rotation);
        // The expected position comes from the separate setter and not from an inverse matrix,
        // because the flattened parent doesn't have one.
        one.transform().SetPosition(position);
        one.transform().SetRotation(rotation);
        EXPECT_EQ(both.transform().localPosition(), one.transform().localPosition()) << change.what;
        EXPECT_TRUE(same(both.transform().localRotation(), one.transform().localRotation())) << change.what;
        // The rotation still has a long form in each case, even under the flattened parent, since
        // the parent's world rotation doesn't take its scale into it.
        const eng::Quat wantLocal = glm::normalize(glm::inverse(parent.transform().rotation()) * rotation);
        EXPECT_TRUE(same(both.transform().localRotation(), wantLocal)) << change.what;
    }
}

}  // namespace

namespace {

// Holds the overrides on behalf of the derived class below, which declares none. The test
// registers only the derived type, so its flags must be found through inheritance.
class CountingBase : public eng::Component {
public:
    int updates = 0, lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};
class InheritsItsSteps : public CountingBase {};

// The frame visits only types with steps of their own, counting those they inherit.
TEST(FrameSteps, InheritedUpdatesStillRun) {
    eng::Registry::Get().AddComponent<InheritsItsSteps>("InheritsItsSteps");
    // These flags decide which types the frame visits. A check that saw only what the class itself
    // declares would give false here, and the counters below would stay at 0.
    EXPECT_TRUE(eng::TypeOf(typeid(InheritsItsSteps)).hasUpdate);
    EXPECT_TRUE(eng::TypeOf(typeid(InheritsItsSteps)).hasLateUpdate);
    eng::Registry::Get().AddComponent<Quiet>("WorldQuiet");
    // The opposite case: a type that only has the empty steps of eng::Component must not be
    // flagged.
    EXPECT_FALSE(eng::TypeOf(typeid(Quiet)).hasUpdate);
    eng::World world;
    auto& c = world.CreateObject("A").AddComponent<InheritsItsSteps>();
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(c.updates, 2);
    EXPECT_EQ(c.lateUpdates, 2);
}

}  // namespace

namespace {

TEST(ComponentDestroy, ADestroyedComponentLeavesItsObjectAtTheEndOfTheFrame) {
    eng::Registry::Get().AddComponent<Quiet>("WorldQuiet");
    eng::Registry::Get().AddComponent<Probe>("WorldProbe");
    eng::World world;
    auto& o = world.CreateObject("A");
    auto& quiet = o.AddComponent<Quiet>();
    o.AddComponent<Probe>();
    world.Step(0.02f);
    // Destroys the component alone; its object and the Probe beside it must survive.
    world.Destroy(quiet);
    EXPECT_NE(o.GetComponent<Quiet>(), nullptr);  // still there this frame
    world.Step(0.02f);
    EXPECT_EQ(o.GetComponent<Quiet>(), nullptr);
    // Exactly the Probe is left, so the list was shortened and not merely given an empty place.
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_NE(o.GetComponent<Probe>(), nullptr);
    // A frame after the removal would go wrong if something still referred to the component that
    // is gone.
    world.Step(0.02f);  // the rest goes on as before
}

}  // namespace

namespace {

// Logs its steps, and does `act` in its next Update (or `actLate` in its next LateUpdate).
class Stepper : public eng::Component {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void()> act, actLate;
    void Update() override { Step(".Update", act); }
    void LateUpdate() override { Step(".LateUpdate", actLate); }

private:
    void Step(const char* what, std::function<void()>& action) {
        log->push_back(label + what);
        // The exchange empties the member before the call, so the action runs once only. The
        // function being run is held by a temporary until the call ends, which lets an action
        // change the member without destroying itself.
        if (action) std::exchange(action, nullptr)();
    }
};

// Four steppers a, b, c, d in creation order, all started.
std::vector<Stepper*> FourSteppers(eng::World& world, std::vector<std::string>& log) {
    eng::Registry::Get().AddComponent<Stepper>("WorldStepper");
    std::vector<Stepper*> s;
    for (const char* label : {"a", "b", "c", "d"}) {
        auto& st = world.CreateObject(label).AddComponent<Stepper>();
        st.label = label;
        st.log = &log;
        s.push_back(&st);
    }
    // One full frame gets the starting over with. Its entries are then dropped, so the tests see
    // only the frames they run themselves.
    world.Step(0.02f);
    log.clear();
    return s;
}

// Hide and Show go through the object, while the cases also use SetEnabled on the component: the
// two ways to take a stepper out of the walk are both tried.
void Hide(Stepper* s) { s->gameObject().SetActive(false); }
void Show(Stepper* s) { s->gameObject().SetActive(true); }

// An update that hides, shows, enables or disables others (or itself) changes only what runs
// after it in the same walk: those before it have had their step, those after run if they can
// when they come up, and nobody runs twice or is skipped by the list moving under the walk.
TEST(FrameSteps, ChangesMadeByAStepReachOnlyThoseLaterInTheSameWalk) {
    using Steppers = std::vector<Stepper*>;
    struct Case {
        const char* name;
        std::function<void(Steppers&)> before;  // ahead of the frame
        std::function<void(Steppers&)> act;     // by b in its Update
        std::vector<std::string> frame, next;   // who updates in that frame and the one after
    };
    // An example is "b shows an earlier one": a is hidden before the frame, and when b shows it
    // the walk is already past a's place. So b, c and d update in that frame, and all four in the
    // next. A later one shown by b still gets its step in the same frame.
    const Case cases[] = {
        {"b disables a later one", nullptr, [](Steppers& s) { s[2]->SetEnabled(false); }, {"a", "b", "d"}, {"a", "b", "d"}},
        {"b hides a later one", nullptr, [](Steppers& s) { Hide(s[3]); }, {"a", "b", "c"}, {"a", "b", "c"}},
        {"b disables an earlier one", nullptr, [](Steppers& s) { s[0]->SetEnabled(false); }, {"a", "b", "c", "d"},
         {"b", "c", "d"}},
        {"b hides an earlier one", nullptr, [](Steppers& s) { Hide(s[0]); }, {"a", "b", "c", "d"}, {"b", "c", "d"}},
        {"b disables itself", nullptr, [](Steppers& s) { s[1]->SetEnabled(false); }, {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"b enables a later one", [](Steppers& s) { s[2]->SetEnabled(false); }, [](Steppers& s) { s[2]->SetEnabled(true); },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"b shows a later one", [](Steppers& s) { Hide(s[3]); }, [](Steppers& s) { Show(s[3]); }, {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"b shows an earlier one", [](Steppers& s) { Hide(s[0]); }, [](Steppers& s) { Show(s[0]); }, {"b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"b hides an earlier one and disables itself", nullptr,
         [](Steppers& s) {
             // Two steppers at or before the walk's position leave at once. If the list closed up
             // under the walk, c and d would move to lower places and could be passed over.
             Hide(s[0]);
             s[1]->SetEnabled(false);
         },
         {"a", "b", "c", "d"}, {"c", "d"}},
        {"b hides a later one and shows it again", nullptr,
         [](Steppers& s) {
             // Gone and back before the walk reaches it, c must run once and between b and d, not
             // twice or at the end.
             Hide(s[2]);
             Show(s[2]);
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::World world;
        std::vector<std::string> log;
        Steppers s = FourSteppers(world, log);
        if (k.before) k.before(s);
        // Captures the case and the steppers by reference, which holds because both live to the
        // end of this pass. The action is used up in the first frame, so the second shows only its
        // lasting effect.
        s[1]->act = [&] { k.act(s); };
        // Returns who updated since the last call and clears the log, so each call covers one
        // frame. Cutting 7 characters removes ".Update"; a ".LateUpdate" entry doesn't match, as
        // its "Update" follows an "e" and not a dot.
        auto updates = [&] {
            std::vector<std::string> who;
            for (const std::string& l : log)
                if (l.ends_with(".Update")) who.push_back(l.substr(0, l.size() - 7));
            log.clear();
            return who;
        };
        world.Step(0.02f);
        EXPECT_EQ(updates(), k.frame);
        world.Step(0.02f);
        EXPECT_EQ(updates(), k.next);
    }
}

// The late walk follows the same rule: b disables itself and hides d in its LateUpdate.
TEST(FrameSteps, ALateUpdateHidingOthersReachesOnlyThoseLater) {
    eng::World world;
    std::vector<std::string> log;
    std::vector<Stepper*> s = FourSteppers(world, log);
    s[1]->actLate = [&] {
        s[1]->SetEnabled(false);
        Hide(s[3]);
    };
    world.Step(0.02f);
    // b's own LateUpdate is logged because it was already running when it disabled itself. d had
    // its Update earlier in the frame but is hidden before the late walk reaches it.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "d.Update", "a.LateUpdate", "b.LateUpdate",
                                             "c.LateUpdate"}));
    log.clear();
    world.Step(0.02f);
    // b is disabled and d is hidden, so both are now missing from both walks while a and c keep
    // their order.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
}

}  // namespace
