// Leaving the boat while a cast is out: whatever the hook or net held, or the cast flew at,
// swims again in its school; nothing is counted, piled, frozen or taken twice.
#include "fishing/fish_part.h"
#include "fishing/fish_type.h"
#include "tests/boat_test_world.h"

namespace avatar_test {
namespace {

class LeaveMidCast : public BoatWorld {
protected:
    void SetUp() override {
        BoatWorld::SetUp();
        ASSERT_TRUE(MakeBoatAndAvatar());
        for (int level = 0; level < 3; ++level) ModelBoat(level).control_layer = 1 << 8;  // the fish's layer
        eng::Template* t = eng::Resources::LoadTemplate("Fish/School");
        ASSERT_NE(t, nullptr);
        eng::GameObject* root = world->Instantiate(*t, eng::Vec3(0, 0, 6), eng::kIdentity);
        ASSERT_NE(root, nullptr) << ContentErrors();
        school = root->GetComponent<FishPart>();
        Step();
    }
    void Board(int level) {
        manager->data.boatLevel = level;
        mainBoat->GetData();
        mainBoat->SelectedBoat();
    }
    // Every fish of the school swims freely in its slot, none counted anywhere.
    void ExpectSchoolWhole() {
        EXPECT_EQ(school->aliveFishVal, 5);
        for (FishType* slot : school->fishList) {
            FishScript* fish = slot->fish;
            SCOPED_TRACE(slot->gameObject().name);
            EXPECT_TRUE(fish->gameObject().activeInHierarchy());
            EXPECT_FALSE(fish->is_Catched) << "no fish is left frozen";
            EXPECT_TRUE(fish->myCollider()->enabled());
            EXPECT_EQ(fish->transform().parent(), &slot->transform());
        }
        EXPECT_EQ(player->myStorage->fishCount, 0);
        EXPECT_EQ(mainBoat->currentBoat->myStorage->fishCount, 0);
        EXPECT_TRUE(mainBoat->currentBoat->fishList.empty());
        EXPECT_TRUE(player->myStorage->fishList.empty());
    }

    FishPart* school = nullptr;
};

TEST_F(LeaveMidCast, AtEveryMomentOfTheCycleNothingIsLostOrKept) {
    struct Case {
        const char* name;
        int level;  // 0 a hook, 2 a net
        std::function<bool()> reached;
    } cases[] = {
        {"hook flying out", 0, [&] { return hook->push; }},
        {"hook waiting for a bite", 0, [&] { return fisher->catch_idle; }},
        {"hook holding a fish", 0, [&] { return hook->fish_catched && !hook->pull; }},
        {"hook pulling a fish in", 0, [&] { return hook->pull && hook->myFish; }},
        {"net flying out", 2, [&] { return hook->push; }},
        {"net pulling fish in", 2, [&] { return hook->pull && !hook->catchedFishList.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board(c.level);
        ASSERT_TRUE(StepUntil(c.reached, 10));
        mainBoat->ExitBoat();
        ExpectSchoolWhole();
        EXPECT_FALSE(hook->push);
        EXPECT_FALSE(hook->pull);
        EXPECT_FALSE(hook->fish_catched);
        EXPECT_FALSE(anim->GetBool("netActive")) << "the net is folded";
        // Walking on, the put-away hook takes nothing and nothing arrives later.
        StepFor(4);
        ExpectSchoolWhole();
        EXPECT_FALSE(anim->GetBool("launch"));
        EXPECT_TRUE(anim->IsInState(2, "Ready"));
    }
}

TEST_F(LeaveMidCast, TheNextTripCatchesEachFishOnceAndTheSchoolRespawns) {
    Board(0);
    ASSERT_TRUE(StepUntil([&] { return hook->pull && hook->myFish; }, 10));
    FishScript* pulled = hook->myFish;
    mainBoat->ExitBoat();
    Step();
    Board(0);
    // Fill the load of five: every fish of the school, each landed once.
    ASSERT_TRUE(StepUntil([&] { return player->myStorage->fishCount == 5 && !hook->pull && !hook->fish_catched; }, 60));
    Boat& boat = *mainBoat->currentBoat;
    EXPECT_EQ(boat.myStorage->fishCount, 5);
    ASSERT_EQ(boat.fishList.size(), 5u);
    EXPECT_NE(std::find(boat.fishList.begin(), boat.fishList.end(), pulled), boat.fishList.end());
    for (std::size_t i = 0; i < boat.fishList.size(); ++i)
        for (std::size_t k = i + 1; k < boat.fishList.size(); ++k) EXPECT_NE(boat.fishList[i], boat.fishList[k]);
    mainBoat->ExitBoat();
    EXPECT_EQ(player->myStorage->fishList.size(), 5u);
    EXPECT_EQ(school->aliveFishVal, 0);
    EXPECT_TRUE(school->respawn());
    StepFor(FishPart::kRespawnDelay + 0.1f);
    EXPECT_EQ(school->aliveFishVal, 5);
}

}  // namespace
}  // namespace avatar_test
