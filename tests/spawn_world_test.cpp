// The first island as authored: it loads cleanly, builds walkable ground for walkers and open
// water for boats, spawns its level and fishing areas, and has a place for everything that
// later work puts on it.
#include <gtest/gtest.h>

#include <string>

#include "core/level_script.h"
#include "core/level_spawn_manager.h"
#include "core/resources_spawner.h"
#include "fishing/fish_part.h"
#include "platform/navigation.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace {

// Builds the whole island from its template and lets it settle, so the tests only read the result.
// The objects belong to the world, and root is valid only until TearDown drops it.
class SpawnWorldTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::UnloadAll();
        ResourcesSpawner::ResetPreloaders();
        NewWorld();
        eng::Template* t = eng::Resources::LoadTemplate("Island/World");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // root without checking it.
        ASSERT_NE(t, nullptr);
        root = world->Instantiate(*t);
        ASSERT_NE(root, nullptr);
        // The message is evaluated only when the check fails, which is when there is a first error
        // to read.
        ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors().front();
        Step(40);  // past the first half second of navmesh refreshes
    }
    void TearDown() override {
        world.reset();
        ResourcesSpawner::ResetPreloaders();
        eng::Resources::UnloadAll();
        GameFixture::TearDown();
    }
    // A wrong path records a failure and falls back to the root, so one run can report several bad
    // paths instead of stopping at the first.
    eng::Transform& At(const std::string& path) {
        eng::Transform* t = root->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? *t : root->transform();
    }
    // Tests only whether the mesh comes within reach of the point. Checks that expect no mesh pass
    // a smaller reach of 0.3, so that a mesh edge close by does not count as being on it.
    static bool OnMesh(const eng::NavMeshSurface& s, eng::Vec3 p, float reach = 0.6f) {
        eng::NavLocation at;
        return s.navMesh().FindNearest(p, {reach, 1.5f, reach}, at);
    }
    // Both ends are first snapped to the mesh within a wider box, so a target slightly off it
    // still counts. The path must also be complete: one that stops short of the target is treated
    // as unreachable.
    static bool Reachable(const eng::NavMeshSurface& s, eng::Vec3 from, eng::Vec3 to) {
        eng::NavLocation a, b;
        if (!s.navMesh().FindNearest(from, {1, 2, 1}, a) || !s.navMesh().FindNearest(to, {1, 2, 1}, b)) return false;
        eng::NavPath path;
        return s.navMesh().FindPath(a, b, path) && path.complete;
    }
    eng::GameObject* root = nullptr;
};

TEST_F(SpawnWorldTest, WalkersHaveTheIslandAndBoatsTheSeaAroundIt) {
    ASSERT_EQ(LevelScript::scr, root->GetComponent<LevelScript>());
    const eng::NavMeshSurface& walkers = *LevelScript::scr->surface1;
    const eng::NavMeshSurface& boats = *LevelScript::scr->surface2;
    // The two surfaces are told apart by agent type, and the checks below rely on surface1 being
    // the walkers' and surface2 the boats'.
    EXPECT_EQ(walkers.agentTypeID, 0);
    EXPECT_EQ(boats.agentTypeID, 1);
    ASSERT_TRUE(walkers.hasNavMesh());
    ASSERT_TRUE(boats.hasNavMesh());
    // Every stand and dock on the island can be walked to from the home dock's foot.
    const eng::Vec3 dockFoot = At("Island/HomeDock").position() + eng::Vec3(0, 0, 2);
    for (const char* spot : {"Island/FishMarket", "Island/FishMarket/MoneyPile", "Island/UpgradeStand",
                             "Island/BoatDealer", "Island/BoatDealer/WalkTarget", "Island/ChestSpot",
                             "Island/Harbour"}) {
        eng::Vec3 p = At(spot).position();
        EXPECT_TRUE(OnMesh(walkers, p)) << spot;
        EXPECT_TRUE(Reachable(walkers, dockFoot, p)) << spot;
        // The reverse check matters as much: if land also carried boat mesh, the sailing checks
        // below could pass with routes straight across the island.
        EXPECT_FALSE(OnMesh(boats, p, 0.3f)) << spot << " is dry land for boats";
    }
    // Boats sail from the home dock's berth to every fishing area, the harbour's ports and
    // the hazards, around the island.
    const eng::Vec3 berth = At("Island/HomeDock/BoatSpot").position();
    // The berth must be water for walkers, just as the stands must be land for boats.
    EXPECT_FALSE(OnMesh(walkers, berth, 0.3f));
    for (const char* spot : {"FishingAreas/TutorialArea", "FishingAreas/AreaSouth", "FishingAreas/AreaSouthWest",
                             "FishingAreas/AreaWest", "FishingAreas/AreaNorth", "FishingAreas/AreaEast",
                             "Island/Harbour/Quay/Port1/WorkerBoat", "Island/Harbour/Dock3/Port4/WorkerBoat",
                             "Hazards/SharkWater",
                             "Hazards/OctopusLair"}) {
        EXPECT_TRUE(Reachable(boats, berth, At(spot).position())) << spot;
    }
    // Settled after the first half second: asking again changes nothing.
    int walkerBuilds = walkers.buildCount(), boatBuilds = boats.buildCount();
    // A refresh with nothing changed must not build again, so the counts are taken before the call
    // and compared after it.
    LevelScript::scr->navmeshUpdate();
    EXPECT_EQ(walkers.buildCount(), walkerBuilds);
    EXPECT_EQ(boats.buildCount(), boatBuilds);
}

TEST_F(SpawnWorldTest, SpawnsLevelOneAndOneSchoolPerFishingArea) {
    ASSERT_NE(LevelSpawnManager::scr, nullptr);
    EXPECT_EQ(LevelSpawnManager::scr->levelCount, 1);
    ASSERT_NE(LevelSpawnManager::currentLevel, nullptr);
    EXPECT_EQ(LevelSpawnManager::currentLevel->name, "Level 1");
    int schools = 0;
    for (eng::Transform* area : At("FishingAreas").children()) {
        auto* spawner = area->gameObject().GetComponent<ResourcesSpawner>();
        // Fatal, since the next line reads the spawner. It also means an object placed directly
        // under FishingAreas without a spawner fails the test.
        ASSERT_NE(spawner, nullptr) << area->gameObject().name;
        EXPECT_EQ(spawner->path, "FishingAreas/Area");
        for (eng::Transform* child : area->children())
            if (FishPart* school = child->gameObject().GetComponent<FishPart>()) {
                // An area may hold other children, such as the tutorial marker, so only those with
                // a FishPart count as schools.
                ++schools;
                // A fresh school has its whole list alive. The size is unsigned, hence the cast
                // before comparing it with the int.
                EXPECT_EQ(school->aliveFishVal, static_cast<int>(school->fishList.size()));
                EXPECT_NEAR(glm::distance(child->position(), area->position()), 0, 1e-4f);
            }
    }
    EXPECT_EQ(schools, 6);
    // All areas name the same path, so their spawners share one cache entry. SetUp emptied the
    // static list, so an entry from another test cannot add to the count.
    ASSERT_EQ(ResourcesSpawner::preloaders.size(), 1u);  // one template for all areas
    EXPECT_NE(At("FishingAreas/TutorialArea").Find("TutorialMarker"), nullptr);
}

TEST_F(SpawnWorldTest, HasAPlaceForEverythingLaterWorkAdds) {
    // The paths are exact, so renaming or re-parenting one of these objects in the island template
    // fails here and prints the path. The check is not fatal, so a single run lists each missing
    // place.
    for (const char* path : {"Island/HomeDock", "Island/HomeDock/BoatSpot", "Island/FishMarket/MoneyPile",
                             "Island/UpgradeStand", "Island/BoatDealer/Stall", "Island/BoatDealer/WalkTarget",
                             "Island/Harbour/Quay/Port1", "Island/Harbour/Dock1/Port2", "Island/Harbour/Dock2/Port3",
                             "Island/Harbour/Dock3/Port4", "Island/Harbour/DockStand", "Island/OtherDocks/WestDock", "Island/OtherDocks/NorthDock",
                             "Island/ChestSpot", "Hazards/SharkWater", "Hazards/OctopusLair",
                             "FishingAreas/TutorialArea/TutorialMarker"}) {
        EXPECT_NE(root->transform().Find(path), nullptr) << path;
    }
}

}  // namespace
