// Surfaces, sources and agents in a running world, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include "engine/navigation_service.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/rendering.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "tests/support/find_component.h"

namespace {

using eng::GameObject;
using eng::NavMeshAgent;
using eng::NavMeshSource;
using eng::NavMeshSurface;
using eng::Vec3;

// Checks how walkable meshes are built from scene objects and how agents move on them, by stepping
// a real world and reading back transforms. The fixture sets up an island that has no mesh yet;
// the surface builds in the first world step, so a test adds its obstacles and agents first, steps
// once, and only then gives destinations or asks about the mesh. Agents are likewise placed on the
// mesh by a step, not on creation. After that the tests change sources, parents or enabled states
// between steps and compare positions, build counts and log entries. Type registration, the log,
// the geometry collectors and the content root are shared by the whole process, so what a test
// changes there has to be cleared or restored.
constexpr float kDt = 1.0f / 60.0f;
// 10 is half the ground's width, so the mesh ends at 9.3. The tests compare with a tolerance of
// 0.2 or more, because the mesh border need not fall exactly there.
constexpr float kEdge = 10.0f - 0.5f - 0.2f;  // where the ground's mesh ends (see the mesh tests)

// Drops the height, so distances are measured across the ground only and baseOffset or the mesh's
// own height does not count.
Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }

// Floor right at `p`: the nearest mesh point lies within a few centimetres across.
bool WalkableAt(const eng::NavMesh& mesh, const Vec3& p) {
    // The search box reaches 0.5 in height but only 0.1 across, and the hit must then be within
    // 0.05 across. A point just outside a mesh border can still find the border, and the second
    // test turns it down.
    eng::NavLocation at;
    return mesh.FindNearest(p, {0.1f, 0.5f, 0.1f}, at) && glm::length(Flat(at.position - p)) < 0.05f;
}

// Looks through all entries since the last Clear. A test that wants a new message must clear the
// log before the step that should write it.
bool LogHasErrorContaining(const std::string& text) {
    for (const auto& e : eng::Log::Entries())
        if (e.level == eng::Log::Level::Error && e.text.find(text) != std::string::npos) return true;
    return false;
}

// An island with a 20 x 20 ground (top at y = 0) under a walker surface.
class NavigationScene : public ::testing::Test {
protected:
    // The types are registered before the first object is made. The surface is added but not built
    // here, so sources a test adds before its first Step are part of build number 1.
    void SetUp() override {
        eng::RegisterNavigationTypes();
        eng::Registry::Get().AddComponent<eng::MeshRenderer>("MeshRenderer");
        eng::Log::Clear();
        island = &world.CreateObject("Island");
        surface = &island->AddComponent<NavMeshSurface>();
        AddSource(*island, "Ground", {0, -0.5f, 0}, {20, 1, 20}, true);
    }

    // Registration installs the agent check in physics; leave physics as other tests expect it.
    void TearDown() override { eng::Rigidbody::SetDrivenCheck(nullptr); }

    // The position is local to the parent and the size is the full extent: the ground's centre at
    // y = -0.5 with height 1 puts its top at 0. The parent matters, since a surface takes in the
    // sources under its own object.
    NavMeshSource& AddSource(GameObject& parent, const std::string& name, const Vec3& position, const Vec3& size,
                             bool walkable) {
        GameObject& o = world.CreateObject(name, &parent.transform());
        o.transform().SetLocalPosition(position);
        NavMeshSource& s = o.AddComponent<NavMeshSource>();
        s.size = size;
        s.walkable = walkable;
        return s;
    }

    // The agent starts at a world position with no parent. It may be off the mesh or in the air;
    // the next step pulls it onto the mesh of its type.
    NavMeshAgent& AddAgent(const std::string& name, const Vec3& position) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        return o.AddComponent<NavMeshAgent>();
    }

    // Steps until `done` holds or the frames run out; returns the frames stepped.
    template <class F>
    int StepUntil(F done, int maxFrames) {
        // The test comes after the step, so at least one frame runs and a destination just given
        // has turned into velocity before anyone asks whether the agent stands still. A result of
        // maxFrames can also mean success on the very last frame; callers that check the count
        // treat it as a failure.
        for (int frame = 0; frame < maxFrames; ++frame) {
            world.Step(kDt);
            if (done()) return frame + 1;
        }
        return maxFrames;
    }

    // Owns all objects of a test. The two pointers below point into it and are valid only while
    // those objects exist.
    eng::World world;
    GameObject* island = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavigationScene, PathAroundAnObstacleArrivesWithZeroVelocity) {
    // The wall covers x from -0.5 to 0.5 and z from -6 to 10, flush with the ground's +z edge, so
    // the only way past it is the gap at z below -6.
    AddSource(*island, "Wall", {0, 1, 2}, {1, 2, 16}, false);
    NavMeshAgent& agent = AddAgent("Dealer", {-5, 0, 4});
    agent.baseOffset = 0.25f;
    agent.stoppingDistance = 0.5f;
    world.Step(kDt);  // the surface builds in Start
    ASSERT_TRUE(surface->hasNavMesh());
    ASSERT_TRUE(agent.SetDestination({5, 0, 4}));
    EXPECT_TRUE(agent.hasPath());
    // The straight line is 10 long. Even a path that touched the wall's end at (0, -6) would need
    // two legs of about 11.2, so anything above 16 proves a detour.
    EXPECT_GT(agent.remainingDistance(), 16.0f);  // around the wall

    Vec3 lastVelocity(0);
    const int frames = StepUntil(
        [&] {
            // Runs on every frame of the walk, so a corner cut through the wall for a single frame
            // already fails.
            const Vec3 p = agent.transform().position();
            EXPECT_FALSE(std::abs(p.x) < 0.5f && p.z > -6 && p.z < 10) << "inside the wall";
            // The object rides baseOffset above the mesh it stands on.
            EXPECT_NEAR(p.y, agent.meshPosition().y + 0.25f, 1e-4f);
            // Velocity is zero once the agent has arrived. The last moving value is kept to
            // compare with the facing after the stop.
            if (agent.velocity() != Vec3(0)) lastVelocity = agent.velocity();
            return agent.velocity() == Vec3(0);
        },
        60 * 20);
    ASSERT_LT(frames, 60 * 20);
    EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
    EXPECT_LE(agent.remainingDistance(), 0.5f + eng::NavAgentMotion::kArriveEpsilon);
    EXPECT_NEAR(glm::length(Flat(agent.transform().position() - Vec3(5, 0, 4))), 0.5f, 0.05f);
    // It turned to face where it walked.
    EXPECT_GT(glm::dot(agent.transform().forward(), glm::normalize(lastVelocity)), 0.9f);
    // Compared exactly, not within a tolerance: an agent that has arrived must not creep or jitter
    // over the next ten frames.
    const Vec3 stoppedAt = agent.transform().position();
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    EXPECT_EQ(agent.transform().position(), stoppedAt);
}

// In both cases the velocity points partly into the border. The x part has to be stopped while the
// z part carries on in full, with the agent on the mesh in each frame.
TEST_F(NavigationScene, VelocityIntoAWallSlidesAlongItAndStaysOnTheMesh) {
    struct Case {
        const char* name;
        bool obstacle;
        Vec3 start;
        // Where the agent's x should come to rest, within 0.25. Without a border, 3 units a second
        // for three seconds would take the cases from 5 to 14 and from -4 to 5, well past both
        // stops.
        float stopX;
    };
    for (const Case c : {Case{"mesh edge", false, {5, 0, -5}, kEdge}, Case{"obstacle", true, {-4, 0, -5}, -1.1f}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a world of its own, so the rock is not in the first mesh and the
        // fixture's island plays no part.
        eng::World local;
        GameObject& root = local.CreateObject("Island");
        NavMeshSurface& s = root.AddComponent<NavMeshSurface>();
        auto source = [&](const char* name, const Vec3& at, const Vec3& size, bool walkable) {
            GameObject& o = local.CreateObject(name, &root.transform());
            o.transform().SetLocalPosition(at);
            NavMeshSource& src = o.AddComponent<NavMeshSource>();
            src.size = size;
            src.walkable = walkable;
        };
        source("Ground", {0, -0.5f, 0}, {20, 1, 20}, true);
        // The rock reaches from z = -8 to 8. The agent slides from z = -5 to about -2, so it is
        // beside the rock the whole time and cannot slip round its end.
        if (c.obstacle) source("Rock", {0, 1, 0}, {1, 2, 16}, false);
        GameObject& avatar = local.CreateObject("Avatar");
        avatar.transform().SetPosition(c.start);
        NavMeshAgent& agent = avatar.AddComponent<NavMeshAgent>();
        agent.updateRotation = false;
        local.Step(kDt);
        ASSERT_TRUE(s.hasNavMesh());
        agent.SetVelocity({3, 0, 1});
        for (int i = 0; i < 180; ++i) {
            local.Step(kDt);
            const Vec3 p = avatar.transform().position();
            ASSERT_LE(p.x, c.stopX + 0.25f) << "frame " << i;
            eng::NavLocation under;
            // A narrow box, 0.05 across, so the search succeeds only if the mesh lies practically
            // under the agent; a wider one would hide a step over the border.
            ASSERT_TRUE(s.navMesh().FindNearest(p, {0.05f, 0.3f, 0.05f}, under)) << "off the mesh, frame " << i;
            EXPECT_NEAR(p.y, under.position.y, 1e-3f);
        }
        EXPECT_NEAR(avatar.transform().position().x, c.stopX, 0.25f);
        EXPECT_NEAR(avatar.transform().position().z - c.start.z, 3.0f, 0.1f);  // slid all three seconds
        EXPECT_EQ(avatar.transform().rotation(), eng::kIdentity);              // updateRotation off
    }
}

TEST_F(NavigationScene, TurnsTowardItsVelocityAtItsAngularSpeed) {
    NavMeshAgent& agent = AddAgent("Avatar", {0, 0, 0});
    agent.angularSpeed = 90;
    world.Step(kDt);
    // 30 frames are half a second, so at 90 degrees a second it has turned 45. The 40 frames after
    // that are more than the 30 still needed, so the turn must also end at +x without
    // overshooting.
    agent.SetVelocity({1, 0, 0});  // facing +z, told to go +x: a quarter turn, one second
    for (int i = 0; i < 30; ++i) world.Step(kDt);
    const Vec3 halfway = agent.transform().forward();
    // The arguments are x, then z, so the angle is counted from +z, the starting direction,
    // towards +x.
    EXPECT_NEAR(glm::degrees(std::atan2(halfway.x, halfway.z)), 45.0f, 0.5f);
    for (int i = 0; i < 40; ++i) world.Step(kDt);
    EXPECT_NEAR(glm::dot(agent.transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-5f);
}

TEST_F(NavigationScene, ARebuiltSurfaceTakesInANewlyShownDock) {
    NavMeshSource& dock = AddSource(*island, "Dock", {13, -0.5f, 0}, {6, 1, 3}, true);
    // Hidden before the first step, so the first build leaves the dock out. Once shown, it covers
    // x from 10 to 16 and joins the ground's edge.
    dock.gameObject().SetActive(false);
    NavMeshAgent& agent = AddAgent("Avatar", {0, 0, 0});
    world.Step(kDt);
    ASSERT_EQ(surface->buildCount(), 1);
    // The goal at x = 14 is off the mesh at this point. The call still succeeds, and the agent
    // walks to the nearest place it can reach.
    ASSERT_TRUE(agent.SetDestination({14, 0, 0}));
    StepUntil([&] { return agent.velocity() == Vec3(0); }, 600);
    EXPECT_NEAR(agent.transform().position().x, kEdge, 0.2f);  // no dock yet: stops at the shore

    dock.gameObject().SetActive(true);
    EXPECT_TRUE(surface->UpdateNavMesh());
    EXPECT_EQ(surface->buildCount(), 2);
    // Same trip, new mesh: the agent walks on to the dock without being told again.
    StepUntil([&] { return agent.transform().position().x > 13.9f && agent.velocity() == Vec3(0); }, 600);
    EXPECT_NEAR(agent.transform().position().x, 14.0f, 0.02f);
    EXPECT_NEAR(agent.transform().position().z, 0.0f, 0.02f);
}

// The cases run in order on the same crate and surface, so each starts from the state the one
// before left behind. What counts is the difference from the last build's input, not whether
// something was touched.
TEST_F(NavigationScene, UpdateRebuildsOnlyWhatChanged) {
    NavMeshSource& crate = AddSource(*island, "Crate", {3, 0.5f, 3}, {1, 1, 1}, false);
    world.Step(kDt);
    ASSERT_EQ(surface->buildCount(), 1);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool rebuilds;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"crate moved", [&] { crate.transform().SetLocalPosition({4, 0.5f, 3}); }, true},
        {"crate moved back and forth", [&] {
             crate.transform().SetLocalPosition({5, 0.5f, 3});
             // Ends at x = 4, where the case before left the crate and where the last build saw
             // it, so the input is the same and nothing is rebuilt.
             crate.transform().SetLocalPosition({4, 0.5f, 3});
         },
         false},
        {"crate made walkable", [&] { crate.walkable = true; }, true},
        {"crate source disabled", [&] { crate.SetEnabled(false); }, true},
        {"agent radius", [&] { surface->agentRadius = 0.6f; }, true},
        {"a far object that is not under the surface", [&] { world.CreateObject("Elsewhere").AddComponent<NavMeshSource>(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int builds = surface->buildCount();
        const int generation = surface->meshGeneration();
        c.change();
        // True means the mesh matches the input, whether or not a build was needed; only the
        // counters tell the two apart.
        EXPECT_TRUE(surface->UpdateNavMesh());
        EXPECT_EQ(surface->buildCount(), builds + (c.rebuilds ? 1 : 0));
        EXPECT_EQ(surface->meshGeneration(), generation + (c.rebuilds ? 1 : 0));
    }
    const int builds = surface->buildCount();
    // Nothing has changed since the last update, so UpdateNavMesh would skip the work here.
    // BuildNavMesh does not compare.
    surface->BuildNavMesh();  // an explicit build always works
    EXPECT_EQ(surface->buildCount(), builds + 1);
}

TEST_F(NavigationScene, ASurfaceWithNothingToWalkOnLogsAndKeepsWhatItHad) {
    // Nothing at all: an error naming the object, no mesh, agents of that type stay put.
    GameObject& sea = world.CreateObject("Sea");
    NavMeshSurface& empty = sea.AddComponent<NavMeshSurface>();
    // Type 1 keeps the boat away from the island's mesh, which is type 0. Without a mesh of its
    // own type it can't be placed at all.
    empty.agentTypeID = 1;
    NavMeshAgent& boat = AddAgent("Boat", {30, 0, 0});
    boat.agentTypeID = 1;
    world.Step(kDt);
    EXPECT_TRUE(LogHasErrorContaining("NavMeshSurface on 'Sea' (agent type 1): no walkable geometry"));
    EXPECT_FALSE(empty.hasNavMesh());
    EXPECT_FALSE(boat.isOnNavMesh());
    EXPECT_FALSE(boat.SetDestination({35, 0, 0}));
    boat.SetVelocity({1, 0, 0});
    world.Step(kDt);
    // Exact equality: with no mesh, the velocity must not move the object even slightly.
    EXPECT_EQ(boat.transform().position(), Vec3(30, 0, 0));

    // A working surface whose floor goes away: the error, and the old mesh still in use.
    NavMeshAgent& walker = AddAgent("Avatar", {0, 0, 0});
    world.Step(kDt);
    ASSERT_TRUE(walker.SetDestination({5, 0, 0}));
    // Drops the sea's error, so the messages checked below can only come from the failed update.
    eng::Log::Clear();
    // The ground is the island's only walkable source, so without it there is nothing to build
    // from.
    world.Find("Island/Ground")->SetActive(false);
    EXPECT_FALSE(surface->UpdateNavMesh());
    EXPECT_TRUE(LogHasErrorContaining("NavMeshSurface on 'Island' (agent type 0)"));
    EXPECT_TRUE(LogHasErrorContaining("keeping the previous mesh"));
    EXPECT_TRUE(surface->hasNavMesh());
    // The destination was set before the failed update. Arriving at x = 5 shows that the path and
    // the old mesh outlived it.
    StepUntil([&] { return walker.velocity() == Vec3(0); }, 600);
    EXPECT_NEAR(walker.transform().position().x, 5.0f, 0.02f);
    // An unchanged failing input is not retried (and not logged again).
    eng::Log::Clear();
    // It still answers false, since the input is as bad as before, but the failure is remembered,
    // so calling this repeatedly does not fill the log.
    EXPECT_FALSE(surface->UpdateNavMesh());
    EXPECT_TRUE(eng::Log::Entries().empty());
}

TEST_F(NavigationScene, ADisabledAgentLetsGoAndSnapsBackWhenEnabled) {
    NavMeshAgent& agent = AddAgent("Avatar", {2, 3, 2});  // starts in the air
    agent.baseOffset = 0.1f;
    world.Step(kDt);
    GameObject& avatar = agent.gameObject();
    EXPECT_TRUE(agent.isOnNavMesh());
    // The agent started at height 3 and has been brought down to the mesh, plus its baseOffset,
    // within one step.
    EXPECT_NEAR(avatar.transform().position().y, agent.meshPosition().y + 0.1f, 1e-4f);
    EXPECT_TRUE(eng::IsDrivenByAgent(avatar));

    // Disabled: carried by a boat, the agent leaves it alone.
    agent.SetEnabled(false);
    EXPECT_FALSE(eng::IsDrivenByAgent(avatar));
    GameObject& boat = world.CreateObject("Boat");
    boat.transform().SetPosition({40, 1, 0});
    avatar.transform().SetParent(&boat.transform(), false);
    avatar.transform().SetLocalPosition({0, 0.5f, 0});
    for (int i = 0; i < 5; ++i) {
        boat.transform().SetPosition({40, 1, 2.0f * i});
        world.Step(kDt);
        // The boat's height of 1 plus the local 0.5 gives 1.5. Exact equality shows that the
        // position comes from the parent alone, with nothing added by the disabled agent.
        EXPECT_EQ(avatar.transform().position(), Vec3(40, 1.5f, 2.0f * i));
    }

    // Enabled on the pier: onto the nearest mesh point in the next navigation step.
    avatar.transform().SetParent(nullptr);
    // 5.7 beyond the mesh edge at x = 9.3. The nearest mesh point has the same z, so the snap
    // should change x and y but leave z at 4.
    avatar.transform().SetPosition({15, 1.5f, 4});
    agent.SetEnabled(true);
    // Counts as driven from the moment it is enabled, before the step that puts it on the mesh.
    EXPECT_TRUE(eng::IsDrivenByAgent(avatar));
    world.Step(kDt);
    EXPECT_NEAR(avatar.transform().position().x, kEdge, 0.2f);
    EXPECT_NEAR(avatar.transform().position().z, 4.0f, 0.05f);
    EXPECT_NEAR(avatar.transform().position().y, agent.meshPosition().y + 0.1f, 1e-4f);
    EXPECT_FALSE(agent.hasPath());

    // Moved by game code while enabled: it carries on from the new place.
    avatar.transform().SetPosition({-3, 0, -3});
    // The object was moved just before, with no step between. One frame at speed 1 adds about
    // 0.017 to the new x of -3; an agent going by its old place would end up near the shore
    // instead.
    agent.SetVelocity({1, 0, 0});
    world.Step(kDt);
    EXPECT_NEAR(avatar.transform().position().x, -3.0f + kDt, 1e-3f);
    EXPECT_NEAR(avatar.transform().position().z, -3.0f, 1e-3f);

    // An inactive object is not driven either.
    avatar.SetActive(false);
    EXPECT_FALSE(eng::IsDrivenByAgent(avatar));
    // The same question asked through physics, which answers by the check that registration
    // installed. Both must follow the object's active state.
    EXPECT_FALSE(eng::Rigidbody::IsDriven(avatar));
    avatar.SetActive(true);
    EXPECT_TRUE(eng::Rigidbody::IsDriven(avatar));
}

TEST_F(NavigationScene, AVelocitySetBeforeTheAgentIsPlacedMovesItThatFrame) {
    // A new agent, and one just enabled again (stepping off a boat): the joystick's velocity
    // of the first frame is not lost to the snap onto the mesh.
    NavMeshAgent& fresh = AddAgent("Fresh", {-3, 0, -3});
    // Set before any step, so the agent has no place on the mesh yet. The first step must both
    // place it and move it by 1/60; a snap that cleared the velocity would leave it at -3.
    fresh.SetVelocity({1, 0, 0});
    world.Step(kDt);
    EXPECT_NEAR(fresh.transform().position().x, -3.0f + kDt, 1e-3f);
    EXPECT_EQ(fresh.velocity(), Vec3(1, 0, 0));

    NavMeshAgent& returning = AddAgent("Returning", {3, 0, 3});
    world.Step(kDt);
    returning.SetEnabled(false);
    // Disabled and enabled with no step between, so the agent must be placed again. The velocity
    // comes after that and must survive the placing: 2/60, about 0.033, along z.
    returning.SetEnabled(true);
    returning.SetVelocity({0, 0, 2});
    world.Step(kDt);
    EXPECT_NEAR(returning.transform().position().z, 3.0f + 2 * kDt, 1e-3f);
    EXPECT_NEAR(returning.transform().position().x, 3.0f, 1e-3f);
}

TEST_F(NavigationScene, EachAgentTypeWalksItsOwnMesh) {
    // The sea: a plane around the island at y = -0.2, for boats (type 1) with a larger radius.
    GameObject& sea = world.CreateObject("Sea");
    NavMeshSurface& seaSurface = sea.AddComponent<NavMeshSurface>();
    seaSurface.agentTypeID = 1;
    seaSurface.agentRadius = 1.5f;
    seaSurface.cellSize = 0.5f;
    // The water spans x from 20 to 60. With the boats' radius of 1.5 their mesh starts at about
    // 21.5, which is the limit checked below. It hangs under Sea, so the island's surface does not
    // take it in.
    AddSource(sea, "Water", {40, -0.2f, 0}, {40, 0, 60}, true).shape = eng::NavSourceShape::Plane;
    // Each agent starts over the other's ground. If the nearest mesh of any type were used, both
    // would stay where they are.
    NavMeshAgent& walker = AddAgent("Avatar", {25, 0, 0});
    NavMeshAgent& boat = AddAgent("Boat", {0, 0, 0});
    boat.agentTypeID = 1;
    world.Step(kDt);
    ASSERT_TRUE(seaSurface.hasNavMesh());
    EXPECT_EQ(walker.surface(), surface);
    EXPECT_EQ(boat.surface(), &seaSurface);
    EXPECT_NEAR(walker.transform().position().x, kEdge, 0.2f);  // pulled onto the island
    EXPECT_GE(boat.transform().position().x, 20.0f + 1.5f - 0.01f);  // pulled into the water
    EXPECT_NEAR(boat.transform().position().y, -0.2f, 0.11f);
    ASSERT_EQ(world.Service<eng::NavigationService>().Surfaces(1).size(), 1u);
    EXPECT_EQ(world.Service<eng::NavigationService>().Surfaces(1)[0], &seaSurface);
}

// The lower priority number is the more important one and holds its ground; equal numbers share
// the push.
TEST_F(NavigationScene, OverlappingAgentsPartAndTheLessImportantGivesWay) {
    struct Case {
        int priorityA, priorityB;
        float movedA, movedB;  // share of the overlap each one is pushed
    };
    for (const Case c : {Case{50, 50, 0.5f, 0.5f}, Case{10, 50, 0, 1}, Case{50, 10, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.priorityA << " vs " << c.priorityB);
        NavMeshAgent& a = AddAgent("A", {0, 0, 0});
        NavMeshAgent& b = AddAgent("B", {0.4f, 0, 0});
        a.avoidancePriority = c.priorityA;
        b.avoidancePriority = c.priorityB;
        world.Step(kDt);
        // The two should end up 1.0 apart and start 0.4 apart, so 0.6 is to be made up. Equal
        // priorities give x = -0.3 and 0.7; with 10 against 50, A stays at 0 and B goes to 1.0.
        const float overlap = 1.0f - 0.4f;
        EXPECT_NEAR(a.transform().position().x, -overlap * c.movedA, 1e-3f);
        EXPECT_NEAR(b.transform().position().x, 0.4f + overlap * c.movedB, 1e-3f);
        world.Destroy(a.gameObject());
        world.Destroy(b.gameObject());
        // The old pair must be gone before the next pair appears in the same spots, or four agents
        // would push each other.
        world.Step(kDt);
    }
}

TEST_F(NavigationScene, RenderersAndCollectorsAddGeometry) {
    // A box renderer is a jetty beside the ground; with a non-walkable source on it, it is not.
    auto jetty = [&](const char* name, float z) -> GameObject& {
        GameObject& o = world.CreateObject(name, &island->transform());
        o.transform().SetLocalPosition({12, -0.5f, z});
        o.transform().SetLocalScale({4, 1, 3});
        o.AddComponent<eng::MeshRenderer>().mesh = eng::PrimitiveMesh::Box;
        return o;
    };
    jetty("Jetty", 0);
    // Same renderer as the open jetty. The source on the object decides instead of the renderer,
    // and it says not walkable.
    jetty("ClosedJetty", 6).AddComponent<NavMeshSource>().walkable = false;
    world.CreateObject("Buoy", &island->transform()).AddComponent<eng::MeshRenderer>().mesh =
        eng::PrimitiveMesh::Sphere;  // adds nothing
    static const auto raft = [](GameObject& root, eng::NavGeometry& out) {
        // Collectors are called with the surface's root object, so the name keeps the raft out of
        // other surfaces. It covers z from -15 to -11, clear of the ground's edge at -10, so only
        // the collector can make that place walkable.
        if (root.name == "Island") out.AddPlane(eng::Mat4(1.0f), {0, 0, -13}, {4, 0, 4}, true);
    };
    eng::AddNavGeometryCollector(raft);
    world.Step(kDt);
    // Removed before the first ASSERT, which would leave the test on failure and keep the
    // collector registered for the tests that follow.
    eng::RemoveNavGeometryCollector(raft);
    ASSERT_TRUE(surface->hasNavMesh());
    EXPECT_TRUE(WalkableAt(surface->navMesh(), {12.5f, 0, 0})) << "jetty";
    EXPECT_FALSE(WalkableAt(surface->navMesh(), {12.5f, 0, 6})) << "closed jetty";
    EXPECT_TRUE(WalkableAt(surface->navMesh(), {0, 0, -13})) << "raft";
    // Without the collector the input differs: the update rebuilds, and the raft is gone.
    EXPECT_TRUE(surface->UpdateNavMesh());
    EXPECT_EQ(surface->buildCount(), 2);
    EXPECT_FALSE(WalkableAt(surface->navMesh(), {0, 0, -13})) << "raft";
}

TEST_F(NavigationScene, LoadsFromASceneFile) {
    namespace fs = std::filesystem;
    // The random suffix keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("reelport-nav-" + std::to_string(std::random_device()()));
    fs::create_directories(root / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded from it.
    std::ofstream(root / "scenes" / "nav.json") << R"({"objects": [
        {"name": "Isle", "components": [{"type": "NavMeshSurface", "agentTypeID": 2, "agentRadius": 0.4,
                                         "cellSize": 0.1, "buildOnStart": true}],
         "children": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "NavMeshSource", "shape": "Box", "size": [20, 1, 20]}]},
            {"name": "Pond", "position": [0, 0.01, 0],
             "components": [{"type": "NavMeshSource", "shape": "Plane", "size": [4, 0, 4], "walkable": false}]}]},
        {"name": "Dealer", "position": [5, 0, 5],
         "components": [{"type": "NavMeshAgent", "agentTypeID": 2, "speed": 2, "acceleration": 20,
                         "stoppingDistance": 1, "baseOffset": 0.5, "avoidancePriority": 10, "radius": 0.3,
                         "updateRotation": false}]}]})";
    const std::string previousRoot = eng::Resources::ContentRoot();
    eng::Resources::SetContentRoot(root.string());
    const bool loaded = world.LoadSceneFile("nav.json");
    // The content root is global. It is put back, and the folder deleted, before the load result
    // is asserted, so a failed load leaves nothing behind.
    eng::Resources::SetContentRoot(previousRoot);
    fs::remove_all(root);
    ASSERT_TRUE(loaded) << (world.contentErrors().empty() ? "" : world.contentErrors()[0]);

    world.Step(kDt);
    auto* isle = test::FindComponent<NavMeshSurface>(world, "Isle");
    auto* dealer = test::FindComponent<NavMeshAgent>(world, "Dealer");
    ASSERT_TRUE(isle && dealer);
    EXPECT_EQ(isle->agentTypeID, 2);
    EXPECT_FLOAT_EQ(isle->cellSize, 0.1f);
    ASSERT_TRUE(isle->hasNavMesh());
    EXPECT_EQ(dealer->surface(), isle);
    EXPECT_NEAR(dealer->transform().position().y, dealer->meshPosition().y + 0.5f, 1e-4f);
    EXPECT_FALSE(WalkableAt(isle->navMesh(), {0, 0, 0})) << "the pond is cut out";
    // The pond's edge is at x = 2 and the agent radius is 0.4, so the mesh begins again at about
    // 2.4: 2.2 is still cut out and 2.5 is not.
    EXPECT_FALSE(WalkableAt(isle->navMesh(), {2.2f, 0, 0})) << "and the radius around it";
    EXPECT_TRUE(WalkableAt(isle->navMesh(), {2.5f, 0, 0}));
    // Walks at its own speed and stops a metre short.
    ASSERT_TRUE(dealer->SetDestination({5, 0, -5}));
    // The trip is 10 long. At speed 2 one second covers less than 2 of it, so the agent is at full
    // speed here and not yet slowing down.
    for (int i = 0; i < 60; ++i) world.Step(kDt);
    EXPECT_NEAR(glm::length(dealer->velocity()), 2.0f, 1e-3f);
    StepUntil([&] { return dealer->velocity() == Vec3(0); }, 600);
    EXPECT_NEAR(dealer->remainingDistance(), 1.0f, 0.02f);
}

// A standing agent leaves its object (and all under it) alone; moved from outside, by its
// own transform or one above it, it puts the object back where it stands.
TEST_F(NavigationScene, AStandingAgentLeavesItsObjectAloneUntilSomethingMovesIt) {
    GameObject& raft = world.CreateObject("Raft");
    raft.transform().SetPosition({1, 0, 1});
    GameObject& rider = world.CreateObject("Rider", &raft.transform());
    rider.transform().SetLocalPosition({1, 0, 1});
    NavMeshAgent& agent = rider.AddComponent<NavMeshAgent>();
    GameObject& hat = world.CreateObject("Hat", &rider.transform());
    hat.transform().SetLocalPosition({0, 1.8f, 0});
    world.Step(kDt);
    world.Step(kDt);
    ASSERT_TRUE(agent.isOnNavMesh());
    // The rider stands at about (2, 0, 2), the raft's (1, 0, 1) plus its own. The raft is only a
    // parent here and has no surface.
    const Vec3 standing = rider.transform().position();
    hat.transform().position();  // read each frame, as its renderer or collider would
    // The hat is a child of the rider, so any write to the rider's transform, even of the same
    // value, would show up as a new version here. Comparing positions alone would miss that.
    const std::uint64_t hatVersion = hat.transform().worldVersion();
    for (int i = 0; i < 10; ++i) {
        world.Step(kDt);
        hat.transform().position();
    }
    EXPECT_EQ(hat.transform().worldVersion(), hatVersion) << "nothing moved: nothing is marked as moved";
    EXPECT_EQ(rider.transform().position(), standing);

    struct Case {
        const char* name;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"the raft under it drifts", [&] { raft.transform().SetPosition(raft.transform().position() + Vec3(0.0005f, 0, 0)); }},
        {"its own object is nudged", [&] { rider.transform().SetPosition(rider.transform().position() + Vec3(0, 0, 0.0005f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 at = agent.meshPosition();
        c.move();  // too little to count as moved elsewhere: the agent holds its place
        world.Step(kDt);
        EXPECT_EQ(agent.meshPosition(), at);
        // The tolerance is fifty times smaller than the nudge of 0.0005, so an object left where
        // it was pushed fails. The raft keeps its drift; only the rider is moved back.
        EXPECT_NEAR(glm::length(rider.transform().position() - standing), 0.0f, 1e-5f) << "put back where it stands";
    }
}

}  // namespace
