// Worker boats: out to a school, home when the hold is full, the catch thrown to the port,
// out again; giving up an empty school, holding back while the port is crowded. The
// fishing itself is the ordinary boat's; here the hold and the fish in range are set by
// hand. And shared schools: a fish on one fisherman's hook is no other's catch.
#include "economy/port_store.h"
#include "fishing/ai_boat_controller.h"
#include "fishing/boat.h"
#include "fishing/fish_part.h"
#include "tests/boat_test_world.h"

namespace avatar_test {
namespace {

class WorkerBoats : public BoatWorld {
protected:
    void SetUp() override {
        BoatWorld::SetUp();
        MakePools(20);
        schools = {&MakeSchool("SchoolEast", eng::Vec3(20, 0, 20)), &MakeSchool("SchoolWest", eng::Vec3(-20, 0, 20))};
        MakePort(eng::Vec3(0, 0, -20));
        StepUntil([&] { return manager->loaded(); }, 1);
    }

    FishPart& MakeSchool(const std::string& name, eng::Vec3 at) {
        eng::GameObject& o = world->CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<FishPart>();
    }

    // A port with its quay and its worker boat, hidden until bought, ten units off the quay.
    void MakePort(eng::Vec3 at) {
        eng::GameObject& o = world->CreateObject("Port");
        o.transform().SetPosition(at);
        eng::GameObject& point = world->CreateObject("StoragePoint", &o.transform());
        portStorage = &o.AddComponent<Storage>();
        portStorage->storagePoint = &point.transform();
        o.AddComponent<eng::BoxCollider>().isTrigger = true;
        port = &o.AddComponent<PortStore>();
        port->myStorage = portStorage;
        for (int i = 0; i < 20; ++i) {
            eng::GameObject& slot = world->CreateObject("Slot", &o.transform());
            slot.transform().SetLocalPosition(eng::Vec3(0.5f * static_cast<float>(i), 0, 1));
            port->posList.push_back(&slot.transform());
        }
        eng::GameObject& boatObject = world->CreateObject("WorkerBoat", &o.transform());
        boatObject.SetActive(false);
        boatObject.transform().SetLocalPosition(eng::Vec3(0, 0, 10));
        auto& agent = boatObject.AddComponent<eng::NavMeshAgent>();
        agent.speed = 12;
        agent.acceleration = 100;
        agent.updateRotation = false;
        boatObject.AddComponent<eng::Rigidbody>().useGravity = false;
        worker = &boatObject.AddComponent<AiBoatController>();
        eng::GameObject& hull = world->CreateObject("Hull", &boatObject.transform());
        eng::GameObject& pile = world->CreateObject("Pile", &hull.transform());
        eng::GameObject& standing = world->CreateObject("FisherPoint", &hull.transform());
        eng::GameObject& wake = world->CreateObject("Wake", &hull.transform());
        wake.AddComponent<eng::ParticleSystem>().playOnAwake = false;
        hold = &hull.AddComponent<Storage>();
        hold->storagePoint = &pile.transform();
        hold->storageCapacity = 5;
        workerBoat = &hull.AddComponent<Boat>();
        workerBoat->myAiBoat = worker;
        workerBoat->isActive = true;
        workerBoat->FisherPointList = {&standing.transform()};
        workerBoat->shipVfx = wake.GetComponent<eng::ParticleSystem>();
        workerBoat->control_layer = 1 << kFishLayer;
        worker->currentBoat = workerBoat;
        worker->basket_point = &point.transform();
        port->boat = &boatObject;
    }

    // The worker fisherman lands `n` fish into the boat's hold.
    void Catch(int n) {
        for (int i = 0; i < n; ++i) {
            FishScript& fish = MakeLayeredFish("Caught", worker->transform().position());
            fish.transform().SetParent(hold->storagePoint);
            hold->EnterFromStorage(&fish.gameObject());
        }
    }
    // What the boat's detection found in range this frame.
    void FishInRange(bool some) {
        workerBoat->currentFishList.clear();
        if (some) workerBoat->currentFishList.push_back(inRange ? inRange : (inRange = &MakeFish("Near", eng::Vec3(0, -50, 0)).gameObject().AddComponent<eng::SphereCollider>()));
    }
    // The port's list holding `n` fish (delivered earlier, lying on the quay).
    void PortHolds(int n) {
        portStorage->fishList.clear();
        for (int i = 0; i < n; ++i) portStorage->fishList.push_back(&MakeFish("OnQuay", eng::Vec3(0, -50, 0)));
    }
    bool AtSchool() const {
        return worker->targetFishPoint && !worker->isMove &&
               eng::SqrMagnitude(worker->transform().position() - worker->targetFishPoint->position()) < 4;
    }
    float Home() const { return glm::length(worker->transform().position() - worker->startPos); }

    std::vector<FishPart*> schools;
    Storage* portStorage = nullptr;
    PortStore* port = nullptr;
    AiBoatController* worker = nullptr;
    Boat* workerBoat = nullptr;
    Storage* hold = nullptr;
    eng::Collider* inRange = nullptr;
};

using Move = AiBoatController::MoveType;

TEST_F(WorkerBoats, FishDockIdleAndOutAgain) {
    port->OpenBoat(false);
    Step();
    EXPECT_EQ(worker->move_type, Move::fish);
    ASSERT_NE(worker->targetFishPoint, nullptr);
    EXPECT_NE(std::find_if(schools.begin(), schools.end(), [&](FishPart* s) { return &s->transform() == worker->targetFishPoint; }),
              schools.end());
    EXPECT_GE(worker->myAgent->avoidancePriority, 10);
    EXPECT_LE(worker->myAgent->avoidancePriority, 89);
    Step(10);
    EXPECT_TRUE(worker->isMove) << "sails out";
    ASSERT_TRUE(StepUntil([&] { return AtSchool(); }, 10));

    Catch(5);  // full
    Step();
    EXPECT_EQ(worker->move_type, Move::dock);
    ASSERT_TRUE(StepUntil([&] { return worker->move_type != Move::dock; }, 10));
    EXPECT_EQ(worker->move_type, Move::idle);
    EXPECT_LT(Home(), 2.0f);
    EXPECT_EQ(portStorage->fishList.size(), 5u) << "the catch is the port's";
    EXPECT_TRUE(workerBoat->fishList.empty());
    StepFor(2);
    EXPECT_EQ(hold->fishCount, 0) << "all thrown";
    EXPECT_EQ(port->fish_index(), 5) << "and laid out on the quay";
    EXPECT_EQ(worker->myAgent->velocity(), eng::Vec3(0));

    // Nothing in range at home: ten seconds still, and it sets out again.
    FishInRange(false);
    StepFor(7.5f);
    EXPECT_EQ(worker->move_type, Move::idle);
    ASSERT_TRUE(StepUntil([&] { return worker->move_type == Move::fish; }, 1));
    EXPECT_GE(worker->emptyAreaTime(), AiBoatController::kGiveUpTime);
}

TEST_F(WorkerBoats, TenStillSecondsWithNoFishGiveTheSchoolUpAndFishInRangeResetTheTimer) {
    port->OpenBoat(false);
    ASSERT_TRUE(StepUntil([&] { return AtSchool(); }, 15));
    const eng::Transform* first = worker->targetFishPoint;
    FishInRange(false);
    StepFor(6);
    FishInRange(true);
    Step();
    EXPECT_EQ(worker->emptyAreaTime(), 0);
    FishInRange(false);
    StepFor(9.5f);
    EXPECT_EQ(worker->targetFishPoint, first) << "9.5 s is not yet ten";
    EXPECT_FALSE(worker->isMove);
    // From ten seconds on every still frame draws again, until it sails to the other school.
    ASSERT_TRUE(StepUntil([&] { return worker->targetFishPoint != first; }, 3));
    EXPECT_EQ(worker->move_type, Move::fish);
    Step(10);
    EXPECT_TRUE(worker->isMove);
}

TEST_F(WorkerBoats, GivingUpASchoolWithAPartLoadTakesItHomeAndThrowsIt) {
    port->OpenBoat(false);
    ASSERT_TRUE(StepUntil([&] { return AtSchool(); }, 15));
    Catch(1);
    FishInRange(false);
    StepFor(9.5f);
    EXPECT_EQ(worker->move_type, Move::fish);
    ASSERT_TRUE(StepUntil([&] { return worker->move_type != Move::fish; }, 1));
    EXPECT_EQ(worker->move_type, Move::dock) << "home with its one fish, so its school can come back";
    ASSERT_TRUE(StepUntil([&] { return worker->move_type == Move::idle; }, 10));
    EXPECT_EQ(portStorage->fishList.size(), 1u) << "a part load it gave up with is thrown, however small";
}

TEST_F(WorkerBoats, ACrowdedPortKeepsTheBoatHomeAndStopsTheTimer) {
    port->OpenBoat(false);
    Step();
    worker->Movement(Move::dock);  // sent home with a small catch
    Catch(3);
    ASSERT_TRUE(StepUntil([&] { return worker->move_type == Move::idle; }, 10));
    PortHolds(15);
    FishInRange(false);
    StepFor(15);
    EXPECT_EQ(worker->move_type, Move::idle) << "15 on the quay: it waits";
    EXPECT_LT(worker->emptyAreaTime(), 0.5f);
    PortHolds(14);
    StepFor(9.9f);
    EXPECT_EQ(worker->move_type, Move::idle);
    ASSERT_TRUE(StepUntil([&] { return worker->move_type == Move::fish; }, 0.5f)) << "14 is few enough";
}

TEST_F(WorkerBoats, FewerThanThreeFishAtHomeStayInDock) {
    port->OpenBoat(false);
    Step();
    Catch(2);
    worker->Movement(Move::dock);
    ASSERT_TRUE(StepUntil([&] { return Home() < 1 && !worker->isMove; }, 10));
    FishInRange(true);  // the give-up timer is not what keeps it
    StepFor(3);
    EXPECT_EQ(worker->move_type, Move::dock);
    EXPECT_TRUE(portStorage->fishList.empty());
    EXPECT_EQ(hold->fishCount, 2);
    Catch(1);
    Step();
    EXPECT_EQ(worker->move_type, Move::idle) << "three are thrown";
    EXPECT_EQ(portStorage->fishList.size(), 3u);
}

TEST_F(WorkerBoats, ASecondCallWithinTheClearingTimeHandsOverOnlyNewFish) {
    port->OpenBoat(false);
    Step();
    Catch(3);
    worker->ThrowFishBasket();
    EXPECT_TRUE(worker->once_throw());
    EXPECT_EQ(portStorage->fishList.size(), 3u);
    StepFor(1);
    // Crowded, the repeat is refused.
    PortHolds(15);
    Catch(1);
    worker->ThrowFishBasket();
    EXPECT_EQ(portStorage->fishList.size(), 15u);
    // Not crowded, it throws what was caught since, never the same fish twice.
    PortHolds(3);
    const std::vector<FishScript*> before = portStorage->fishList;
    worker->ThrowFishBasket();
    ASSERT_EQ(portStorage->fishList.size(), 4u);
    EXPECT_TRUE(std::find(before.begin(), before.end(), portStorage->fishList.back()) == before.end());
    StepFor(3.1f);
    EXPECT_FALSE(worker->once_throw()) << "the clearing time is over";
}

// ---------------------------------------------------------------- shared schools

TEST_F(BoatWorld, AFishOnOneHookIsNoOtherFishermansCatch) {
    SpawnAvatar(eng::Vec3(0, 0, 0));
    Fisher& first = *fisher;
    HookScript& firstHook = *hook;
    Step();
    Board(MakeBoat(0));
    Step(2);
    SpawnAvatar(eng::Vec3(0, 0, 0));  // a second fisherman on a second boat at the same spot
    Fisher& second = *fisher;
    HookScript& secondHook = *hook;
    Step();
    Board(MakeBoat(0));
    Step(2);
    FishScript& fish = MakeLayeredFish("Shared", firstHook.transform().position());
    first.catch_idle = true;
    Step();
    ASSERT_EQ(firstHook.myFish, &fish);
    EXPECT_EQ(HookScript::HolderOf(fish), &firstHook);

    secondHook.transform().SetPosition(fish.transform().position());
    second.catch_idle = true;
    Step(3);
    EXPECT_EQ(secondHook.myFish, nullptr);
    EXPECT_FALSE(secondHook.fish_catched);
    EXPECT_EQ(fish.transform().parent(), &firstHook.transform());

    // Nor does the second fisherman aim at it.
    second.targetFish = &fish;
    second.FindFish();
    EXPECT_FALSE(secondHook.push);
}

}  // namespace
}  // namespace avatar_test
