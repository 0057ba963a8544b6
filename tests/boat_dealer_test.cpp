// The boat dealer from the island's template: his walk to the stall, the saved boat level,
// payments by landing coins, and the purchase shown in the camera's boat fly-over.
#include "economy/money_manager.h"
#include "economy/upgrade_man.h"
#include "player/camera_script.h"
#include "tests/boat_test_world.h"
#include "tests/support/camera_rig.h"

namespace avatar_test {
namespace {

// Drives the dealer, his stall and the player's boat in a world built in code and advanced frame
// by frame. Build sets the saved level and money and leaves him walking, so a test calls it first,
// and then Arrive before it expects him to sell. Enter and Leave move the avatar into and out of
// his trigger, where the coins are paid. Landing coins lower the price, the last one raises his
// level, and the boat's own level follows during the fly-over. Carried and Banked read the two
// money counts that payments change.
class BoatDealer : public BoatWorld {
protected:
    // A fresh island piece: hub, floor, pools, money counter, camera rig, the dealer from
    // his template (his stall 4 left and 6 toward the camera of where he stands), the
    // player's boat and the avatar, with the saved boat level and money; stepped until the
    // game has started.
    void Build(int savedBoatLevel, int money = 0) {
        BuildHub();
        BuildFloor(60);
        MakePools(30);
        world->CreateObject("Money").AddComponent<MoneyManager>();
        rig = &test::MakeCameraRig(*world);
        eng::Template* t = eng::Resources::LoadTemplate("Island/BoatDealer");
        ASSERT_NE(t, nullptr);
        eng::GameObject* root = world->Instantiate(*t, eng::Vec3(14, 0, 5), eng::kIdentity);
        ASSERT_NE(root, nullptr) << ContentErrors();
        hub->upgradeManPosition = root->transform().Find("WalkTarget");
        dealer = root->transform().Find("Dealer")->gameObject().GetComponent<UpgradeMan>();
        ASSERT_NE(dealer, nullptr);
        // The saved values go in before MakeBoatAndAvatar, which steps the world until the manager
        // has loaded its progress, so the game starts with them.
        StandardAssets::SA::SaveData->boatLevel = savedBoatLevel;
        StandardAssets::SA::SaveData->coins = money;
        ASSERT_TRUE(MakeBoatAndAvatar());
    }
    // False when he is still walking after 10 seconds.
    bool Arrive() {
        return StepUntil([&] { return !dealer->isMove(); }, 10);
    }
    // Cuts the curve's value down to whole coins, the form in which the dealer's price is
    // compared.
    int Price(int level) const { return static_cast<int>(dealer->priceCurve.Evaluate(static_cast<float>(level))); }
    // The box's centre is local to the dealer, so it is turned by his rotation before his position
    // is added. Scale is not taken into account.
    eng::Vec3 TriggerCentre() {
        const eng::BoxCollider& box = *dealer->myCollider();
        return dealer->transform().position() + dealer->transform().rotation() * box.center;
    }
    // Puts the avatar one unit below the trigger's centre; the step lets the world notice the
    // move.
    void Enter() {
        player->transform().SetPosition(TriggerCentre() - eng::Vec3(0, 1, 0));
        Step(1, kDt);
    }
    void Leave() {
        player->transform().SetPosition(eng::Vec3(-8, 0, -8));
        Step(1, kDt);
    }
    int Banked() const { return manager->data.gameMoney; }
    int Carried() const { return player->myStorage->moneyCount; }

    CameraScript* rig = nullptr;
    UpgradeMan* dealer = nullptr;
};

TEST_F(BoatDealer, WalksToHisStallAndOpensOnceWithinOneUnitFacingFront) {
    Build(0);
    eng::Animator& anim = *dealer->myAnim;
    eng::Transform& model = dealer->upgrademan->transform();
    const eng::Vec3 target = dealer->targetPos()->position();
    eng::GameObject& wares = *dealer->storeList.front();
    float lastDistance = glm::distance(dealer->transform().position(), target);
    ASSERT_GT(lastDistance, 1);
    int walkingFrames = 0;
    bool legsSwung = false;
    const eng::Quat firstLeg = model.Find("Rig/LegL")->localRotation();
    while (dealer->isMove()) {
        EXPECT_FALSE(dealer->myCollider()->enabled()) << "closed while walking";
        EXPECT_FALSE(wares.activeSelf());
        EXPECT_TRUE(anim.GetBool("isWalk"));
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // a value under 0.995 means the leg has swung more than about 11 degrees.
        legsSwung = legsSwung || glm::dot(firstLeg, model.Find("Rig/LegL")->localRotation()) < 0.995f;
        // Measured before the step, so after the loop it holds the distance at the start of the
        // last walking frame. That one must be at least 1 and the one after the step below 1,
        // which pins his stop to the exact frame.
        lastDistance = glm::distance(dealer->transform().position(), target);
        Step(1, kDt);
        ASSERT_LT(++walkingFrames, 600) << "never arrived";
    }
    EXPECT_GE(lastDistance, 1) << "he stopped a frame late";
    EXPECT_LT(glm::distance(dealer->transform().position(), target), 1);
    EXPECT_GT(glm::distance(dealer->transform().position(), target), 0.5f) << "within a unit, not on the spot";
    EXPECT_TRUE(legsSwung) << "the walk is animated";
    EXPECT_FALSE(anim.GetBool("isWalk"));
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_LT(1 - std::abs(glm::dot(model.localRotation(), eng::kIdentity)), 1e-6f) << "faces front";
    EXPECT_TRUE(dealer->myCollider()->enabled());
    EXPECT_TRUE(wares.activeSelf());
    EXPECT_EQ(dealer->price, Price(0));
    EXPECT_EQ(dealer->priceText->text, std::to_string(Price(0)));
    const eng::Vec3 standing = dealer->transform().position();
    StepFor(1);
    EXPECT_EQ(dealer->transform().position(), standing) << "he stays put";
    EXPECT_EQ(anim.GetCurrentStateName(0), "Idle");
}

TEST_F(BoatDealer, TheSavedBoatLevelDecidesWhatHeSells) {
    // Saved levels outside 0 to 2 are pulled back into that range with a warning: 5 becomes 2 and
    // -3 becomes 0. A saved 2 is sold out without a warning, and the picture then stays on the
    // last boat.
    struct Case {
        int saved;
        int level;
        bool soldOut, warns;
        const char* picture;
    } cases[] = {
        {0, 0, false, false, "boat_cutter"},  {1, 1, false, false, "boat_trawler"},
        {2, 2, true, false, "boat_trawler"},  {5, 2, true, true, "boat_trawler"},
        {-3, 0, false, true, "boat_cutter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("saved boat level " + std::to_string(c.saved));
        // Warnings() counts the whole log, so it is emptied first to count only what this saved
        // level causes.
        eng::Log::Clear();
        Build(c.saved);
        ASSERT_TRUE(Arrive());
        EXPECT_EQ(dealer->level, c.level);
        EXPECT_EQ(dealer->isMax(), c.soldOut);
        EXPECT_EQ(Warnings() > 0, c.warns);
        EXPECT_EQ(dealer->max->activeSelf(), c.soldOut);
        EXPECT_EQ(dealer->priceText->gameObject().activeSelf(), !c.soldOut);
        EXPECT_EQ(dealer->moneyIcon->activeSelf(), !c.soldOut);
        EXPECT_EQ(dealer->myCollider()->enabled(), !c.soldOut) << "a sold-out stall takes no money";
        EXPECT_EQ(dealer->boatImage->sprite, c.picture);
        if (!c.soldOut) {
            EXPECT_EQ(dealer->price, Price(c.level));
            EXPECT_EQ(dealer->priceText->text, std::to_string(Price(c.level)));
        }
    }
}

TEST_F(BoatDealer, APartPaymentLowersThePriceAndTheNextVisitPaysOnlyTheRest) {
    Build(0, 50);
    // Fixed prices of 120 and 300 keep the sums independent of the template: 50 paid leaves 70
    // owed, and later 500 less those 70 leaves 430.
    dealer->priceCurve = eng::Curve::Linear(0, 120, 1, 300);
    ASSERT_TRUE(Arrive());
    ASSERT_EQ(dealer->price, 120);
    Enter();
    StepFor(2.5f);
    EXPECT_EQ(dealer->price, 70);
    EXPECT_EQ(dealer->priceText->text, "70");
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(Banked(), 0);
    EXPECT_EQ(dealer->level, 0);
    // Stepping out makes the second Enter a new visit rather than a longer first one.
    Leave();

    // The avatar's coins and the bank are separate counts, so both are raised by the same 500.
    player->myStorage->moneyCount = 500;
    manager->BankMoney(500);
    Enter();
    StepFor(2.5f);
    EXPECT_EQ(Carried(), 430) << "only the 70 still owed";
    EXPECT_EQ(Banked(), 430);
    EXPECT_EQ(dealer->level, 1);
    EXPECT_EQ(dealer->price, 300);
    EXPECT_EQ(dealer->priceText->text, "300");
    EXPECT_EQ(dealer->boatImage->sprite, "boat_trawler");
}

// The paid boat arrives in the fly-over: once, 1.25 s after the last coin, while the stick
// that the player holds moves neither the avatar nor the boat.
TEST_F(BoatDealer, ThePurchaseUpgradesTheBoatOnceInTheFlyOverWhileTheStickIsIgnored) {
    Build(0, 400);
    ASSERT_TRUE(Arrive());
    const float barBefore = manager->data.gameProgressValue;
    Enter();
    ASSERT_TRUE(StepUntil([&] { return dealer->level == 1; }, 3));
    const double paidAt = eng::Time::time();
    std::vector<double> upgrades;
    int seen = mainBoat->boatLevel;
    eng::Vec3 avatarAt(0), boatAt(0);
    bool held = false;
    while (eng::Time::time() - paidAt < 3) {
        Step(1, kDt);
        // Every change of level leaves an entry, so a single entry at the end means the boat was
        // upgraded once and not again.
        if (mainBoat->boatLevel != seen) upgrades.push_back(eng::Time::time() - paidAt);
        seen = mainBoat->boatLevel;
        // Frames outside the pause are skipped, since only a paused game has to ignore the stick.
        if (!manager->gamePaused) continue;
        if (!held) {
            // Pushed from the first paused frame on (the lead-in before it is still play).
            Hold({0, 1});
            held = true;
            avatarAt = player->transform().position();
            boatAt = mainBoat->transform().position();
        }
        EXPECT_LT(glm::distance(player->transform().position(), avatarAt), 1e-3f);
        EXPECT_LT(glm::distance(mainBoat->transform().position(), boatAt), 1e-3f);
    }
    ASSERT_TRUE(held) << "the fly-over never paused";
    ASSERT_EQ(upgrades.size(), 1u);
    // A frame of slack is allowed because the change is noticed only after the step in which it
    // happens.
    EXPECT_NEAR(upgrades[0], 1.25, kDt + 1e-6);
    EXPECT_EQ(mainBoat->boatLevel, 1);
    EXPECT_EQ(manager->data.boatLevel, 1) << "the boat saves its level";
    EXPECT_FALSE(manager->gamePaused);
    EXPECT_NEAR(manager->data.gameProgressValue, barBefore + 0.5f, 1e-4f) << "half the island bar";
    // The stick is still held from the pause, so half a second of play is enough to carry the
    // avatar away from where it stood.
    StepFor(0.5f);
    EXPECT_GT(glm::distance(player->transform().position(), avatarAt), 0.5f) << "the stick works again";
}

// Coins already in flight when a purchase completes: what is paid beyond the price counts
// toward the next boat, and once sold out it goes back to the avatar instead of vanishing.
TEST_F(BoatDealer, MoneyBeyondThePriceIsNeverLost) {
    // In the first case 15 lands on 10 owed: 10 buys the boat, the other 5 brings the next price
    // from 300 to 295, and all 15 leaves the bank. In the second no boat is left to buy, so only
    // 10 leaves the bank and 5 returns to the avatar. In the third the whole 7 returns. A
    // price_after of -1 means the price is not checked.
    struct Case {
        const char* what;
        int level, owed, landing;
        int level_after, price_after;
        int carried_change, banked_change;
    } cases[] = {
        {"overpaid: the rest toward the next boat", 0, 10, 15, 1, 300 - 5, 0, -15},
        {"the last boat overpaid: the rest back", 1, 10, 15, 2, -1, 5, -10},
        {"sold out: the coin back, nothing banked lost", 2, 0, 7, 2, -1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.level, 100);
        dealer->priceCurve = eng::Curve::Linear(0, 120, 1, 300);
        ASSERT_TRUE(Arrive());
        // Replaces the curve's price with the amount the case wants owed; a sold-out dealer has no
        // price to set.
        if (!dealer->isMax()) dealer->price = c.owed;
        const int carried = Carried(), banked = Banked();
        // The landing is called directly, with no coin taken from the avatar beforehand, so a
        // change in what it carries is purely money handed back.
        dealer->CoinLanded(c.landing);
        EXPECT_EQ(dealer->level, c.level_after);
        if (c.price_after >= 0) {
            EXPECT_EQ(dealer->price, c.price_after);
        }
        EXPECT_EQ(Carried() - carried, c.carried_change);
        EXPECT_EQ(Banked() - banked, c.banked_change);
    }
}

}  // namespace
}  // namespace avatar_test
