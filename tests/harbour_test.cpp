// The harbour: docks bought at the dock stand (prices, the stand moving out, the surfaces
// rebuilt, the stand hidden after the last), the harbour restored from the progress, and
// the port stores where worker boats are bought and their catch is picked up.
#include "core/level_script.h"
#include "economy/dock_store.h"
#include "economy/expandable_dock.h"
#include "economy/port_store.h"
#include "fishing/ai_boat_controller.h"
#include "fishing/boat.h"
#include "fishing/fish_part.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "player/player.h"
#include "tests/economy_test_world.h"

namespace economy_test {
namespace {

// Builds a small harbour by hand: a walkable floor, three hidden docks, a stand that sells them
// and three port stores with worker boats. Load writes the saved counts and steps until the game
// manager has taken them over, after which tests buy through BuyObject, thrown coins or the
// player's triggers. Results are read from the active flags of docks and boats, the stand's price
// and position, the progress data and the number of surface builds. SetUp needs the island before
// the harbour, because the harbour is handed the list of docks.
class HarbourWorld : public EconomyWorld {
protected:
    static constexpr int kDocks = 3;
    static constexpr int kPorts = 3;

    void SetUp() override {
        EconomyWorld::SetUp();
        if (!StandardAssets::SA::SaveData) StandardAssets::SA::SaveData = new StandardAssets::SaveData();
        manager = &hub->gameObject().AddComponent<GameManager>();
        hub->levelProgressBar = &world->CreateObject("LevelBar").AddComponent<eng::Image>();
        hub->levelProgressText = &world->CreateObject("LevelText").AddComponent<eng::Text>();
        world->CreateObject("MoneyManager").AddComponent<MoneyManager>();
        MakePools(15, 30);
        BuildIsland();
        BuildHarbour();
    }

    // The walkers' surface: a floor, and the docks under it, hidden until built.
    void BuildIsland() {
        eng::GameObject& island = world->CreateObject("Island");
        surface = &island.AddComponent<eng::NavMeshSurface>();
        eng::GameObject& floor = world->CreateObject("Floor", &island.transform());
        auto& ground = floor.AddComponent<eng::NavMeshSource>();
        ground.shape = eng::NavSourceShape::Plane;
        ground.size = eng::Vec3(20, 0, 20);
        for (int i = 0; i < kDocks; ++i) {
            eng::GameObject& dock = world->CreateObject("Dock" + std::to_string(i), &island.transform());
            // The docks stand 7 apart, at x = 12, 19 and 26, which matches the pier size of 7
            // along x, so they form one walkway out from the floor.
            dock.transform().SetPosition(eng::Vec3(12 + 7.0f * i, 0, 0));
            auto& pier = dock.AddComponent<eng::NavMeshSource>();
            pier.shape = eng::NavSourceShape::Plane;
            pier.size = eng::Vec3(7, 0, 3);
            // Hidden until bought, so a surface built before the purchase does not contain this
            // pier.
            dock.SetActive(false);
            docks.push_back(&dock);
        }
        eng::GameObject& level = world->CreateObject("Level");
        auto& script = level.AddComponent<LevelScript>();
        script.surface1 = surface;
    }

    void BuildHarbour() {
        eng::GameObject& harbour = world->CreateObject("Harbour");
        harbour.transform().SetLocalEulerAngles(eng::Vec3(0, 90, 0));  // out along +x
        expandable = &harbour.AddComponent<ExpandableDock>();
        Storage& storage = MakeStorage("DockStand", eng::Vec3(0, 0, 0), &harbour.transform());
        // The stand is placed in the harbour's local space, where z points outward; this is the
        // axis it moves along as docks are bought.
        storage.transform().SetLocalPosition(eng::Vec3(0, 0, 10));
        // Kept before a purchase can move the stand, so StandOffset measures from the authored
        // place.
        standAuthored = storage.transform().localPosition();
        stand = &storage.gameObject().AddComponent<DockStore>();
        stand->myStorage = &storage;
        stand->priceText = &world->CreateObject("Price", &storage.transform()).AddComponent<eng::Text>();
        stand->myExpandableDock = expandable;
        expandable->dockstore = stand;
        expandable->camPoint = &harbour.transform();
        expandable->dockList = docks;
        for (int i = 0; i < kPorts; ++i) {
            Storage& portStorage = MakeStorage("Port" + std::to_string(i), eng::Vec3(10, 0, -6.0f + 6 * i));
            // A trigger volume, which the player's enter and exit handlers are given when a test
            // visits the port.
            portStorage.gameObject().AddComponent<eng::BoxCollider>().isTrigger = true;
            PortStore& port = portStorage.gameObject().AddComponent<PortStore>();
            port.myStorage = &portStorage;
            port.boat = &world->CreateObject("WorkerBoat", &portStorage.transform());
            // The boat starts hidden because an active boat is how the tests recognise a port as
            // bought.
            port.boat->SetActive(false);
            port.canvas = &world->CreateObject("Sign", &portStorage.transform());
            port.priceText = &world->CreateObject("Price", &port.canvas->transform()).AddComponent<eng::Text>();
            ports.push_back(&port);
        }
        expandable->portList = ports;
    }

    // The game manager copies the save into the progress at 0.5 s and the hub starts the game.
    void Load(int dockLevel, int workerIndex, bool soldTutorial = false) {
        // The fields must be written before the first step, since the manager copies them once the
        // world runs. The rest of the save is left alone, so a test may set other values, such as
        // coins, before calling this.
        StandardAssets::SA::SaveData->dockLevel = dockLevel;
        StandardAssets::SA::SaveData->workerIndex = workerIndex;
        StandardAssets::SA::SaveData->soldTutorial = soldTutorial;
        StepUntil([&] { return manager->loaded(); }, 60);
    }

    int BuiltDocks() const {
        int n = 0;
        // Adds the flag as 0 or 1. activeSelf is the dock's own switch, whatever its parents are.
        for (eng::GameObject* d : docks) n += d->activeSelf();
        return n;
    }
    int BoatsShown() const {
        int n = 0;
        for (PortStore* p : ports) n += p->boat->activeSelf();
        return n;
    }
    float StandOffset() const { return stand->transform().localPosition().z - standAuthored.z; }
    void StepFor(float seconds) {
        // The added half rounds to the nearest step: a quotient of 29.9999 gives 30 steps, where
        // cutting it off would give 29.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world->Step(kDt);
    }

    GameManager* manager = nullptr;
    eng::NavMeshSurface* surface = nullptr;
    std::vector<eng::GameObject*> docks;
    std::vector<PortStore*> ports;
    ExpandableDock* expandable = nullptr;
    DockStore* stand = nullptr;
    eng::Vec3 standAuthored{0, 0, 0};
};

// ---------------------------------------------------------------- buying docks

TEST_F(HarbourWorld, DocksCostFiftyMoreEachAndTheStandIsHiddenAfterTheLast) {
    Load(0, 0);
    ASSERT_EQ(stand->salePrice, 50);
    EXPECT_EQ(stand->priceText->text, "50");
    struct Step {
        int price;
        int builtAfter;
        float standOffsetAfter;
        int nextPrice;
    } steps[] = {{50, 1, 7, 100}, {100, 2, 14, 150}, {150, 3, 21, 200}};
    for (const Step& s : steps) {
        ASSERT_EQ(stand->salePrice, s.price);
        // Paying the full price in one call builds the dock at once, so the checks need no step in
        // between.
        stand->BuyObject(s.price);
        EXPECT_EQ(BuiltDocks(), s.builtAfter);
        EXPECT_EQ(expandable->dock_level, s.builtAfter);
        EXPECT_EQ(manager->data.dockLevel, s.builtAfter);
        EXPECT_FLOAT_EQ(StandOffset(), s.standOffsetAfter);
        EXPECT_EQ(stand->salePrice, s.nextPrice);
        EXPECT_EQ(stand->priceText->text, std::to_string(s.nextPrice));
        EXPECT_EQ(stand->gameObject().activeSelf(), s.builtAfter < kDocks) << "after dock " << s.builtAfter;
        StepFor(0.5f);
    }
    EXPECT_TRUE(expandable->isMax());
    // The banked money paid for each dock as its coins landed.
    EXPECT_EQ(manager->data.gameMoney, -300);
    // A token still flying when the last dock went up changes nothing more.
    stand->BuyObject(40);
    EXPECT_EQ(BuiltDocks(), kDocks);
    EXPECT_EQ(manager->data.dockLevel, kDocks);
}

TEST_F(HarbourWorld, CoinsThatFallShortLowerThePriceAndBuildNothing) {
    Load(0, 0);
    Storage& carried = MakeStorage("Avatar", eng::Vec3(0, 0, -4));
    carried.moneyCount = 30;
    // The coins travel as flying tokens and count when they land, which is why time has to pass
    // before the price is read.
    carried.SendObjectType(stand->myStorage->storagePoint->position(), 30, objType::money, stand->myStorage);
    StepFor(2.5f);
    EXPECT_EQ(stand->salePrice, 20);
    EXPECT_EQ(stand->priceText->text, "20");
    EXPECT_EQ(BuiltDocks(), 0);
    carried.moneyCount = 20;
    carried.SendObjectType(stand->myStorage->storagePoint->position(), 20, objType::money, stand->myStorage);
    StepFor(2.5f);
    EXPECT_EQ(BuiltDocks(), 1);
    // 30 + 20 meets the first price of 50, and the stand then asks the full 100 for the second
    // dock.
    EXPECT_EQ(stand->salePrice, 100);
}

TEST_F(HarbourWorld, ADockPurchaseRebuildsTheWalkersSurfaceWithTheNewDock) {
    Load(0, 0);
    StepFor(1.5f);  // the load's rebuild period is over
    ASSERT_FALSE(expandable->isUpdate());
    // Taken once the load's rebuild period is over, so a higher count can come from the purchase
    // alone.
    const int builds = surface->buildCount();
    stand->BuyObject(50);
    EXPECT_EQ(surface->buildCount(), builds + 1) << "rebuilt at once with the dock in it";
    EXPECT_TRUE(expandable->isUpdate());
    eng::NavLocation onDock;
    // The narrow reach makes the hit lie close to the dock's centre, which proves the new pier is
    // part of the mesh.
    ASSERT_TRUE(surface->navMesh().FindNearest(docks[0]->transform().position(), eng::Vec3(0.5f, 2, 0.5f), onDock));
    // The period goes on for a second of frames, then stops; unchanged geometry builds nothing more.
    StepFor(1.1f);
    EXPECT_FALSE(expandable->isUpdate());
    EXPECT_EQ(surface->buildCount(), builds + 1);
}

// ---------------------------------------------------------------- loading

TEST_F(HarbourWorld, LoadingTwoDocksShowsThemAndAsksOneHundredFiftyFourteenUnitsOut) {
    Load(2, 0);
    EXPECT_EQ(BuiltDocks(), 2);
    EXPECT_TRUE(docks[0]->activeSelf());
    EXPECT_TRUE(docks[1]->activeSelf());
    // Two docks put the price at 50 + 2 * 50 = 150 and the stand at 2 * 7 = 14 units out, the same
    // as after buying them.
    EXPECT_EQ(stand->salePrice, 150);
    EXPECT_EQ(stand->priceText->text, "150");
    EXPECT_FLOAT_EQ(StandOffset(), 14);
    EXPECT_TRUE(stand->gameObject().activeSelf());
    EXPECT_FALSE(expandable->isMax());
    // Loading starts the same rebuild period as a purchase, since it also changes which docks are
    // shown.
    EXPECT_TRUE(expandable->isUpdate());
}

TEST_F(HarbourWorld, LoadingTwoWorkersOpensTheFirstTwoBoatsOneSecondLater) {
    Load(0, 2);
    // Read before the boats open, to show later that a restore leaves the bar where it was.
    const float fill = hub->levelProgressBar->fillAmount;
    // 0.95 and then 0.1 more seconds put the checks on either side of the one second delay.
    StepFor(0.95f);
    EXPECT_EQ(BoatsShown(), 0);
    StepFor(0.1f);
    EXPECT_TRUE(ports[0]->boat->activeSelf());
    EXPECT_TRUE(ports[1]->boat->activeSelf());
    EXPECT_FALSE(ports[2]->boat->activeSelf());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(ports[i]->canvas->activeSelf());
        EXPECT_FALSE(ports[i]->GetComponent<eng::BoxCollider>()->enabled());
    }
    // A restore is no new purchase.
    EXPECT_EQ(manager->data.workerIndex, 2);
    StepFor(1);
    EXPECT_FLOAT_EQ(hub->levelProgressBar->fillAmount, fill);
}

TEST_F(HarbourWorld, SavedCountsBeyondTheSceneAreClampedWithAWarning) {
    Load(7, 9);
    EXPECT_EQ(BuiltDocks(), kDocks);
    EXPECT_TRUE(expandable->isMax());
    EXPECT_FALSE(stand->gameObject().activeSelf());
    // The clamped counts go back into the progress too, so the data agrees with the docks and
    // boats that exist.
    EXPECT_EQ(manager->data.dockLevel, kDocks);
    EXPECT_EQ(manager->data.workerIndex, kPorts);
    EXPECT_TRUE(eng::Log::Contains("ExpandableDock: saved dockLevel 7 is outside 0..3; using 3"));
    EXPECT_TRUE(eng::Log::Contains("ExpandableDock: saved workerIndex 9 is outside 0..3; using 3"));
    StepFor(1.1f);
    EXPECT_EQ(BoatsShown(), kPorts);
}

TEST_F(HarbourWorld, NegativeSavedCountsLoadAsNone) {
    // Counts below zero are raised to 0, so the price is the first one and the stand does not move
    // inward.
    Load(-2, -1);
    EXPECT_EQ(BuiltDocks(), 0);
    EXPECT_EQ(stand->salePrice, 50);
    EXPECT_FLOAT_EQ(StandOffset(), 0);
    StepFor(1.1f);
    EXPECT_EQ(BoatsShown(), 0);
    EXPECT_EQ(manager->data.workerIndex, 0);
}

// ---------------------------------------------------------------- the first port

TEST_F(HarbourWorld, TheFirstPortWaitsForTheSalesGoal) {
    eng::GameObject& first = world->CreateObject("FirstPort");
    first.SetActive(false);
    eng::GameObject& hint = world->CreateObject("PortHint");
    hint.SetActive(false);
    expandable->firstPort = &first;
    expandable->portTutorial = &hint;
    Load(0, 0, false);
    EXPECT_FALSE(first.activeSelf());
    // The tutorial's 20th sale flies the camera there, and the fly-over starts the reveal.
    expandable->StartPortReveal();
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(hint.activeSelf());
    StepFor(1.9f);
    EXPECT_TRUE(hint.activeSelf());
    StepFor(0.2f);
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_TRUE(first.activeSelf());
}

TEST_F(HarbourWorld, AGoalReachedBeforeShowsTheFirstPortOnLoad) {
    eng::GameObject& first = world->CreateObject("FirstPort");
    first.SetActive(false);
    expandable->firstPort = &first;
    Load(0, 0, true);
    EXPECT_TRUE(first.activeSelf());
    // The hub holds the dock through its IPortReveal base, whose address can differ from that of
    // the whole object, so the pointer is cast before it is compared.
    EXPECT_EQ(hub->expandableDock, static_cast<IPortReveal*>(expandable));
    EXPECT_EQ(expandable->CamPoint(), &expandable->transform());
}

// ---------------------------------------------------------------- port stores

class PortStores : public HarbourWorld {
protected:
    // Adds an avatar with room for ten fish, twenty quay slots for each port and a wired worker
    // boat behind each. It runs after the base SetUp because it fills in the ports made there.
    void SetUp() override {
        HarbourWorld::SetUp();
        eng::GameObject& avatar = world->CreateObject("Avatar");
        player = &avatar.AddComponent<Player>();
        carried = &MakeStorage("Storage", eng::Vec3(0, 0, 0), &avatar.transform());
        player->myStorage = carried;
        // A flat curve fixes the capacity at 10, so the free room in the tests is simply 10 minus
        // the fish carried.
        player->capacityCurve = eng::Curve::Constant(10);
        port = ports[0];
        for (PortStore* p : ports) {
            for (int i = 0; i < 20; ++i) {
                eng::GameObject& slot = world->CreateObject("Slot" + std::to_string(i), &p->transform());
                // The slots are half a unit apart, so a fish laid on the wrong one is clearly
                // outside the position tolerance.
                slot.transform().SetLocalPosition(eng::Vec3(0.5f * static_cast<float>(i), 0, 2));
                p->posList.push_back(&slot.transform());
            }
            // The worker boat's controller; with no school to sail to it only waits to be called.
            eng::GameObject& hull = world->CreateObject("Hull", &p->boat->transform());
            Storage& hold = hull.AddComponent<Storage>();
            Boat& b = hull.AddComponent<Boat>();
            AiBoatController& w = p->boat->AddComponent<AiBoatController>();
            w.currentBoat = &b;
            // Boat and controller point at each other, so both links are set here.
            b.myAiBoat = &w;
            b.myStorage = &hold;
            // Added in port order, so workers[i] belongs to ports[i].
            workers.push_back(&w);
        }
    }

    // `n` fish already thrown to the quay and laid out there.
    void QuayHolds(int n, PortStore* at = nullptr) {
        if (!at) at = port;
        for (int i = 0; i < n; ++i) {
            FishScript& fish = MakeFish(static_cast<Fish_Type>(i % kFishTypeCount));
            // The fish joins the store's list before PlaceFish is called, as it would after
            // landing. The quay list keeps its own record of the order, which tests use to tell
            // which fish were taken.
            at->myStorage->fishList.push_back(&fish);
            quay.push_back(&fish);
            at->PlaceFish();
        }
    }
    // Hands the volume's collider straight to the player's handler, so a visit needs no walking.
    // The object must have a collider, because the result is dereferenced.
    void Enter(eng::GameObject& volume) { player->OnTriggerEnter(*volume.GetComponent<eng::Collider>()); }
    void Leave(eng::GameObject& volume) { player->OnTriggerExit(*volume.GetComponent<eng::Collider>()); }

    Player* player = nullptr;
    Storage* carried = nullptr;
    PortStore* port = nullptr;
    std::vector<AiBoatController*> workers;
    std::vector<FishScript*> quay;
};

TEST_F(PortStores, AWorkerBoatIsPaidInCoinsOverTwoVisits) {
    // Set before Load, so the three coins reach both the bank and the avatar's storage.
    StandardAssets::SA::SaveData->coins = 3;
    Load(0, 0);
    ASSERT_EQ(carried->moneyCount, 3);
    port->gameObject().tag = "portStore";
    Enter(port->gameObject());
    StepFor(1.5f);
    Leave(port->gameObject());
    // The price of 5 falls by the 3 coins paid and the rest stays owed until the next visit.
    EXPECT_EQ(port->salePrice, 2);
    EXPECT_EQ(port->priceText->text, "2");
    EXPECT_EQ(carried->moneyCount, 0);
    EXPECT_FALSE(port->boat->activeSelf());
    EXPECT_EQ(manager->data.workerIndex, 0);

    // These two coins are given to the avatar without banking them, so the bank ends at 3 - 5 =
    // -2.
    carried->moneyCount = 2;
    Enter(port->gameObject());
    StepFor(1.5f);
    EXPECT_TRUE(port->boat->activeSelf());
    EXPECT_FALSE(port->canvas->activeSelf());
    EXPECT_FALSE(port->GetComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(manager->data.workerIndex, 1);
    EXPECT_EQ(manager->data.gameMoney, -2);  // 3 banked, 5 paid
    // The purchase raises the progress bar by 0.2 over several frames, so it is given a second to
    // settle.
    StepFor(1);
    EXPECT_FLOAT_EQ(hub->levelProgressBar->fillAmount, 0.2f);
    EXPECT_FLOAT_EQ(manager->data.gameProgressValue, 0.2f);
    // Coins still flying when the price was met buy nothing twice.
    port->BuyObject(1);
    EXPECT_EQ(manager->data.workerIndex, 1);
}

TEST_F(PortStores, DeliveredFishAreLaidOnTheQuaySlotsInOrder) {
    QuayHolds(3);
    EXPECT_EQ(port->fish_index(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(quay[i]->gameObject().activeSelf());
        // Laid out fish become children of the port, so their positions are compared in world
        // space below.
        EXPECT_EQ(quay[i]->transform().parent(), &port->transform());
        const eng::Vec3 at = quay[i]->transform().position(), slot = port->posList[i]->position();
        EXPECT_NEAR(glm::length(at - slot), 0, 1e-4f) << i;
    }
    // A token carrying several fish lays out each of them.
    for (int i = 0; i < 2; ++i) port->myStorage->fishList.push_back(&MakeFish(Fish_Type::tuna));
    // One landing reports two fish, so the count must go from 3 to 5 and not to 4.
    port->FishLanded(*port->myStorage, 2);
    EXPECT_EQ(port->fish_index(), 5);
}

TEST_F(PortStores, TheAvatarTakesTheNewestFishUpToItsRoomOneEveryHundredthOfASecond) {
    Load(0, 0);
    carried->fishCount = 6;  // 4 free of 10
    carried->TextUpdate();
    QuayHolds(9);
    // With 6 of 10 carried there is room for 4, so 4 of the 9 fish go and 5 stay.
    port->SendPlayerFish();
    EXPECT_TRUE(port->once());
    // A second touch while the pickup runs starts nothing.
    port->SendPlayerFish();
    std::vector<int> taken;
    for (int frame = 0; frame < 6; ++frame) {
        world->Step(kDt);
        taken.push_back(carried->fishCount - 6);
    }
    // One fish moves on each of the first four steps, then the count stays at 4 because the avatar
    // is full.
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    EXPECT_FALSE(port->once());
    EXPECT_EQ(port->fish_index(), 5);
    ASSERT_EQ(port->myStorage->fishList.size(), 5u);
    // Fish are taken from the end of the list, so quay[8] goes first and quay[5] last, and the
    // earliest five keep their order.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(port->myStorage->fishList[i], quay[i]);
    ASSERT_EQ(carried->fishList.size(), 4u);
    EXPECT_EQ(carried->fishList[0], quay[8]);
    EXPECT_EQ(carried->fishList[3], quay[5]);
    for (int i = 5; i < 9; ++i) EXPECT_FALSE(quay[i]->gameObject().activeSelf()) << i;
    EXPECT_TRUE(carried->isFull);
    // Full, the avatar takes nothing more.
    port->SendPlayerFish();
    StepFor(0.2f);
    EXPECT_EQ(port->fish_index(), 5);
}

TEST_F(PortStores, APickupLeavingExactlyTenCallsTheWorkerBoatIn) {
    Load(0, 0);
    struct Case {
        // Of 14 fish, room for 4 leaves 10 and calls the boat; room for 5 leaves 9 and room for 3
        // leaves 11, and neither does. The rule is equality with ten, not a limit to drop below.
        int room;
        bool called;  // 14 on the quay, `room` taken
    } cases[] = {{4, true}, {5, false}, {3, false}};
    for (int i = 0; i < 3; ++i) {
        // A port of its own for each case keeps one pickup from affecting the next.
        PortStore& p = *ports[i];
        p.OpenBoat(true);
        world->Step(kDt);
        QuayHolds(14, &p);
        // Set to fishing first, so finding the boat idle afterwards shows that the pickup called
        // it.
        workers[i]->move_type = AiBoatController::MoveType::fish;
        // Carries 6, 5 and 7 fish in turn, which leaves the wanted room under the capacity of 10.
        carried->fishCount = 10 - cases[i].room;
        carried->TextUpdate();
        p.SendPlayerFish();
        StepFor(0.2f);
        EXPECT_EQ(static_cast<int>(p.myStorage->fishList.size()), 14 - cases[i].room);
        EXPECT_EQ(workers[i]->move_type == AiBoatController::MoveType::idle, cases[i].called)
            << "room for " << cases[i].room;
        EXPECT_EQ(workers[i]->once_throw(), cases[i].called);
    }
}

}  // namespace
}  // namespace economy_test
