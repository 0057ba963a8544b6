// The shipped harbour as authored: three docks to build, a port store on the quay and on
// each dock, each with its own worker boat (hold, worker fisherman, basket point) and a
// quay; and from a save with everything bought, the worker boats fishing and delivering.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/level_script.h"
#include "core/sa.h"
#include "economy/dock_store.h"
#include "economy/fish_store.h"
#include "economy/expandable_dock.h"
#include "economy/port_store.h"
#include "fishing/ai_boat_controller.h"
#include "fishing/boat.h"
#include "fishing/fisher.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "player/player.h"
#include "tests/support/game_fixture.h"

namespace {

// Loads the shipped island scene on top of a save made up by the test, then checks the authored
// harbour or plays it for minutes of frames. Load installs the save first, builds a world, loads
// the scene and steps it until the hub can hand over the harbour. Tests then either read the docks
// and ports, let the worker boats run, or steer the avatar with WalkThrough. The save, the input,
// the hub and the player are reached through statics, so Load has to come first in a test.
class ShippedHarbour : public test::GameFixture {
protected:
    // `portShown`: the tutorial's 20 sold fish have revealed the first port.
    void Load(int dockLevel, int workerIndex, bool portShown) {
        // The joystick axis is static and would outlast a test, so it is cleared before the avatar
        // can read it.
        eng::Input::Reset();
        // The save has to be in place before the scene runs, since the game takes its progress
        // from it during the first second.
        StandardAssets::SA::SaveData = new StandardAssets::SaveData();
        StandardAssets::SA::SaveData->dockLevel = dockLevel;
        StandardAssets::SA::SaveData->workerIndex = workerIndex;
        StandardAssets::SA::SaveData->soldTutorial = portShown;
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("island.json")) << Errors();
        Step(60);
        ASSERT_TRUE(world->contentErrors().empty()) << Errors();
        ASSERT_NE(GlobalSettings::scr, nullptr);
        // The hub holds the dock through another type, so the cast recovers the full
        // ExpandableDock and gives null if something else is wired there.
        harbour = dynamic_cast<ExpandableDock*>(GlobalSettings::scr->expandableDock);
        ASSERT_NE(harbour, nullptr);
    }
    // Steers the avatar with the joystick through `waypoints`, each to within a unit.
    bool WalkThrough(std::initializer_list<eng::Vec3> waypoints, float seconds) {
        // The time is one budget for the whole route: 30 seconds give 1800 frames, and what one
        // leg uses is gone for the next. Running out releases the stick and returns false.
        int frames = static_cast<int>(seconds * 60);
        for (const eng::Vec3& goal : waypoints) {
            for (;; --frames) {
                if (frames <= 0) {
                    eng::Input::SetKeyAxis({0, 0});
                    return false;
                }
                eng::Vec3 d = goal - Player::scr->transform().position();
                // Height is ignored, so a waypoint above or below the walkway can still be
                // reached.
                d.y = 0;
                if (glm::length(d) < 1) break;
                // The check above leaves a length of at least 1 here, so the division in normalize
                // is sound and the stick is pushed fully. World x and z become the two stick axes.
                d = glm::normalize(d);
                eng::Input::SetKeyAxis({d.x, d.z});
                Step();
            }
        }
        eng::Input::SetKeyAxis({0, 0});
        return true;
    }
    std::string Errors() const { return world->contentErrors().empty() ? "" : world->contentErrors()[0]; }

    ExpandableDock* harbour = nullptr;
};

TEST_F(ShippedHarbour, ThreeDocksAndFourPortsEachWithItsOwnWorkerBoat) {
    Load(0, 0, false);
    ASSERT_EQ(harbour->dockList.size(), 3u);
    for (eng::GameObject* dock : harbour->dockList) EXPECT_FALSE(dock->activeSelf());
    ASSERT_NE(harbour->dockstore, nullptr);
    EXPECT_EQ(harbour->dockstore->priceText->text, "50");
    ASSERT_EQ(harbour->portList.size(), 4u);
    // Starting from 0 also demands that the first boat has a price above zero.
    int lastPrice = 0;
    std::vector<const Storage*> holds;
    for (PortStore* port : harbour->portList) {
        SCOPED_TRACE(port->gameObject().name);
        EXPECT_GT(port->salePrice, lastPrice) << "each worker boat dearer than the one before";
        lastPrice = port->salePrice;
        EXPECT_EQ(port->priceText->text, std::to_string(port->salePrice));
        EXPECT_FALSE(port->boat->activeSelf());
        EXPECT_GE(port->posList.size(), 15u);
        AiBoatController* worker = port->boat->GetComponent<AiBoatController>();
        ASSERT_NE(worker, nullptr);
        ASSERT_NE(worker->currentBoat, nullptr);
        ASSERT_NE(worker->worker, nullptr);
        EXPECT_EQ(worker->worker->character, Fisher::CharacterType::worker);
        EXPECT_NE(worker->basket_point, nullptr);
        const Storage* hold = worker->currentBoat->GetComponent<Storage>();
        ASSERT_NE(hold, nullptr);
        EXPECT_GT(hold->storageCapacity, 0);
        // A hold shared by two boats would mix their catches, so this one is compared with those
        // of the earlier ports before it joins the list.
        for (const Storage* other : holds) EXPECT_NE(hold, other);
        holds.push_back(hold);
    }
    // The first port stands on the quay, shown once the tutorial's sales goal is reached; the
    // others come with their docks.
    EXPECT_EQ(harbour->firstPort, &harbour->portList[0]->gameObject());
    // activeInHierarchy also counts hidden parents, which matters for the ports that stand on
    // docks not yet built.
    EXPECT_FALSE(harbour->portList[0]->gameObject().activeInHierarchy());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(harbour->portList[i]->gameObject().activeInHierarchy());
}

TEST_F(ShippedHarbour, EveryBerthAndTheDockStandCanBeWalkedToOnceItsDockIsBuilt) {
    Load(3, 0, true);
    Step(70);  // the rebuild period after loading
    const eng::NavMeshSurface& walkers = *LevelScript::scr->surface1;
    const eng::NavMesh& mesh = walkers.navMesh();
    eng::Transform* homeDock = world->Find("World/Island/HomeDock") ? &world->Find("World/Island/HomeDock")->transform() : nullptr;
    ASSERT_NE(homeDock, nullptr);
    eng::NavLocation from;
    // The start is a point on the mesh near the home dock, and the paths below share it.
    // FindNearest fails when no mesh lies within the given reach.
    ASSERT_TRUE(mesh.FindNearest(homeDock->position() + eng::Vec3(0, 0, 2), {1, 2, 1}, from));
    std::vector<eng::Vec3> spots;
    for (PortStore* port : harbour->portList) {
        eng::Transform* pickup = port->transform().Find("FishPickup");
        ASSERT_NE(pickup, nullptr);
        spots.push_back(pickup->position());
        // The last slot is the far end of the row where fish are laid out, so with the pickup
        // point both ends of a berth are tested.
        spots.push_back(port->posList.back()->position());
    }
    spots.push_back(harbour->dockstore->transform().position());
    for (const eng::Vec3& spot : spots) {
        eng::NavLocation to;
        // The tight 0.6 reach sideways keeps a spot off the walkway from being matched to mesh
        // some way off.
        ASSERT_TRUE(mesh.FindNearest(spot, {0.6f, 2, 0.6f}, to)) << spot.x << " " << spot.z;
        eng::NavPath path;
        // A path may be found that stops short of its goal, so it must also be complete.
        EXPECT_TRUE(mesh.FindPath(from, to, path) && path.complete) << spot.x << " " << spot.z;
    }
}

TEST_F(ShippedHarbour, BoughtWorkerBoatsFishAndBringTheirCatchHome) {
    Load(3, 4, true);
    for (eng::GameObject* dock : harbour->dockList) EXPECT_TRUE(dock->activeSelf());
    EXPECT_FALSE(harbour->dockstore->gameObject().activeSelf());
    // Saved boats open a moment after the load, so they get another second before they are
    // checked.
    Step(60);
    std::vector<AiBoatController*> workers;
    for (PortStore* port : harbour->portList) {
        ASSERT_TRUE(port->boat->activeInHierarchy()) << port->gameObject().name;
        workers.push_back(port->boat->GetComponent<AiBoatController>());
        EXPECT_TRUE(workers.back()->myAgent->isOnNavMesh()) << port->gameObject().name;
    }
    // Four minutes of play: each boat sails out, fills its hold (or gives up a school with a
    // part load) and throws the catch to its quay.
    std::vector<int> delivered(4, 0);
    std::vector<float> farthest(4, 0);
    for (int frame = 0; frame < 60 * 240; ++frame) {
        Step();
        for (int i = 0; i < 4; ++i) {
            const PortStore& port = *harbour->portList[static_cast<std::size_t>(i)];
            // The highest count seen is kept, so a later drop in fish on the quay would not hide a
            // delivery.
            delivered[i] = std::max(delivered[i], port.fish_index());
            // This is the straight distance from the boat's start, so circling at the berth does
            // not pass for sailing out.
            farthest[i] = std::max(farthest[i], glm::length(workers[i]->transform().position() - workers[i]->startPos));
        }
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("port " + std::to_string(i + 1));
        EXPECT_GT(farthest[i], 10) << "sailed out";
        EXPECT_GE(delivered[i], 1) << "a catch laid out on the quay";
    }
}

TEST_F(ShippedHarbour, TheAvatarFetchesTheWorkerBoatsCatchAndSellsItAtTheMarket) {
    Load(0, 1, true);
    PortStore& port = *harbour->portList[0];
    Step(90);
    ASSERT_TRUE(port.boat->activeInHierarchy());
    // The boat's first catch lands on its berth.
    int frames = 0;
    while (port.fish_index() < 5 && frames++ < 60 * 300) Step();
    ASSERT_GE(port.fish_index(), 5) << "the worker boat delivered";
    Storage& carried = *Player::scr->myStorage;
    const int room = carried.storageCapacity - carried.fishCount;
    ASSERT_GT(room, 0);
    const eng::Vec3 pickup = port.transform().Find("FishPickup")->position();
    // WalkThrough steers in straight lines and finds no path of its own, so the route follows z =
    // 0 to the berth's x and then turns in to the pickup point.
    ASSERT_TRUE(WalkThrough({eng::Vec3(22, 0, 0), eng::Vec3(pickup.x, 0, 0), pickup}, 30)) << "walked onto the berth";
    Step(30);
    EXPECT_EQ(carried.fishCount, std::min(room, 5)) << "took what it has room for";
    // Read before the sale, so the money collected from the pile shows up as a rise over it.
    const int coins = GameManager::instance->data.gameMoney;
    FishStore& market = *GlobalSettings::scr->FishStore;
    const eng::Vec3 counter = market.transform().position() + eng::Vec3(0, 0, -1.3f);
    ASSERT_TRUE(WalkThrough({eng::Vec3(pickup.x, 0, 0), eng::Vec3(22, 0, 0), eng::Vec3(0, 0, -4), counter}, 40));
    Step(180);  // the fish fly in and are paid on the pile
    EXPECT_EQ(carried.fishCount, 0);
    // Payment may lie on the pile or in its overflow count, so the two are added.
    EXPECT_GT(market.money_index() + market.overflow(), 0) << "paid onto the pile";
    const eng::Vec3 pile = market.transform().Find("PickUp")->position();
    ASSERT_TRUE(WalkThrough({pile}, 10));
    Step(60);
    EXPECT_GT(GameManager::instance->data.gameMoney, coins) << "and collected";
}

}  // namespace
