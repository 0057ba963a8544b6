// The fish market's money pile: the grid, five coins per fish, the ready prompt half a
// second after the last coin, collecting, and a pile that is already full.
#include "economy/fish_store.h"
#include "economy/money.h"
#include "tests/economy_test_world.h"
#include "tests/support/test_tutorial.h"
#include "ui/disappear_after.h"

namespace economy_test {
namespace {

// Runs a fish market through its money cycle: coins land and lay items on a grid, the prompt
// appears once landing has stopped for half a second, and CloseMoney banks the pile and fades it
// out. Coins calls OrderMoney directly, which stands for a coin that has landed, while BuyObject
// and SendObjectType send tokens that need frames to fly. The pile shows at most kSlots items and
// counts the rest as overflow. Collecting works only once the prompt is ready, so tests step past
// the half second first.
class FishMarket : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        manager = &hub->gameObject().AddComponent<GameManager>();
        // The game manager starts the game at 0.5 s, and the hub then fills its level bar.
        hub->levelProgressBar = &world->CreateObject("LevelBar").AddComponent<eng::Image>();
        hub->levelProgressText = &world->CreateObject("LevelText").AddComponent<eng::Text>();
        eng::GameObject& counter = world->CreateObject("MoneyManager");
        money = &counter.AddComponent<MoneyManager>();
        MakePools(15, 200);
        Storage& storage = MakeStorage("Market", eng::Vec3(-8, 0, -9));
        eng::GameObject& corner = world->CreateObject("MoneyPoint", &storage.transform());
        corner.transform().SetLocalPosition(eng::Vec3(2, 0, 2));
        prompt = &world->CreateObject("Prompt", &storage.transform());
        prompt->SetActive(false);
        market = &storage.gameObject().AddComponent<FishStore>();
        market->myStorage = &storage;
        market->moneyPoint = &corner.transform();
        market->moneyCanvas = prompt;
        for (int i = 0; i < FishStore::kSlots; ++i) {
            eng::GameObject& item = world->CreateObject("Money" + std::to_string(i), &storage.transform());
            item.SetActive(false);
            // Off, so that showing an item does not start its own disappearance; the pile has to
            // stay until it is collected.
            item.AddComponent<DisappearAfter>().runOnEnable = false;
            // The order matters: item i is the one laid at grid position i.
            market->moneyPool.push_back(&item.AddComponent<Money>());
        }
        // Runs one frame after the wiring is complete, so the components have started before a
        // test touches them.
        world->Step(kDt);
    }
    int ShownItems() const {
        int n = 0;
        for (Money* item : market->moneyPool) n += item->gameObject().activeSelf();
        return n;
    }
    // Lays the coins without any flight and within a single frame, so the half second wait starts
    // right after the call.
    void Coins(int n) {
        for (int i = 0; i < n; ++i) market->OrderMoney();
    }
    // Adding a half rounds to the nearest frame; plain truncation could lose one when the division
    // lands just under a whole number.
    void StepFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world->Step(kDt);
    }

    GameManager* manager = nullptr;
    MoneyManager* money = nullptr;
    FishStore* market = nullptr;
    eng::GameObject* prompt = nullptr;
};

TEST_F(FishMarket, TheGridFillsTheBottomLayerFiveAcrossAndTwoDeep) {
    const eng::Vec3 corner = market->moneyPoint->position();
    ASSERT_EQ(market->moneyPosList().size(), 200u);
    // Slots fill along x first, then z, then up, ten to a layer, with steps of 0.62, 1.4 and 0.27.
    // Slot 199 is 19 * 10 + 9: layer 19, second row, fifth across, which gives the offset 2.48,
    // 5.13, 1.4.
    struct Case {
        int slot;
        eng::Vec3 offset;
    } cases[] = {{0, {0, 0, 0}},       {4, {2.48f, 0, 0}},     {5, {0, 0, 1.4f}},
                 {9, {2.48f, 0, 1.4f}}, {10, {0, 0.27f, 0}},   {199, {2.48f, 0.27f * 19, 1.4f}}};
    for (const Case& c : cases) {
        const eng::Vec3 p = market->moneyPosList()[static_cast<std::size_t>(c.slot)];
        EXPECT_NEAR(p.x, corner.x + c.offset.x, 1e-4f) << c.slot;
        EXPECT_NEAR(p.y, corner.y + c.offset.y, 1e-4f) << c.slot;
        EXPECT_NEAR(p.z, corner.z + c.offset.z, 1e-4f) << c.slot;
    }
    // The fixture never sets this field for the market, so the market has to register itself with
    // the hub.
    EXPECT_EQ(hub->FishStore, market);
}

TEST_F(FishMarket, EachFishIsPaidWithFiveCoinsAimedAtTheNextFreeSlot) {
    // Fills slots 0 to 6, which makes slot 7 the next free one. All ten coins of the two fish aim
    // there, not at a slot each.
    Coins(7);
    market->BuyObject(2);
    StepFor(0.55f);  // all ten have taken off
    int aimed = 0;
    for (eng::GameObject* coin : pools->CoinList) {
        const CurveMovement& token = *coin->GetComponent<CurveMovement>();
        if (!token.isActive) continue;
        ++aimed;
        const eng::Vec3 slot7 = market->moneyPosList()[7];
        EXPECT_NEAR(glm::length(token.end - slot7), 0, 1e-4f);
        EXPECT_EQ(token.targetStorage, market->myStorage);
    }
    // Pooled tokens not in flight are skipped above, so this count makes sure the loop really
    // checked ten.
    EXPECT_EQ(aimed, 10);
}

TEST_F(FishMarket, EachCoinLaysOneItemAndThePromptShowsHalfASecondAfterTheLast) {
    Coins(15);
    EXPECT_EQ(market->money_index(), 15);
    EXPECT_EQ(ShownItems(), 15);
    for (int n = 0; n < 15; ++n) {
        const eng::Transform& t = market->moneyPool[static_cast<std::size_t>(n)]->transform();
        EXPECT_NEAR(glm::length(t.position() - market->moneyPosList()[static_cast<std::size_t>(n)]), 0, 1e-4f);
    }
    EXPECT_TRUE(market->orderActive());
    // Stops just short of the half second; the next 0.1 s takes the total to 0.55 s and past it.
    StepFor(0.45f);
    EXPECT_FALSE(prompt->activeSelf());
    StepFor(0.1f);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_FALSE(market->orderActive());
}

TEST_F(FishMarket, CollectingTooEarlyDoesNothingAndOnceReadyCreditsThePile) {
    Coins(15);
    StepFor(0.3f);
    market->CloseMoney();
    EXPECT_EQ(market->money_index(), 15) << "refused while coins are landing";
    EXPECT_EQ(manager->data.gameMoney, 0);
    StepFor(0.3f);
    ASSERT_TRUE(prompt->activeSelf());
    market->CloseMoney();
    world->Step(kDt);
    EXPECT_EQ(manager->data.gameMoney, 15);
    EXPECT_EQ(market->money_index(), 0);
    EXPECT_FALSE(prompt->activeSelf());
    // The pile shrinks away from the top down, one item every 0.01 s, each over 0.25 s.
    StepFor(0.1f);
    EXPECT_LT(market->moneyPool[14]->transform().localScale().x, market->moneyPool[5]->transform().localScale().x);
    // Item 14 starts shrinking at once and is gone after 0.25 s; item 0 starts 0.14 s in and ends
    // at 0.39 s. Just over 0.3 s after collecting, the top is gone and the bottom still shows, and
    // 0.1 s later nothing is left.
    StepFor(0.2f);
    EXPECT_FALSE(market->moneyPool[14]->gameObject().activeSelf());
    EXPECT_TRUE(market->moneyPool[0]->gameObject().activeSelf());
    StepFor(0.1f);
    EXPECT_EQ(ShownItems(), 0);
    // A coin landing later shows its item whole again.
    Coins(1);
    EXPECT_TRUE(market->moneyPool[0]->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(market->moneyPool[0]->transform().localScale().x, 1);
    // An empty pile gives nothing.
    market->CloseMoney();
    world->Step(kDt);
    EXPECT_EQ(manager->data.gameMoney, 15);
}

TEST_F(FishMarket, ALandingCoinPutsAReadyPileBackToLanding) {
    Coins(5);
    StepFor(0.6f);
    ASSERT_TRUE(prompt->activeSelf());
    Coins(1);
    // A new coin restarts the landing phase even on a ready pile, so the collection below is
    // refused and all six coins stay.
    EXPECT_TRUE(market->orderActive());
    market->CloseMoney();
    EXPECT_EQ(market->money_index(), 6);
}

// Past 200 items the pile shows no more, but every coin is still paid when it is collected.
TEST_F(FishMarket, ASaleBeyondAFullPileLosesNothing) {
    Coins(FishStore::kSlots + 35);
    // Of the 235 coins, 200 fill the pile and 35 are only counted.
    EXPECT_EQ(market->money_index(), FishStore::kSlots);
    EXPECT_EQ(market->overflow(), 35);
    EXPECT_EQ(ShownItems(), FishStore::kSlots);
    market->BuyObject(1);  // a fish paid on a full pile aims at the top slot
    StepFor(0.6f);
    for (eng::GameObject* coin : pools->CoinList) {
        const CurveMovement& token = *coin->GetComponent<CurveMovement>();
        if (!token.isActive) continue;
        EXPECT_NEAR(glm::length(token.end - market->moneyPosList()[199]), 0, 1e-4f);
    }
    // Gives the five coins time to land and the half second after the last one time to pass, or
    // the collection would be refused.
    StepFor(1);
    market->CloseMoney();
    world->Step(kDt);
    EXPECT_EQ(manager->data.gameMoney, FishStore::kSlots + 35 + 5) << "the pile, the overflow and the last fish's coins";
    EXPECT_EQ(market->overflow(), 0);
}

// A sale from the avatar's storage through the flying tokens: every fish is paid with five
// coins, every coin lays one item, and collecting banks five a fish.
TEST_F(FishMarket, ASaleThroughTheTokensBanksFiveAFish) {
    // Five coins a fish: 40 fish fill the pile exactly, and 45 bring 225 coins, 200 shown and 25
    // over.
    struct Case {
        int fish, items, overflow;
    } cases[] = {{3, 15, 0}, {20, 100, 0}, {40, 200, 0}, {45, 200, 25}};
    Storage& avatar = MakeStorage("Avatar", eng::Vec3(0, 0, -4));
    int banked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fish) + " fish");
        avatar.fishCount = c.fish;
        const eng::Vec3 landing = market->myStorage->storagePoint->position();
        avatar.SendObjectType(landing, c.fish, objType::fish, market->myStorage);
        // The length of a sale varies with the number of fish, so the test waits for the prompt
        // instead of a fixed time, and gives up after 1200 frames.
        ASSERT_TRUE([&] {
            for (int i = 0; i < 1200; ++i) {
                world->Step(kDt);
                if (prompt->activeSelf()) return true;
            }
            return false;
        }()) << "the prompt never showed";
        EXPECT_EQ(avatar.fishCount, 0);
        EXPECT_EQ(market->money_index(), c.items);
        EXPECT_EQ(market->overflow(), c.overflow);
        EXPECT_EQ(ShownItems(), c.items);
        market->CloseMoney();
        // The money is not reset between cases, so the expected total grows: 15, 115, 315, 540.
        banked += 5 * c.fish;
        StepFor(3);  // the counter rolls up and the pile fades
        EXPECT_EQ(manager->data.gameMoney, banked);
        EXPECT_EQ(ShownItems(), 0);
    }
}

TEST_F(FishMarket, CollectingMovesTheTutorialFromSellingToUpgradingOnly) {
    test::TestTutorial::Register();
    auto& tutorial = world->CreateObject("Tutorial").AddComponent<test::TestTutorial>();
    struct Case {
        TutorialStage stage;
        bool advances;
    } cases[] = {{TutorialStage::goPort, false}, {TutorialStage::sellFish, true}, {TutorialStage::upgrade, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        tutorial.index = static_cast<int>(c.stage);
        tutorial.calls.clear();
        Coins(5);
        StepFor(0.6f);
        market->CloseMoney();
        // The pile is collected at all three stages; only the tutorial call depends on the stage.
        EXPECT_EQ(market->money_index(), 0);
        EXPECT_EQ(tutorial.calls.size(), c.advances ? 1u : 0u);
        if (c.advances) {
            EXPECT_EQ(tutorial.calls[0], "TutorialSet upgrade");
        }
    }
    // Refused collections move nothing.
    tutorial.index = static_cast<int>(TutorialStage::sellFish);
    tutorial.calls.clear();
    market->CloseMoney();
    Coins(1);
    market->CloseMoney();
    EXPECT_TRUE(tutorial.calls.empty());
}

}  // namespace
}  // namespace economy_test
