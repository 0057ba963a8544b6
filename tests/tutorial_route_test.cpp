// A new player led through the whole tutorial on the shipped island, played only through
// tests/data/tutorial.input from a fresh save: every stage in order, the tutorial finished
// and saved, and the 20th sold fish flying the camera to the harbour to reveal its first port.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/expandable_dock.h"
#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "player/camera_script.h"
#include "player/tutorial_script.h"
#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/scene_route.h"

namespace {

const std::string kRoute = REELPORT_TEST_DIR "/data/tutorial.input";
constexpr double kTutorialBudget = 180;  // game seconds a new player may take for it all

// The avatar's navmesh: the island's walkable surface.
const eng::NavMeshSurface* IslandSurface() {
    const eng::GameObject* island = eng::World::current().Find("World/Island");
    return island ? island->GetComponent<eng::NavMeshSurface>() : nullptr;
}
int IslandBuilds() {
    const eng::NavMeshSurface* surface = IslandSurface();
    return surface ? surface->buildCount() : -1;
}

// What the run passed through, frame by frame.
struct TutorialMarks {
    std::vector<int> stages;    // each new tutorialIndex, in order
    double finishedAt = -1;     // game time the tutorial was finished
    double twentiethAt = -1;    // game time the 20th fish was sold
    double portCameraAt = -1;   // game time the port camera first went live
    double portShownAt = -1;    // game time the first port was first shown
    int mostSold = 0;
    int islandBuildsBeforeReveal = -1;  // the island navmesh's builds just before the port showed

    void Observe(double time) {
        const TutorialScript* tutorial = TutorialScript::scr;
        const GameManager* manager = GameManager::instance;
        if (!tutorial || !manager || !manager->loaded()) return;
        if (stages.empty() || stages.back() != tutorial->tutorialIndex) stages.push_back(tutorial->tutorialIndex);
        if (finishedAt < 0 && tutorial->tutorialFinished) finishedAt = time;
        mostSold = std::max(mostSold, manager->data.soldFish);
        if (twentiethAt < 0 && manager->data.soldFish >= 20) twentiethAt = time;
        if (const CameraScript* rig = CameraScript::scr; portCameraAt < 0 && rig && rig->camPort->enabled())
            portCameraAt = time;
        const auto* harbour = GlobalSettings::scr ? dynamic_cast<const ExpandableDock*>(GlobalSettings::scr->expandableDock) : nullptr;
        if (portShownAt < 0 && harbour && harbour->firstPort && harbour->firstPort->activeInHierarchy())
            portShownAt = time;
        if (portShownAt < 0) islandBuildsBeforeReveal = IslandBuilds();
    }
};

class TutorialRouteTest : public test::SceneRoute {
protected:
    void SetUp() override {
        SceneRoute::SetUp();
        BeginFresh(kRoute);
    }
};

TEST_F(TutorialRouteTest, AFreshSaveIsLedThroughEveryStageAndTheTwentiethFishRevealsThePort) {
    TutorialMarks marks;
    bool portHiddenAtStart = false;
    PlayToEnd([&] {
        if (marks.stages.empty() && GlobalSettings::scr && GlobalSettings::scr->expandableDock) {
            const auto* harbour = dynamic_cast<const ExpandableDock*>(GlobalSettings::scr->expandableDock);
            portHiddenAtStart = harbour && harbour->firstPort && !harbour->firstPort->activeInHierarchy();
        }
        marks.Observe(world->time().time);
    });
    ASSERT_NE(GameManager::instance, nullptr);

    const std::vector<int> inOrder = {0, 1, 2, 3, 4, 5, 0};
    EXPECT_EQ(marks.stages, inOrder) << "idle, then goBoat .. upgrade, then idle once finished";
    ASSERT_GT(marks.finishedAt, 0) << "the tutorial never finished";
    EXPECT_LT(marks.finishedAt, kTutorialBudget);
    std::printf("[ tutorial ] finished at %.2f s of game time; 20th fish sold at %.2f s; port shown at %.2f s\n",
                marks.finishedAt, marks.twentiethAt, marks.portShownAt);

    EXPECT_EQ(marks.mostSold, 20) << "the count stops at the reveal";
    ASSERT_GT(marks.twentiethAt, 0) << "fewer than 20 fish sold";
    EXPECT_LT(marks.twentiethAt, kTutorialBudget);
    EXPECT_GE(marks.portCameraAt, marks.twentiethAt) << "the port camera went live at the 20th fish";
    EXPECT_LT(marks.portCameraAt - marks.twentiethAt, 1.0);
    EXPECT_TRUE(portHiddenAtStart) << "the first port waits for the reveal";
    EXPECT_GE(marks.portShownAt, marks.portCameraAt) << "the first port is shown during the fly-over";
    EXPECT_FALSE(GameManager::instance->gamePaused) << "the fly-over has ended";
    // The revealed port's deck joins the island's walkable surface.
    EXPECT_GT(IslandBuilds(), marks.islandBuildsBeforeReveal);
    const auto* harbour = dynamic_cast<const ExpandableDock*>(GlobalSettings::scr->expandableDock);
    ASSERT_TRUE(harbour && harbour->firstPort);
    const eng::Transform* berth = harbour->firstPort->transform().Find("Berth");
    ASSERT_NE(berth, nullptr);
    eng::NavLocation onDeck;
    EXPECT_TRUE(IslandSurface()->navMesh().FindNearest(berth->position(), eng::Vec3(0.3f, 1, 0.3f), onDeck));

    world->SendApplicationQuit();
    const StandardAssets::SaveData saved = ReadSave();
    EXPECT_TRUE(saved.tutorialFinished);
    EXPECT_EQ(saved.stage.tutorialStage, TutorialStage::idle);
    EXPECT_TRUE(saved.soldTutorial);
    EXPECT_EQ(saved.soldFish, 20);
}

TEST_F(TutorialRouteTest, TheHeadlessGamePlaysTheSameFileToAFinishedTutorial) {
    const std::filesystem::path runDir = test::MakeTempDir("tutorial-run");
    const test::ProgramRun run =
        test::RunProgram("reelport", "--headless --input '" + kRoute + "' --data-dir '" + runDir.string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    const StandardAssets::SaveData saved = test::ReadSaveFile(runDir / "save.data");
    EXPECT_TRUE(saved.tutorialFinished) << run.output;
    EXPECT_TRUE(saved.soldTutorial) << run.output;
    std::filesystem::remove_all(runDir);
}

}  // namespace
