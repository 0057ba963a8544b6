// Docks: boarding after the one-second bar, going ashore one second after sailing in,
// re-arming half a second after the avatar left, the home dock and the island docks.
#include "fishing/dock.h"
#include "tests/boat_test_world.h"
#include "tests/support/recording_sound_device.h"
#include "tests/support/test_tutorial.h"

namespace avatar_test {
namespace {

// Plays short scripts of entering, leaving and waiting against a home dock and an island dock,
// then checks who is aboard, where boat and avatar stand, and what the bar and canvases show.
// SetUp builds the docks, the boat and the avatar and waits for the load; Run turns a script into
// DockEnter and DockExit calls with simulated time between them. Two tables cover the dock states
// and the tutorial calls, restarting the fixture for each row.
class Docks : public BoatWorld {
protected:
    void SetUp() override {
        BoatWorld::SetUp();
        home = &MakeDock("HomeDock", eng::Vec3(0, 0, -10), false);
        island = &MakeDock("IslandDock", eng::Vec3(20, 0, 10), true);
        // The home dock has to exist first, because the boat starts at its water point, z -16. The
        // avatar starts one unit from the island point at z -7, outside the 0.3 tolerance of the
        // landing check.
        MakeMainBoat(home->pointWater->position());
        SpawnAvatar(eng::Vec3(0, 0, -6));
        ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 1));
    }

    // Points and canvases are children of the dock, so the offsets are relative to it: the island
    // dock at (20, 0, 10) gets its island point at (20, 0, 13) and its water point at (20, 0, 4).
    Dock& MakeDock(const std::string& name, eng::Vec3 at, bool islandDock) {
        eng::GameObject& o = world->CreateObject(name);
        o.tag = "Dock";
        o.transform().SetPosition(at);
        auto point = [&](const char* n, eng::Vec3 offset) -> eng::Transform& {
            eng::Transform& t = world->CreateObject(n, &o.transform()).transform();
            t.SetLocalPosition(offset);
            return t;
        };
        Dock& dock = o.AddComponent<Dock>();
        dock.islandDock = islandDock;
        dock.pointIsland = &point("PointIsland", eng::Vec3(0, 0, 3));
        dock.pointWater = &point("PointWater", eng::Vec3(0, 0, -6));
        dock.dockCanvas = &world->CreateObject("DockCanvas", &o.transform());
        dock.boatCanvas = &world->CreateObject("BoatCanvas", &o.transform());
        dock.fillBar = &dock.boatCanvas->AddComponent<eng::Image>();
        dock.fillBar->type = eng::ImageType::Filled;
        dock.fillBar->fillAmount = 0;
        return dock;
    }

    bool Aboard() const { return player->movement_type == Player::MovementType::boat; }

    enum class Op { enter, exit, wait };
    struct Step_ {
        Op op;
        // Read for wait alone; enter and exit leave it at 0.
        float seconds = 0;
    };
    // Enter and exit call the dock directly and take no simulated time. An exit, a 0.3 s wait and
    // an enter therefore make a re-entry 0.3 s after leaving.
    void Run(Dock& dock, const std::vector<Step_>& script) {
        for (const Step_& s : script) {
            if (s.op == Op::enter) dock.DockEnter();
            if (s.op == Op::exit) dock.DockExit();
            if (s.op == Op::wait) StepFor(s.seconds);
        }
    }

    Dock* home = nullptr;
    Dock* island = nullptr;
};

TEST_F(Docks, StartStates) {
    EXPECT_EQ(hub->playerDock, home);
    EXPECT_FLOAT_EQ(home->totalTime, 1);
    EXPECT_FALSE(home->isBoatActive);
    EXPECT_TRUE(home->boatCanvas->activeSelf());
    EXPECT_FALSE(home->dockCanvas->activeSelf());
    // An island dock waits for the boat and is re-armed half a second in.
    EXPECT_TRUE(island->isBoatActive);
    EXPECT_FALSE(island->boatCanvas->activeSelf());
    EXPECT_TRUE(island->dockCanvas->activeSelf());
    EXPECT_FALSE(island->exit());
}

TEST_F(Docks, TheStateTable) {
    using O = Op;
    struct Case {
        const char* name;
        bool islandDock;     // which dock the script runs on
        bool startAboard;    // boarded at the home dock first
        std::vector<Step_> script;
        // isBoatActive is true while the dock expects the boat to come in, so boarding leaves it
        // true and going ashore leaves it false. dockActive follows the last enter or exit,
        // whether or not a bar started.
        bool aboard, isBoatActive, dockActive;
        float fill;
        bool ashoreHere;     // the avatar stands at this dock's island point, the boat at its water point
    } cases[] = {
        {"moored: the full bar boards", false, false, {{O::enter}, {O::wait, 1.1f}}, true, true, true, 0, false},
        {"moored: the bar fills with the time on the dock", false, false, {{O::enter}, {O::wait, 0.5f}}, false, false, true, 0.5f, false},
        {"leaving before the bar is full empties it", false, false,
         {{O::enter}, {O::wait, 0.5f}, {O::exit}, {O::wait, 1.0f}}, false, false, false, 0, false},
        {"re-entering within half a second starts no bar", false, false,
         {{O::enter}, {O::wait, 0.5f}, {O::exit}, {O::wait, 0.3f}, {O::enter}, {O::wait, 1.5f}}, false, false, true, 0, false},
        {"re-entering after half a second boards", false, false,
         {{O::enter}, {O::wait, 0.5f}, {O::exit}, {O::wait, 0.6f}, {O::enter}, {O::wait, 1.1f}}, true, true, true, 0, false},
        {"sailing back in goes ashore after a second", false, true,
         {{O::exit}, {O::wait, 0.6f}, {O::enter}, {O::wait, 1.1f}}, false, false, true, 0, true},
        {"sailing in and out again within the second stays aboard", false, true,
         {{O::exit}, {O::wait, 0.6f}, {O::enter}, {O::wait, 0.5f}, {O::exit}, {O::wait, 1}}, true, true, false, 0, false},
        {"an island dock puts the avatar ashore there", true, true, {{O::enter}, {O::wait, 1.1f}}, false, false, true, 0, true},
        {"an island dock boards on the next entry", true, true,
         {{O::enter}, {O::wait, 1.1f}, {O::exit}, {O::wait, 0.6f}, {O::enter}, {O::wait, 1.1f}}, true, true, true, 0, false},
        {"a dock that expects the boat moors it there although nobody sailed", true, false,
         {{O::enter}, {O::wait, 1.1f}}, false, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // googletest has already run SetUp before the body, so the old world goes down first. The
        // last row's world is left for googletest's own TearDown.
        TearDown();  // a fresh island per case
        SetUp();
        if (c.startAboard) {
            // Boarding happens at the home dock even for island rows, and no sailing is simulated.
            // The island dock itself then brings the boat from z -16 at home to (20, 0, 4).
            Run(*home, {{O::enter}, {O::wait, 1.1f}});
            ASSERT_TRUE(Aboard());
        }
        Dock& dock = c.islandDock ? *island : *home;
        Run(dock, c.script);
        EXPECT_EQ(Aboard(), c.aboard);
        EXPECT_EQ(dock.isBoatActive, c.isBoatActive);
        EXPECT_EQ(dock.dockActive, c.dockActive);
        EXPECT_NEAR(dock.fillBar->fillAmount, c.fill, 0.02f);
        EXPECT_EQ(dock.boatCanvas->activeSelf(), !c.isBoatActive);
        EXPECT_EQ(dock.dockCanvas->activeSelf(), c.isBoatActive);
        if (c.ashoreHere) {
            ExpectNear(player->transform().position(), dock.pointIsland->position(), 0.3f, "avatar ashore");
            ExpectNear(mainBoat->transform().position(), dock.pointWater->position(), 0.3f, "boat moored");
            EXPECT_EQ(player->transform().parent(), nullptr);
        }
    }
}

TEST_F(Docks, TheTutorialMovesOnlyAtTheHomeDock) {
    using O = Op;
    const std::vector<Step_> board = {{O::enter}, {O::wait, 1.1f}};
    // The 0.6 s wait outlasts the half-second re-arm and the 1.1 s wait the one-second docking,
    // each with 0.1 s to spare.
    const std::vector<Step_> sailIn = {{O::exit}, {O::wait, 0.6f}, {O::enter}, {O::wait, 1.1f}};
    struct Case {
        const char* name;
        bool islandDock;
        TutorialStage stage;
        bool finished;
        bool startAboard;
        std::vector<Step_> script;
        std::vector<std::string> calls;
    } cases[] = {
        {"boarding at home in goBoat", false, TutorialStage::goBoat, false, false, board, {"TutorialSet catchFish"}},
        {"boarding at home in another stage", false, TutorialStage::catchFish, false, false, board, {}},
        {"a bar left half full", false, TutorialStage::goBoat, false, false, {{O::enter}, {O::wait, 0.5f}, {O::exit}}, {}},
        {"going ashore at home in goPort", false, TutorialStage::goPort, false, true, sailIn, {"TutorialSet sellFish"}},
        {"going ashore at home after the tutorial", false, TutorialStage::upgrade, true, true, sailIn, {"dock indicator off"}},
        {"going ashore at an island dock", true, TutorialStage::goPort, true, true, board, {}},
        {"boarding at an island dock", true, TutorialStage::goBoat, false, true,
         {{O::enter}, {O::wait, 1.1f}, {O::exit}, {O::wait, 0.6f}, {O::enter}, {O::wait, 1.1f}}, {}},
    };
    test::TestTutorial::Register();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto& tutorial = world->CreateObject("Tutorial").AddComponent<test::TestTutorial>();
        if (c.startAboard) {
            Run(*home, board);
            ASSERT_TRUE(Aboard());
        }
        // The stage is set after the opening boarding and the calls are cleared, so the list
        // compared below holds what the row's own script caused.
        tutorial.index = static_cast<int>(c.stage);
        tutorial.finished = c.finished;
        tutorial.calls.clear();
        Run(c.islandDock ? *island : *home, c.script);
        EXPECT_EQ(tutorial.calls, c.calls);
    }
}

TEST_F(Docks, BoardingTakesOneSecondOnTheBar) {
    home->DockEnter();
    // -1 means not yet aboard, and it fails the check below if 120 steps pass without boarding.
    // The time is (i + 1) * kDt because step i has already run.
    float boardedAt = -1;
    for (int i = 0; i < 120 && boardedAt < 0; ++i) {
        Step();
        if (Aboard()) boardedAt = (i + 1) * kDt;
    }
    EXPECT_NEAR(boardedAt, 1.0f, 2 * kDt);
    EXPECT_EQ(mainBoat->currentBoat->FisherList.size(), 1u);
}

TEST_F(Docks, WalkingOntoTheVolumeBoardsThroughTheAvatarsTrigger) {
    auto& volume = home->gameObject().AddComponent<eng::BoxCollider>();
    volume.isTrigger = true;
    volume.size = eng::Vec3(3, 2, 3);
    // Warp puts the avatar on the dock at once, and from there the collider has to report it, as
    // nothing here calls DockEnter. The waits add up to 1.2 s, 0.2 s more than the bar needs.
    player->myAgent->Warp(home->transform().position());
    StepFor(0.5f);
    EXPECT_TRUE(home->dockActive) << "the avatar's trigger did not reach the dock";
    StepFor(0.7f);
    EXPECT_TRUE(Aboard());
}

TEST_F(Docks, TheBoardingBarSoundsWhileItFillsAndStopsWhenTheAvatarLeaves) {
    test::RecordingSoundDevice device;
    eng::Sound::SetDevice(&device);
    home->DockEnter();
    EXPECT_EQ(test::PlayedFrames(eng::SoundEffect::DockBar), std::vector<int>{eng::Time::frameCount()});
    StepFor(0.5f);
    home->DockExit();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"play DockBar 0", "stop DockBar"}));
    // Sailing in to dock fills no bar.
    StepFor(1);
    // The dock is switched by hand to expecting the boat, which makes this entry a docking. The
    // second of waiting before it outlasts the re-arm; without that, silence would prove nothing.
    home->isBoatActive = true;
    eng::Sound::ClearPlayed();
    home->DockEnter();
    StepFor(1.2f);
    EXPECT_EQ(test::PlayedCount(eng::SoundEffect::DockBar), 0);
    // The device is a local object, so the sound system must let go of it before the test returns.
    eng::Sound::SetDevice(nullptr);
}

}  // namespace
}  // namespace avatar_test
