// The level object: the island's two navigation surfaces are refreshed on request and every
// frame of the first half second.
#include <gtest/gtest.h>

#include "core/level_script.h"
#include "platform/navigation.h"
#include "tests/support/game_fixture.h"

namespace {

// A level object is given two navigation surfaces, and buildCount shows when each is rebuilt.
// Every surface has a floor of its own, and moving that floor is how a test changes its geometry;
// a refresh that finds nothing changed leaves the count alone. Stepping the world refreshes them
// during the first half second, and after that a test has to call navmeshUpdate().
class SpawnLevelScriptTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        walkers = &MakeSurface("Walkers", 0, floorWalkers);
        boats = &MakeSurface("Boats", 1, floorBoats);
        eng::GameObject& o = world->CreateObject("Level");
        level = &o.AddComponent<LevelScript>();
        // The surfaces are assigned before the first Step, so they are in place when the first
        // frame refreshes them.
        level->surface1 = walkers;
        level->surface2 = boats;
    }

    // The floor's transform is handed back through the reference, so that a test can move the
    // floor later.
    eng::NavMeshSurface& MakeSurface(const char* name, int agent, eng::Transform*& floor) {
        eng::GameObject& o = world->CreateObject(name);
        auto& surface = o.AddComponent<eng::NavMeshSurface>();
        surface.agentTypeID = agent;
        surface.cellSize = 0.3f;
        eng::GameObject& f = world->CreateObject("Floor", &o.transform());
        auto& source = f.AddComponent<eng::NavMeshSource>();
        source.size = {12, 1, 12};
        floor = &f.transform();
        return surface;
    }

    eng::NavMeshSurface* walkers = nullptr;
    eng::NavMeshSurface* boats = nullptr;
    eng::Transform* floorWalkers = nullptr;
    eng::Transform* floorBoats = nullptr;
    LevelScript* level = nullptr;
};

TEST_F(SpawnLevelScriptTest, RefreshesChangedSurfacesEveryFrameOfTheFirstHalfSecond) {
    // No frame has run yet in this test, so the singleton is already set when the component is
    // added.
    EXPECT_EQ(LevelScript::scr, level);
    int frames = 0, refreshed = 0;
    for (;;) {
        // The island grows while it loads (docks appearing): each frame's geometry is new.
        floorWalkers->SetPosition({0, 0, frames * 0.5f});
        int before = walkers->buildCount();
        Step();
        ++frames;
        // The time is checked after the step. Frame 30 reaches 30/60 = 0.5 s, must build nothing
        // and ends the loop, which leaves frames 1 to 29 with one build each.
        if (eng::Time::time() >= 0.5f) {
            EXPECT_EQ(walkers->buildCount(), before) << "frame " << frames;
            break;
        }
        EXPECT_EQ(walkers->buildCount(), before + 1) << "frame " << frames;
        ++refreshed;
    }
    EXPECT_EQ(refreshed, 29);  // frames at 1/60 .. 29/60 s
    EXPECT_TRUE(walkers->hasNavMesh());
    EXPECT_TRUE(boats->hasNavMesh());
    // The boats' floor never changed: built once (on start), then skipped.
    EXPECT_EQ(boats->buildCount(), 1);
    // From 0.5 s on only navmeshUpdate() rebuilds.
    int settled = walkers->buildCount();
    // The floor moves but ten frames pass without a build; the change is picked up by the explicit
    // call below.
    floorWalkers->SetPosition({0, 0, 40});
    Step(10);
    EXPECT_EQ(walkers->buildCount(), settled);
    level->navmeshUpdate();
    EXPECT_EQ(walkers->buildCount(), settled + 1);
    EXPECT_EQ(boats->buildCount(), 1);
    // Now only the boats' floor moves, so one call must rebuild that surface and skip the
    // walkers'.
    floorBoats->SetPosition({5, 0, 0});
    level->navmeshUpdate();
    EXPECT_EQ(walkers->buildCount(), settled + 1);
    EXPECT_EQ(boats->buildCount(), 2);
    eng::NavLocation at;
    // The floor is 12 wide and now centred on x = 5, so it reaches from -1 to 11. A point at x =
    // 10 lies on it but was beyond the old edge at 6, which shows that the new mesh is in use.
    EXPECT_TRUE(boats->navMesh().FindNearest({10, 0.5f, 0}, {0.5f, 1, 0.5f}, at));
}

TEST_F(SpawnLevelScriptTest, ValidateWantsBothSurfacesAndDestroyClearsTheSingleton) {
    std::vector<std::string> problems;
    level->Validate(problems);
    EXPECT_TRUE(problems.empty());
    level->surface2 = nullptr;
    level->Validate(problems);
    // The list is not cleared between the calls, but it was empty, so the one entry comes from the
    // missing surface.
    EXPECT_EQ(problems.size(), 1u);
    level->navmeshUpdate();  // one surface missing is skipped
    world->Destroy(level->gameObject());
    // The step lets the destruction go through before the singleton is checked.
    Step();
    EXPECT_EQ(LevelScript::scr, nullptr);
}

}  // namespace
