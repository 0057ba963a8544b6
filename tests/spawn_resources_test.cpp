// Resource spawners: the run-long template cache, placement under the spawner, the one in
// three single-species schools, and the tutorial marker handed to the hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_settings.h"
#include "core/resources_spawner.h"
#include "fishing/fish_part.h"
#include "player/tutorial_object.h"
#include "tests/support/game_fixture.h"

namespace {

// CountingLoad is a plain function with no state of its own, so its counter lives at file level
// and SetUp zeroes it for each test.
int g_loads = 0;
// Forwards to the real loader, so spawners behave as usual. Failed loads are counted too, which
// the missing-template test depends on.
eng::Template* CountingLoad(std::string_view path) {
    ++g_loads;
    return eng::Resources::LoadTemplate(path);
}

// Puts a counting function in place of the spawners' loader, so tests can tell a cache hit from a
// load. The preloader list is static: without the resets, a template cached by an earlier test
// would keep g_loads at zero.
class SpawnResourcesTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::UnloadAll();
        ResourcesSpawner::ResetPreloaders();
        eng::Resources::SetContentRoot(std::string(REELPORT_TEST_DIR) + "/data/spawn");
        g_loads = 0;
        ResourcesSpawner::loadTemplate = &CountingLoad;
        NewWorld();
    }
    void TearDown() override {
        // The hook and the cache are static, so both are put back once the world that used them is
        // gone. Otherwise later tests in the same program would go on calling CountingLoad.
        world.reset();
        ResourcesSpawner::ResetPreloaders();
        ResourcesSpawner::loadTemplate = &eng::Resources::LoadTemplate;
        eng::Resources::UnloadAll();
        GameFixture::TearDown();
    }

    // Nothing is spawned until the caller steps the world, so a test can still add components to
    // the returned spawner's object.
    ResourcesSpawner& MakeSpawner(const std::string& name, const std::string& path, int count,
                                  eng::Vec3 at = {0, 0, 0}) {
        eng::GameObject& o = world->CreateObject(name);
        o.transform().SetPosition(at);
        // A turned spawner makes the placement checks meaningful: a copy that kept a world
        // rotation of zero would not have an identity local rotation.
        o.transform().SetLocalEulerAngles({0, 30, 0});
        auto& s = o.AddComponent<ResourcesSpawner>();
        s.path = path;
        s.count = count;
        return s;
    }

    // Matches the whole text and counts repeats, so a test can check how often an error was
    // reported.
    int ErrorsSaying(const std::string& text) const {
        int n = 0;
        for (const auto& e : eng::Log::Entries()) n += (e.level == eng::Log::Level::Error && e.text == text) ? 1 : 0;
        return n;
    }
};

TEST_F(SpawnResourcesTest, TwoSpawnersShareOneLoadOfTheTemplate) {
    ResourcesSpawner& left = MakeSpawner("Left", "Spawn/Crate", 3, {-10, 0, 0});
    ResourcesSpawner& right = MakeSpawner("Right", "Spawn/Crate", 3, {10, 0, 0});
    Step();
    // Six copies come from one load: the first spawner fills the cache and the second finds the
    // entry there.
    EXPECT_EQ(g_loads, 1);
    ASSERT_EQ(ResourcesSpawner::preloaders.size(), 1u);
    EXPECT_EQ(ResourcesSpawner::preloaders[0].path, "Spawn/Crate");
    for (ResourcesSpawner* s : {&left, &right}) {
        const auto& children = s->transform().children();
        ASSERT_EQ(children.size(), 3u) << s->gameObject().name;
        for (eng::Transform* c : children) {
            EXPECT_EQ(c->gameObject().name, "Crate");
            EXPECT_TRUE(c->gameObject().activeInHierarchy());
            // Placed on the spawner, whatever the template's own position and rotation.
            EXPECT_EQ(c->localPosition(), eng::Vec3(0, 0, 0));
            EXPECT_EQ(c->localRotation(), eng::kIdentity);
            // The world position passes through the parent's transform, so it gets a tolerance
            // where the local values are compared exactly.
            EXPECT_NEAR(glm::distance(c->position(), s->transform().position()), 0, 1e-5f);
            ASSERT_NE(c->Find("Lid"), nullptr);
        }
    }
    // The cache outlives the scene: a spawner in a new world loads nothing.
    world.reset();
    NewWorld();
    MakeSpawner("Again", "Spawn/Crate", 2);
    Step();
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(world->Find("Again")->transform().children().size(), 2u);
}

TEST_F(SpawnResourcesTest, PathsMatchExactlyAndCaseSensitively) {
    MakeSpawner("A", "Spawn/Crate", 1);
    MakeSpawner("B", "Spawn/crate", 1);
    Step();
    // The lower-case path does not match the cached entry, so it is tried as a load of its own,
    // which fails.
    EXPECT_EQ(g_loads, 2);
    EXPECT_EQ(world->Find("B")->transform().children().size(), 0u);
    EXPECT_EQ(ErrorsSaying("Found no Object in Assets/Resources/Spawn/crate"), 1);
}

TEST_F(SpawnResourcesTest, AMissingTemplateIsReportedOnEveryAttempt) {
    MakeSpawner("First", "Spawn/Nothing", 3);
    MakeSpawner("Second", "Spawn/Nothing", 1);
    Step();
    // Three copies wanted by the first spawner and one by the second make four attempts. A failure
    // is not cached, so each attempt loads again and logs again.
    EXPECT_EQ(ErrorsSaying("Found no Object in Assets/Resources/Spawn/Nothing"), 4);
    EXPECT_EQ(g_loads, 4);
    EXPECT_TRUE(ResourcesSpawner::preloaders.empty());
    EXPECT_TRUE(world->Find("First")->transform().children().empty());
}

TEST_F(SpawnResourcesTest, OneSchoolInThreeIsMadeSingleSpecies) {
    // The draws in spawn order: 2 of {0, 1, 2} clears differentKind.
    const int kCount = 40;
    // The expected values are drawn from the same seed beforehand. This works only while a spawner
    // makes exactly one Range(0, 3) draw per copy and nothing else draws during the step, so an
    // added draw would shift the sequence.
    eng::Random::Seed(11);
    std::vector<bool> expected;
    for (int i = 0; i < kCount; ++i) expected.push_back(eng::Random::Range(0, 3) != 2);
    eng::Random::Seed(11);
    ResourcesSpawner& s = MakeSpawner("Schools", "Spawn/EmptySchool", kCount);
    Step();
    const auto& children = s.transform().children();
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kCount));
    std::vector<bool> actual;
    for (eng::Transform* c : children) actual.push_back(c->gameObject().GetComponent<FishPart>()->differentKind);
    EXPECT_EQ(actual, expected);
    int single = 0;
    for (bool b : actual) single += b ? 0 : 1;
    // Guards against a seed whose draws all agree, with which a constant flag would also match.
    EXPECT_GT(single, 0);
    EXPECT_LT(single, kCount);
}

TEST_F(SpawnResourcesTest, TheSpawnerCarryingATutorialMarkerPutsItInTheHub) {
    GlobalSettings& hub = world->CreateObject("Hub").AddComponent<GlobalSettings>();
    MakeSpawner("Plain", "Spawn/Crate", 1);
    ResourcesSpawner& marked = MakeSpawner("Marked", "Spawn/Crate", 2);
    TutorialObject& marker = marked.gameObject().AddComponent<TutorialObject>();
    // Plain spawners stand on both sides of the marked one, so a spawner without a marker that
    // cleared the hub's field would be caught whichever ran last.
    MakeSpawner("PlainAfter", "Spawn/Crate", 1);
    Step(3);
    EXPECT_EQ(hub.fishTutorialObj, &marker);
    EXPECT_EQ(marked.transform().children().size(), 2u);
}

TEST_F(SpawnResourcesTest, ValidateWantsAPath) {
    ResourcesSpawner& s = MakeSpawner("NoPath", "", 1);
    std::vector<std::string> problems;
    s.Validate(problems);
    EXPECT_EQ(problems.size(), 1u);
    s.path = "Spawn/Crate";
    // Validate appends to the caller's list, so the earlier problem has to be cleared before the
    // second call.
    problems.clear();
    s.Validate(problems);
    EXPECT_TRUE(problems.empty());
}

}  // namespace
