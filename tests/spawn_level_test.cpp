// The level spawn manager: saved level to level number, template choice and loops.
#include <gtest/gtest.h>

#include <vector>

#include "core/level_spawn_manager.h"
#include "core/resources_spawner.h"
#include "core/sa.h"
#include "core/save_limits.h"
#include "tests/support/game_fixture.h"

using StandardAssets::SA;

namespace {

// The content root, the resource cache, the preloaders and SA::SaveData are static and outlast a
// world, so the fixture resets them around the tests. The usual path is Run, which builds a world
// with one manager and steps it once, after which the test reads the manager's fields and its
// static currentLevel.
class SpawnLevelTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::UnloadAll();
        ResourcesSpawner::ResetPreloaders();
        // Set after UnloadAll, so a template cached from another content root cannot answer for
        // the same path here.
        eng::Resources::SetContentRoot(std::string(REELPORT_TEST_DIR) + "/data/spawn");
    }
    void TearDown() override {
        // The world goes first, while the save record and the templates its objects may refer to
        // still exist.
        world.reset();
        // Run points this at the save member, which dies with the fixture, so a pointer left
        // behind would dangle.
        SA::SaveData = nullptr;  // ours, not the run's
        eng::Resources::UnloadAll();
        GameFixture::TearDown();
    }

    // A fresh scene at saved level `saved` with a spawn manager set up by `author`.
    template <class F>
    LevelSpawnManager& Run(int saved, F author) {
        // Each call destroys the previous world, so a manager reference returned by an earlier
        // call must not be used after the next one.
        world.reset();
        NewWorld();
        // Clears whatever the previous call left, so the saved level is the only field that
        // differs from the defaults.
        save = {};
        save.level = saved;
        SA::SaveData = &save;
        auto& manager = world->CreateObject("LevelSpawnManager").AddComponent<LevelSpawnManager>();
        // The settings must be in place before Step, because the manager reads them and spawns
        // during that first step, not when the component is added.
        author(manager);
        Step();
        return manager;
    }

    // Gives a placeholder instead of dereferencing null, so a missing level shows up as a readable
    // string mismatch and not a crash.
    std::string SpawnedName() const {
        return LevelSpawnManager::currentLevel ? LevelSpawnManager::currentLevel->name : std::string("(none)");
    }

    // Held by the fixture and not by Run, since SA::SaveData keeps pointing at it after Run
    // returns.
    StandardAssets::SaveData save;
};

TEST_F(SpawnLevelTest, FirstPassShowsEveryTemplateThenCyclesTheNonTutorialOnes) {
    struct Case {
        int saved, levelName, loops;
        bool looped;
    };
    // Templates 3, 4 and 5 remain once the tutorials are removed. From saved level 5 on, the index
    // is (saved - 2) % 3 and the loop count (saved - 2) / 3: saved 7 gives index 2, template 5,
    // loop 1, and saved 8 gives index 0, template 3, loop 2.
    const Case cases[] = {{0, 1, 0, false}, {1, 2, 0, false}, {2, 3, 0, false}, {3, 4, 0, false},
                          {4, 5, 0, false}, {5, 3, 1, true},  {6, 4, 1, true},  {7, 5, 1, true},
                          {8, 3, 2, true},  {11, 3, 3, true}};
    for (const Case& c : cases) {
        LevelSpawnManager& m = Run(c.saved, [](LevelSpawnManager& m) {
            m.levelCount = 5;
            m.tutorialLevels = {1, 2};
        });
        EXPECT_EQ(LevelSpawnManager::scr, &m);
        // The number keeps growing while the template cycles: saved 11 is level number 12 but
        // shows template 3.
        EXPECT_EQ(m.levelNumber, c.saved + 1) << c.saved;
        EXPECT_EQ(m.levelName, c.levelName) << c.saved;
        EXPECT_EQ(m.loops, c.loops) << c.saved;
        EXPECT_EQ(m.looped(), c.looped) << c.saved;
        EXPECT_EQ(SpawnedName(), "Level " + std::to_string(c.levelName)) << c.saved;
        // Fatal, because the next check dereferences the pointer.
        ASSERT_NE(LevelSpawnManager::currentLevel, nullptr);
        // At the template's own position.
        EXPECT_EQ(LevelSpawnManager::currentLevel->transform().position(), eng::Vec3(0, 0, c.levelName));
        EXPECT_EQ(eng::Resources::TemplatePath(*m.obj()), "Levels/Level " + std::to_string(c.levelName));
    }
}

TEST_F(SpawnLevelTest, OneTemplateWithoutTutorialsLoopsEveryLevel) {
    for (int saved : {0, 1, 2, 7}) {
        LevelSpawnManager& m = Run(saved, [](LevelSpawnManager&) {});
        EXPECT_EQ(m.levelName, 1) << saved;
        EXPECT_EQ(m.looped(), saved >= 1) << saved;
        // With a single template the index is saved % 1 = 0 and the loop count is saved / 1, so
        // saved 7 means seven loops.
        EXPECT_EQ(m.loops, saved) << saved;
        EXPECT_EQ(m.lvlList(), std::vector<int>{1});
        EXPECT_EQ(SpawnedName(), "Level 1");
    }
}

TEST_F(SpawnLevelTest, NoSaveRecordCountsAsLevelZero) {
    world.reset();
    NewWorld();
    // Run always installs a record, so this test builds its world by hand to keep the pointer
    // null.
    SA::SaveData = nullptr;
    auto& m = world->CreateObject("M").AddComponent<LevelSpawnManager>();
    m.levelCount = 3;
    Step();
    EXPECT_EQ(m.levelNumber, 1);
    EXPECT_EQ(SpawnedName(), "Level 1");
}

TEST_F(SpawnLevelTest, ASavedLevelAtTheInt32LimitCountsOnWithoutOverflow) {
    world.reset();
    NewWorld();
    StandardAssets::SaveData saved;
    saved.level = INT32_MAX;
    WriteSave(saved);
    // The record goes through the save file because loading is what caps the counter. Assigning
    // SA::SaveData directly would bypass the cap, and adding one to INT32_MAX would overflow.
    SA::Hide::Load();
    auto& m = world->CreateObject("M").AddComponent<LevelSpawnManager>();
    m.levelCount = 3;
    m.tutorialLevels = {1};
    Step();
    EXPECT_EQ(m.levelNumber, StandardAssets::kMaxSavedCounter + 1);
    // Level 1e9 past one tutorial level, cycling through the two others: (1e9 - 1) % 2 = 1.
    EXPECT_EQ(m.levelName, 3);
    EXPECT_EQ(SpawnedName(), "Level 3");
    SA::Hide::ResetRun();  // the record is the run's own, not the fixture's
}

TEST_F(SpawnLevelTest, TutorialNumberOutsideTheTemplatesRemovesNothingButCounts) {
    struct Case {
        int saved, levelName, loops;
    };
    // levelCount 3, tutorialLevels {7}: nothing removed, one subtracted.
    const Case cases[] = {{2, 3, 0}, {3, 3, 0}, {4, 1, 1}, {5, 2, 1}, {6, 3, 1}, {7, 1, 2}};
    // Past the first pass the index is (saved - 1) % 3 and the loop count (saved - 1) / 3. Saved 3
    // gives index 2, so template 3 shows twice running with no loop counted, and saved 4 gives
    // index 0, template 1, loop 1.
    for (const Case& c : cases) {
        LevelSpawnManager& m = Run(c.saved, [](LevelSpawnManager& m) {
            m.levelCount = 3;
            m.tutorialLevels = {7};
        });
        EXPECT_EQ(m.lvlList(), (std::vector<int>{1, 2, 3})) << c.saved;
        EXPECT_EQ(m.levelName, c.levelName) << c.saved;
        EXPECT_EQ(m.loops, c.loops) << c.saved;
    }
}

TEST_F(SpawnLevelTest, OpenThisShowsItsTemplateAndLeavesLevelNameZero) {
    // Loaded before Run, which replaces the world but does not unload resources, so the pointer
    // stays valid inside the lambda.
    eng::Template* trial = eng::Resources::LoadTemplate("Levels/Trial");
    ASSERT_NE(trial, nullptr);
    LevelSpawnManager& m = Run(6, [trial](LevelSpawnManager& m) {
        m.levelCount = 5;
        m.openThis = true;
        m.openThisLevel = trial;
    });
    EXPECT_EQ(m.levelName, 0);
    EXPECT_EQ(m.obj(), trial);
    EXPECT_EQ(SpawnedName(), "Trial");
    EXPECT_EQ(LevelSpawnManager::currentLevel->transform().position(), eng::Vec3(1, 2, 3));
    EXPECT_EQ(m.levelNumber, 7);  // the numbers are still worked out
    // Without a template the flag is ignored.
    LevelSpawnManager& plain = Run(1, [](LevelSpawnManager& m) {
        m.levelCount = 5;
        m.openThis = true;
    });
    EXPECT_EQ(plain.levelName, 2);
    EXPECT_EQ(SpawnedName(), "Level 2");
}

TEST_F(SpawnLevelTest, NothingSpawnsWhenSwitchedOffOrTheTemplateIsMissing) {
    LevelSpawnManager& off = Run(0, [](LevelSpawnManager& m) { m.spawn = false; });
    EXPECT_EQ(LevelSpawnManager::currentLevel, nullptr);
    EXPECT_EQ(off.levelNumber, 1);
    // Levels/Level 6 does not exist.
    LevelSpawnManager& missing = Run(5, [](LevelSpawnManager& m) { m.levelCount = 6; });
    // Saved level 5 is still in the first pass of six, so template 6 is chosen by number and only
    // its loading fails.
    EXPECT_EQ(missing.levelName, 6);
    EXPECT_EQ(LevelSpawnManager::currentLevel, nullptr);
    // The single root is the manager's own object, so the failed spawn left no empty object
    // behind.
    EXPECT_EQ(world->Roots().size(), 1u);
}

TEST_F(SpawnLevelTest, OnlyTutorialLevelsLeftSpawnsNothingAndSaysSo) {
    // Saved level 4 is past the first pass of two, so the choice falls to the list without
    // tutorials. That list is empty here, and an index taken modulo its size would divide by zero.
    LevelSpawnManager& m = Run(4, [](LevelSpawnManager& m) {
        m.levelCount = 2;
        m.tutorialLevels = {1, 2};
    });
    EXPECT_TRUE(m.lvlList().empty());
    EXPECT_EQ(m.loops, 0);
    EXPECT_EQ(LevelSpawnManager::currentLevel, nullptr);
    bool logged = false;
    for (const auto& e : eng::Log::Entries()) logged = logged || e.level == eng::Log::Level::Error;
    EXPECT_TRUE(logged);
}

TEST_F(SpawnLevelTest, DestroyingTheManagerForgetsTheLevelAndTheSingleton) {
    Run(0, [](LevelSpawnManager&) {});
    ASSERT_NE(LevelSpawnManager::currentLevel, nullptr);
    world->Destroy(*world->Find("LevelSpawnManager"));
    // The statics are checked after a further step, so the test holds even if Destroy only queues
    // the object.
    Step();
    EXPECT_EQ(LevelSpawnManager::currentLevel, nullptr);
    EXPECT_EQ(LevelSpawnManager::scr, nullptr);
}

TEST_F(SpawnLevelTest, AuthoredLevelCountBelowOneIsRaisedToOne) {
    // Spawning is switched off in the data, so this covers only the correction made while the
    // scene loads.
    UseContent({{"scenes/levels.json",
                 R"({"objects": [{"name": "M", "components": [{"type": "LevelSpawnManager", "levelCount": 0,
                                                                "spawn": false}]}]})"}});
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("levels.json")) << world->contentErrors().front();
    EXPECT_EQ(world->Find("M")->GetComponent<LevelSpawnManager>()->levelCount, 1);
}

}  // namespace
