// The shipped island's boat, docks and market as authored: three boat models that grow with
// their level, the player's boat moored at the home dock, a market whose pile lies under its
// pickup volume, and the first trip out and back driven only by the joystick.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/level_script.h"
#include "economy/fish_store.h"
#include "economy/money.h"
#include "economy/storage.h"
#include "fishing/boat.h"
#include "fishing/dock.h"
#include "fishing/main_boat.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "player/player.h"
#include "tests/support/game_fixture.h"
#include "ui/disappear_after.h"

namespace {

class FirstTrip : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Input::Reset();
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("island.json")) << Errors();
        Step(60);  // the progress loads and the navmeshes settle
        ASSERT_TRUE(world->contentErrors().empty()) << Errors();
        hub = GlobalSettings::scr;
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->mainBoat, nullptr);
        ASSERT_NE(hub->playerDock, nullptr);
        ASSERT_NE(Player::scr, nullptr);
        boat = hub->mainBoat;
        player = Player::scr;
    }
    void TearDown() override {
        eng::Input::Reset();
        GameFixture::TearDown();
    }
    std::string Errors() const { return world->contentErrors().empty() ? "" : world->contentErrors()[0]; }

    Dock* DockAt(const std::string& path) {
        eng::GameObject* o = world->Find(path);
        return o ? o->GetComponent<Dock>() : nullptr;
    }
    bool Aboard() const { return player->movement_type == Player::MovementType::boat; }
    // Holds the joystick until `done` or the time runs out; true when done.
    template <class F>
    bool HoldUntil(eng::Vec2 axis, F done, float seconds) {
        eng::Input::SetKeyAxis(axis);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Step();
            if (done()) {
                eng::Input::SetKeyAxis({0, 0});
                return true;
            }
        }
        eng::Input::SetKeyAxis({0, 0});
        return false;
    }
    // Steers `mover` (the avatar or its boat) straight at `goal` until within `reach`.
    bool SteerTo(const eng::Transform& mover, eng::Vec3 goal, float reach, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            eng::Vec3 d = goal - mover.position();
            d.y = 0;
            if (glm::length(d) < reach) break;
            d = glm::normalize(d);
            eng::Input::SetKeyAxis({d.x, d.z});
            Step();
        }
        eng::Input::SetKeyAxis({0, 0});
        eng::Vec3 d = goal - mover.position();
        d.y = 0;
        return glm::length(d) < reach;
    }
    static float HullLength(const Boat& b) {
        const eng::Transform* hull = b.transform().Find("Hull");
        return hull ? hull->localScale().z : 0;
    }

    GlobalSettings* hub = nullptr;
    MainBoat* boat = nullptr;
    Player* player = nullptr;
};

TEST_F(FirstTrip, TheThreeBoatModelsGrowWithTheirLevel) {
    ASSERT_EQ(boat->boatList.size(), 3u);
    EXPECT_EQ(boat->currentBoat, boat->boatList[0]->GetComponent<Boat>()) << "a fresh save sails the first boat";
    float lastLength = 0;
    for (std::size_t level = 0; level < 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        eng::GameObject* model = boat->boatList[level];
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->activeSelf(), level == 0);
        const Boat* b = model->GetComponent<Boat>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->FisherPointList.size(), level + 1) << "one more fisherman with each boat";
        const Storage* storage = model->GetComponent<Storage>();
        ASSERT_NE(storage, nullptr);
        ASSERT_NE(storage->storagePoint, nullptr);
        ASSERT_NE(b->shipVfx, nullptr);
        EXPECT_EQ(b->control_layer, 1 << 8) << "the fish's layer";
        const float length = HullLength(*b);
        EXPECT_GT(length, lastLength * 1.2f) << "each boat is visibly bigger";
        lastLength = length;
        // Standing points and the pile are on deck, inside the hull.
        for (const eng::Transform* point : b->FisherPointList) {
            const eng::Vec3 p = point->localPosition();
            EXPECT_LT(std::abs(p.z), length / 2);
        }
        EXPECT_LT(std::abs(storage->storagePoint->localPosition().z), length / 2);
    }
}

// The boat sails by its centre; its bow must still stop short of the beach, for the longest
// model too, whichever way it heads in.
TEST_F(FirstTrip, EveryBoatsBowStaysOffTheBeach) {
    ASSERT_NE(LevelScript::scr, nullptr);
    const eng::NavMesh& sea = LevelScript::scr->surface2->navMesh();
    const Boat& longest = *boat->boatList.back()->GetComponent<Boat>();
    const float bow = HullLength(longest) / 2 + 1.2f;  // the bow box juts out past the hull
    struct Case {
        const char* shore;
        eng::Vec3 edge, outward;
    } cases[] = {{"south", {0, 0, -21}, {0, 0, -1}}, {"north", {0, 0, 21}, {0, 0, 1}},
                 {"west", {-26, 0, 0}, {-1, 0, 0}}, {"east", {26, 0, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shore);
        eng::NavLocation at;
        ASSERT_TRUE(sea.FindNearest(c.edge, {12, 2, 12}, at));
        EXPECT_GT(glm::dot(at.position - c.edge, c.outward), bow);
    }
}

TEST_F(FirstTrip, TheBoatIsMooredAtTheHomeDockAndAnIslandDockWaitsForIt) {
    Dock* home = DockAt("World/Island/HomeDock/Volume");
    Dock* west = DockAt("World/Island/OtherDocks/WestDock/Volume");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(hub->playerDock, home);
    EXPECT_FALSE(home->islandDock);
    EXPECT_TRUE(west->islandDock);
    const eng::Vec3 moored = boat->transform().position(), berth = home->pointWater->position();
    EXPECT_LT(glm::distance(eng::Vec3(moored.x, 0, moored.z), eng::Vec3(berth.x, 0, berth.z)), 0.5f);
    EXPECT_TRUE(home->boatCanvas->activeSelf()) << "the boat is here: the boarding bar shows";
    EXPECT_FALSE(home->dockCanvas->activeSelf());
    EXPECT_FALSE(west->boatCanvas->activeSelf());
    EXPECT_TRUE(west->dockCanvas->activeSelf()) << "the island dock waits for the boat";
    for (Dock* d : {home, west}) {
        EXPECT_TRUE(d->gameObject().CompareTag("Dock"));
        const eng::Collider* volume = d->GetComponent<eng::Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
        EXPECT_FLOAT_EQ(d->fillBar->fillAmount, 0);
        EXPECT_EQ(d->fillBar->type, eng::ImageType::Filled);
    }
}

TEST_F(FirstTrip, TheMarketsPileLiesUnderItsPickupVolume) {
    FishStore* market = hub->FishStore;
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(market->moneyPool.size(), static_cast<std::size_t>(FishStore::kSlots));
    for (Money* item : market->moneyPool) {
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->gameObject().activeSelf());
        EXPECT_NE(item->GetComponent<DisappearAfter>(), nullptr);
    }
    EXPECT_FALSE(market->moneyCanvas->activeSelf());
    eng::Collider* pickup = nullptr;
    for (eng::Transform* child : market->transform().children())
        if (child->gameObject().CompareTag("money")) pickup = child->gameObject().GetComponent<eng::Collider>();
    ASSERT_NE(pickup, nullptr) << "a direct child tagged \"money\"";
    EXPECT_TRUE(pickup->isTrigger);
    const eng::Collider* sale = market->GetComponent<eng::Collider>();
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(sale->isTrigger);
    // Every slot of the pile, from the bottom layer to the top, is inside the pickup volume,
    // so stepping onto any part of the pile collects it.
    const eng::Bounds area = pickup->bounds();
    for (int n : {0, 4, 5, 9, FishStore::kSlots - 1}) {
        const eng::Vec3 slot = market->moneyPosList()[static_cast<std::size_t>(n)];
        SCOPED_TRACE("slot " + std::to_string(n));
        EXPECT_TRUE(area.Contains(eng::Vec3(slot.x, area.center().y, slot.z)));
    }
}

TEST_F(FirstTrip, WalkingIntoTheMarketSellsAndSteppingOntoThePileBanksIt) {
    FishStore& market = *hub->FishStore;
    player->myStorage->fishCount = 3;
    player->myStorage->TextUpdate();
    // Into the sale volume in front of the counter, then over to the pile once the prompt shows.
    const eng::Bounds sale = market.GetComponent<eng::Collider>()->bounds();
    player->myAgent->Warp(eng::Vec3(sale.center().x, market.transform().position().y, sale.center().z));
    ASSERT_TRUE(HoldUntil({0, 0}, [&] { return market.moneyCanvas->activeSelf(); }, 5)) << "the prompt never showed";
    EXPECT_EQ(player->myStorage->fishCount, 0);
    EXPECT_EQ(market.money_index(), 15);
    eng::Transform* pickup = market.transform().Find("PickUp");
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(HoldUntil({1, 0}, [&] { return market.money_index() == 0; }, 3)) << "stepping onto the pile collected nothing";
    Step(180);
    EXPECT_EQ(GameManager::instance->data.gameMoney, 15);
}

TEST_F(FirstTrip, WalkingOntoTheHomeDockBoardsSailingBackGoesAshore) {
    Dock* home = hub->playerDock;
    // The avatar walks down the path and the pier and boards after the bar.
    ASSERT_TRUE(HoldUntil({0, -1}, [&] { return home->dockActive; }, 8)) << "never reached the dock volume";
    ASSERT_TRUE(HoldUntil({0, 0}, [&] { return Aboard(); }, 1.5f));
    EXPECT_NE(player->transform().parent(), nullptr);
    // Out to sea, then held toward the island: the boat stops at the water's edge.
    ASSERT_TRUE(HoldUntil({0, -1}, [&] { return boat->transform().position().z < -45; }, 8));
    HoldUntil({1, 0}, [] { return false; }, 1);
    HoldUntil({0, 1}, [] { return false; }, 12);
    const eng::Vec3 atShore = boat->transform().position();
    EXPECT_LT(atShore.z, -21.8f - 1.2f + 0.3f) << "the boat ran onto the island";
    EXPECT_TRUE(Aboard());
    // Out past the pier's end and in along it: the avatar goes ashore there.
    ASSERT_TRUE(HoldUntil({0, -1}, [&] { return boat->transform().position().z < -36; }, 4));
    ASSERT_TRUE(HoldUntil({-1, 0}, [&] { return boat->transform().position().x < 0.5f; }, 4));
    ASSERT_TRUE(HoldUntil({0, 1}, [&] { return home->dockActive; }, 6)) << "never sailed into the dock volume";
    ASSERT_TRUE(HoldUntil({0, 0}, [&] { return !Aboard(); }, 1.5f));
    EXPECT_LT(glm::distance(player->transform().position(), home->pointIsland->position()), 0.5f);
    EXPECT_EQ(player->transform().parent(), nullptr);
    // Walking into the sea beside the pier, the avatar stops at the shore.
    HoldUntil({0, 1}, [] { return false; }, 1.5f);
    HoldUntil({-1, 0}, [] { return false; }, 1.5f);
    HoldUntil({0, -1}, [] { return false; }, 5);
    EXPECT_GT(player->transform().position().z, -21.8f - 0.2f) << "the avatar walked into the sea";
}

TEST_F(FirstTrip, SailingIntoTheWestDockPutsTheAvatarAshoreThereAndItBoardsThereNext) {
    Dock* home = hub->playerDock;
    Dock* west = DockAt("World/Island/OtherDocks/WestDock/Volume");
    ASSERT_NE(west, nullptr);
    ASSERT_TRUE(HoldUntil({0, -1}, [&] { return Aboard(); }, 8));
    const eng::Vec3 berth = west->pointWater->position();
    ASSERT_TRUE(SteerTo(boat->transform(), home->pointWater->position() + eng::Vec3(0, 0, -4), 1, 4));
    ASSERT_TRUE(SteerTo(boat->transform(), berth, 1, 6)) << "the west berth is out of reach";
    ASSERT_TRUE(HoldUntil({0, 1}, [&] { return west->dockActive; }, 6)) << "never sailed into the west dock";
    ASSERT_TRUE(HoldUntil({0, 0}, [&] { return !Aboard(); }, 1.5f));
    EXPECT_LT(glm::distance(player->transform().position(), west->pointIsland->position()), 0.5f);
    const eng::Vec3 moored = boat->transform().position();
    EXPECT_LT(glm::distance(eng::Vec3(moored.x, 0, moored.z), eng::Vec3(berth.x, 0, berth.z)), 0.5f);
    EXPECT_TRUE(west->boatCanvas->activeSelf());
    EXPECT_TRUE(home->dockCanvas->activeSelf()) << "the home dock still waits for the boat";
    // Off the dock and back on: the west dock boards now.
    HoldUntil({0, 1}, [] { return false; }, 1);
    ASSERT_TRUE(HoldUntil({0, -1}, [&] { return Aboard(); }, 6));
    EXPECT_EQ(hub->playerDock, home) << "the home dock stays the player's";
}

}  // namespace
