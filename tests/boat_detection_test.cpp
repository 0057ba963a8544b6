// The boat's fish detection aboard the player's boat: when casts are asked for, withdrawn,
// and which fish the first fisherman is given.
#include <set>

#include "tests/boat_test_world.h"

namespace avatar_test {
namespace {

// Puts the avatar aboard the first model of the player's boat and checks how fish nearby turn into
// a cast. The boat gathers the fish of its layer within reach in currentFishList and hands one to
// its fisherman as targetFish, while the animator's "launch" flag shows whether a cast is asked
// for. SetUp has already boarded the avatar, so a test adds its fish and then steps the world to
// let the boat search again.
class BoatDetection : public BoatWorld {
protected:
    void SetUp() override {
        BoatWorld::SetUp();
        ASSERT_TRUE(MakeBoatAndAvatar());
        boat = &ModelBoat(0);
        // Boards the avatar at once, without a walk to the boat; the step after it runs a first
        // frame aboard before the test begins.
        mainBoat->SelectedBoat();
        Step();
    }
    bool Launching() { return anim->GetBool("launch"); }

    Boat* boat = nullptr;
};

TEST_F(BoatDetection, BoardingPutsTheAvatarToWorkOnTheShownModel) {
    EXPECT_EQ(mainBoat->currentBoat, boat);
    EXPECT_TRUE(boat->isActive);
    ASSERT_EQ(boat->FisherList.size(), 1u);
    EXPECT_EQ(boat->FisherList[0], fisher);
    EXPECT_EQ(fisher->myBoat, boat);
    EXPECT_EQ(player->transform().parent(), &mainBoat->transform());
    ExpectNear(player->transform().position(), boat->FisherPointList[0]->position(), 1e-4f);
    EXPECT_EQ(player->movement_type, Player::MovementType::boat);
    EXPECT_FALSE(player->myAgent->enabled());
    EXPECT_EQ(player->mainBoat, mainBoat);
    EXPECT_EQ(hub->mainBoat, mainBoat);
}

TEST_F(BoatDetection, NoFishInRangeAsksForNoCast) {
    MakeLayeredFish("Far", boat->FisherPointList[0]->position() + eng::Vec3(0, 0, 20));
    Step(3);
    EXPECT_FALSE(Launching());
    EXPECT_TRUE(boat->currentFishList.empty());
    EXPECT_EQ(fisher->targetFish, nullptr);
}

TEST_F(BoatDetection, AnActiveBoatWithoutFishermenDoesNothing) {
    FishScript& fish = MakeLayeredFish("Near", fisher->transform().position() + eng::Vec3(0, 0, 3));
    Boat& other = ModelBoat(1);
    other.gameObject().SetActive(true);
    // Switched on by hand, so this boat is active with an empty FisherList. That the avatar's boat
    // finds the fish proves there was one to find.
    other.isActive = true;
    Step(2);
    EXPECT_TRUE(other.currentFishList.empty());
    EXPECT_EQ(boat->currentFishList.size(), 1u);
    EXPECT_EQ(fisher->targetFish, &fish);
}

// Each block withdraws the cast the fish in range had started, and resumes once lifted.
TEST_F(BoatDetection, MovingAFullLoadOrATriggerBlocksCasting) {
    FishScript& fish = MakeLayeredFish("Near", fisher->transform().position() + eng::Vec3(0, 0, 3));
    struct Case {
        const char* name;
        std::function<void()> block, lift;
    } cases[] = {
        {"the joystick held aboard", [&] { Hold({0.05f, 0}); }, [&] { Hold({0, 0}); }},
        {"the avatar's storage full",
         [&] { player->myStorage->fishCount = player->myStorage->storageCapacity; },
         [&] { player->myStorage->fishCount = 0; }},
        {"the avatar inside a trigger volume", [&] { player->storeActive = true; }, [&] { player->storeActive = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass has to begin with a cast under way on the one fish, so a block that was not
        // fully lifted fails here before the next is tried.
        Step();
        ASSERT_TRUE(Launching());
        ASSERT_EQ(fisher->targetFish, &fish);
        c.block();
        Step(2);  // the avatar reports the joystick in its own update, which may come after the boat's
        EXPECT_FALSE(Launching());
        // The old target is cleared by hand, as it would otherwise look the same as a fish newly
        // handed out.
        fisher->targetFish = nullptr;
        Step();
        EXPECT_EQ(fisher->targetFish, nullptr) << "no fish is handed out while blocked";
        c.lift();
        Step(2);
        EXPECT_TRUE(Launching());
    }
}

TEST_F(BoatDetection, DrawsAFreshFishInRangeEveryFrame) {
    const eng::Vec3 at = fisher->transform().position();
    // A and B lie about 3.6 units away, 2 to the side and 3 ahead, and are the two to be found.
    // The third is too far at 12, and the last is nearer than all of them but is not given the
    // boat's layer.
    FishScript& a = MakeLayeredFish("A", at + eng::Vec3(2, 0, 3));
    FishScript& b = MakeLayeredFish("B", at + eng::Vec3(-2, 0, 3));
    MakeLayeredFish("OutOfRange", at + eng::Vec3(0, 0, 12));
    FishScript& otherLayer = MakeFish("OtherLayer", at + eng::Vec3(0, 0, 2));
    std::set<FishScript*> chosen;
    int changes = 0;
    FishScript* last = nullptr;
    for (int i = 0; i < 20; ++i) {
        Step();
        ASSERT_EQ(boat->currentFishList.size(), 2u);
        chosen.insert(fisher->targetFish);
        // The first draw has no earlier fish to differ from and is not counted. A later change
        // shows that the boat does not hold on to its first choice.
        changes += last && fisher->targetFish != last;
        last = fisher->targetFish;
    }
    EXPECT_EQ(chosen, (std::set<FishScript*>{&a, &b}));
    EXPECT_GT(changes, 0) << "the choice is made again each frame";
    EXPECT_EQ(chosen.count(&otherLayer), 0u);
}

TEST_F(BoatDetection, PiledFishAreNotFoundAgain) {
    FishScript& fish = MakeLayeredFish("Piled", fisher->transform().position() + eng::Vec3(0, 0, 3));
    // Placed on the pile without being caught. PlaceFish leaves its collider disabled, so the
    // search in the next step passes it over.
    boat->fishList.push_back(&fish);
    boat->PlaceFish();
    Step();
    EXPECT_TRUE(boat->currentFishList.empty());
    EXPECT_FALSE(fish.myCollider()->enabled());
}

TEST_F(BoatDetection, ThePileStacksUpwardInCatchOrder) {
    for (int i = 0; i < 3; ++i) {
        FishScript& fish = MakeLayeredFish("F" + std::to_string(i), eng::Vec3(30, 0, 30));
        // Parented to the pile point first, because the stack is checked in local positions: 0,
        // 0.75 and 1.5 above that point, in the order of fishList.
        fish.transform().SetParent(boat->myStorage->storagePoint);
        boat->fishList.push_back(&fish);
    }
    boat->PlaceFish();
    for (int i = 0; i < 3; ++i)
        ExpectNear(boat->fishList[static_cast<std::size_t>(i)]->transform().localPosition(), eng::Vec3(0, 0.75f * i, 0), 1e-5f);
}

}  // namespace
}  // namespace avatar_test
