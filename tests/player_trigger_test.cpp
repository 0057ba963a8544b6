// The avatar's trigger table: what each tagged volume does, what a stand is paid, and
// leaving a stand cutting the payment short.
#include "engine/physics_geometry.h"
#include "tests/player_test_world.h"

namespace avatar_test {
namespace {

using test::TestStand;

// The owner of a tagged volume, whatever the tag: writes each call with the name of the
// object it sits on, so a test sees which object the avatar asked.
class VolumeOwner : public eng::Component,
                    public IMoneyPile,
                    public IFishBasket,
                    public IDockVolume,
                    public IChestVolume,
                    public IOctopusVolume {
public:
    std::vector<std::string>* calls = nullptr;
    void CloseMoney() override { Write("CloseMoney"); }
    void SendPlayerFish() override { Write("SendPlayerFish"); }
    void DockEnter() override { Write("DockEnter"); }
    void DockExit() override { Write("DockExit"); }
    void ChestEnter() override { Write("ChestEnter"); }
    void ChestExit() override { Write("ChestExit"); }
    void PlayerEntered(Player& player) override {
        Write("EnterPlayer", &player == Player::scr ? " by the player" : " by someone else");
    }

private:
    void Write(const std::string& what, const char* how = "") { calls->push_back(what + " " + gameObject().name + how); }
};

class PlayerTriggers : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        TestStand::Register();
        eng::Registry::Get().AddComponent<VolumeOwner>("VolumeOwner");
        Build();
    }
    void Build() {
        BuildHub();
        BuildFloor();
        MakePools(20);
        SpawnAvatar(eng::Vec3(-8, 0, -8));
        // Counts set before the game start would be replaced by the loaded ones.
        ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 1));
    }

    eng::GameObject& MakeVolume(const std::string& name, const std::string& tag, eng::Vec3 at,
                                eng::Transform* parent = nullptr) {
        eng::GameObject& o = world->CreateObject(name, parent);
        o.tag = tag;
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.isTrigger = true;
        box.size = eng::Vec3(3, 3, 3);
        box.center = eng::Vec3(0, 1, 0);
        return o;
    }
    Storage& MakeStand(const std::string& kind, const std::string& tag, int price, eng::Vec3 at) {
        eng::GameObject& o = MakeVolume(kind + " stand", tag, at);
        eng::GameObject& point = world->CreateObject("Point", &o.transform());
        point.transform().SetLocalPosition(eng::Vec3(0, 2, 1));
        auto& storage = o.AddComponent<Storage>();
        storage.storagePoint = &point.transform();
        auto& stand = o.AddComponent<TestStand>();
        stand.kind = kind;
        stand.price = price;
        return storage;
    }
    // Walks in (a teleport; the volumes only see the overlap) and lets one physics step see it.
    void Enter(const eng::GameObject& volume) {
        player->transform().SetPosition(volume.transform().position());
        Step();
    }
    void Leave() {
        player->transform().SetPosition(eng::Vec3(-8, 0, -8));
        Step();
    }
    Storage& carried() { return *player->myStorage; }
};

TEST_F(PlayerTriggers, StandsArePaidByTheirTag) {
    struct Case {
        const char* kind;
        const char* tag;
        int fish, money, price;
        int fishSent, moneySent;
    } cases[] = {
        {"fishStore", "fishStore", 7, 50, 0, 7, 0},         // every fish, no money
        {"fishStore", "fishStore", 0, 50, 0, 0, 0},         // nothing to sell
        {"portStore", "portStore", 3, 100, 30, 0, 30},      // more money than the price: the price
        {"upgrademan", "upgrademan", 3, 20, 30, 0, 20},     // less: all carried money
        {"dockStore", "dockStore", 0, 45, 45, 0, 45},       // more than fifteen tokens' worth
        {"dockStore", "dockStore", 0, 0, 45, 0, 0},         // no money
        {"portStore", "upgrademan", 0, 100, 30, 0, 0},      // the tag names another stand class
        {"fishStore", "Untagged", 7, 100, 30, 0, 0},        // a stand under a tag that pays nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " tagged " + c.tag + ", " + std::to_string(c.fish) + " fish, " +
                     std::to_string(c.money) + " money, price " + std::to_string(c.price));
        Build();
        Storage& stand = MakeStand(c.kind, c.tag, c.price, eng::Vec3(6, 0, 6));
        carried().fishCount = c.fish;
        carried().moneyCount = c.money;
        const std::size_t routinesBefore = world->runningRoutineCount();
        Enter(stand.gameObject());
        EXPECT_TRUE(player->storeActive);
        if (c.fishSent + c.moneySent == 0) {
            EXPECT_EQ(world->runningRoutineCount(), routinesBefore) << "nothing started";
        }
        StepFor(0.12f);  // the first token is off
        if (c.fishSent + c.moneySent > 0) {
            ASSERT_NE(carried().curve, nullptr);
            EXPECT_EQ(carried().curve->targetStorage, &stand);
            EXPECT_EQ(carried().curve->obj_type, c.fishSent > 0 ? objType::fish : objType::money);
            ExpectNear(carried().curve->end, stand.storagePoint->position(), 1e-5f, "tokens land at the stand's point");
        }
        StepFor(2);  // every take-off done
        EXPECT_EQ(carried().fishCount, c.fish - c.fishSent);
        EXPECT_EQ(carried().moneyCount, c.money - c.moneySent);
    }
}

TEST_F(PlayerTriggers, LeavingAStandStopsThePaymentAndComingBackPaysFromWhatIsCarriedThen) {
    Storage& stand = MakeStand("upgrademan", "upgrademan", 8, eng::Vec3(6, 0, 6));
    carried().moneyCount = 10;
    Enter(stand.gameObject());
    StepFor(0.35f);  // tokens left at 0.1, 0.2 and 0.3 s
    Leave();
    EXPECT_FALSE(player->storeActive);
    StepFor(2);
    EXPECT_EQ(carried().moneyCount, 7) << "the cancelled tokens' money stays carried";
    Enter(stand.gameObject());
    StepFor(2);
    EXPECT_EQ(carried().moneyCount, 0) << "min(7 carried, price 8), not the first payment again";
}

TEST_F(PlayerTriggers, LeavingSomethingThatIsNoStandLeavesTransfersRunning) {
    Storage& stand = MakeStand("fishStore", "fishStore", 0, eng::Vec3(6, 0, 6));
    eng::GameObject& dock = MakeVolume("Dock", "Dock", eng::Vec3(6, 0, 6));
    carried().fishCount = 5;
    Enter(stand.gameObject());  // enters the dock volume too
    StepFor(0.15f);
    dock.GetComponent<eng::BoxCollider>()->center = eng::Vec3(0, 50, 0);  // the dock's volume moves off
    StepFor(2);
    EXPECT_EQ(carried().fishCount, 0) << "only a stand's exit stops the payment";
}

TEST_F(PlayerTriggers, TaggedVolumesCallTheirOwners) {
    std::vector<std::string> calls;
    auto owned = [&](eng::GameObject& o) -> eng::GameObject& {
        o.AddComponent<VolumeOwner>().calls = &calls;
        return o;
    };
    eng::GameObject& market = owned(world->CreateObject("Market"));
    eng::GameObject& port = owned(world->CreateObject("Port"));
    struct Case {
        const char* tag;
        eng::Transform* parent;
        bool ownerOnVolume;
        std::vector<std::string> onEnter, onExit;
    } cases[] = {
        // The market and the port own their pickup volumes from above; the volume's own owner is not asked.
        {"money", &market.transform(), true, {"CloseMoney Market"}, {}},
        {"portStoreFish", &port.transform(), true, {"SendPlayerFish Port"}, {}},
        // Docks, chests and octopuses own their volume itself; the parent is not asked.
        {"Dock", &market.transform(), true, {"DockEnter Volume"}, {"DockExit Volume"}},
        {"chest", nullptr, true, {"ChestEnter Volume"}, {"ChestExit Volume"}},
        {"octopus", nullptr, true, {"EnterPlayer Volume by the player"}, {}},
        {"money", nullptr, true, {}, {}},  // a pile with no market above it
        {"Dock", nullptr, false, {}, {}},  // a dock volume nothing owns
        {"tree", &market.transform(), true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        eng::GameObject& volume = MakeVolume("Volume", c.tag, eng::Vec3(6, 0, 6), c.parent);
        if (c.ownerOnVolume) owned(volume);
        calls.clear();
        Enter(volume);
        EXPECT_TRUE(player->storeActive) << "any volume counts";
        EXPECT_EQ(calls, c.onEnter);
        calls.clear();
        Leave();
        EXPECT_FALSE(player->storeActive);
        EXPECT_EQ(calls, c.onExit);
        world->Destroy(volume);
        Step();
    }
}

TEST_F(PlayerTriggers, VolumesWithoutOwnersOrStandsDoNothing) {
    for (const char* tag : {"money", "portStoreFish", "Dock", "chest", "octopus", "fishStore"}) {
        eng::GameObject& parent = world->CreateObject("Parent");
        eng::GameObject& volume = MakeVolume("Volume", tag, eng::Vec3(6, 0, 6), &parent.transform());
        carried().fishCount = 4;
        Enter(volume);
        EXPECT_TRUE(player->storeActive) << tag;
        StepFor(0.5f);
        EXPECT_EQ(carried().fishCount, 4) << tag;
        Leave();
        world->Destroy(parent);
        Step();
    }
}

TEST_F(PlayerTriggers, TheAvatarsOwnNetAndItsCatchAreNoPlace) {
    TestBoat& b = MakeBoat(2, player->transform().position());
    Board(b);
    Step();
    // The loose net with a fish in it, right inside the avatar's body.
    hook->fish_catched = true;  // holding a catch, so it does not go back to rest
    const eng::Vec3 body = player->transform().position() + eng::Vec3(0, 1, 0);
    hook->transform().SetPosition(body);
    FishScript& fish = MakeFish("Fish", body);
    fish.transform().SetParent(&hook->transform());
    fish.GetComponent<eng::CapsuleCollider>()->SetEnabled(true);
    Step(2);
    const eng::Collider& net = *hook->GetComponent<eng::Collider>();
    const eng::Collider& capsule = *player->GetComponent<eng::CapsuleCollider>();
    ASSERT_TRUE(eng::Overlaps(net.WorldShape(), capsule.WorldShape()));
    EXPECT_FALSE(player->storeActive);
    // Anything else there is a place.
    MakeVolume("Volume", "tree", player->transform().position());
    Step();
    EXPECT_TRUE(player->storeActive);
}

}  // namespace
}  // namespace avatar_test
