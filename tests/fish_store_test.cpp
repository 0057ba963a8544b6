// The fish market's money pile: the grid, five coins per fish, the ready prompt half a
// second after the last coin, collecting, and a pile that is already full.
#include "economy/fish_store.h"
#include "economy/money.h"
#include "tests/economy_test_world.h"
#include "ui/disappear_after.h"

namespace economy_test {
namespace {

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
            item.AddComponent<DisappearAfter>().runOnEnable = false;
            market->moneyPool.push_back(&item.AddComponent<Money>());
        }
        world->Step(kDt);
    }
    int ShownItems() const {
        int n = 0;
        for (Money* item : market->moneyPool) n += item->gameObject().activeSelf();
        return n;
    }
    void Coins(int n) {
        for (int i = 0; i < n; ++i) market->OrderMoney();
    }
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
    EXPECT_EQ(hub->FishStore, market);
}

TEST_F(FishMarket, EachFishIsPaidWithFiveCoinsAimedAtTheNextFreeSlot) {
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
    EXPECT_TRUE(market->orderActive());
    market->CloseMoney();
    EXPECT_EQ(market->money_index(), 6);
}

// Past 200 items the pile shows no more, but every coin is still paid when it is collected.
TEST_F(FishMarket, ASaleBeyondAFullPileLosesNothing) {
    Coins(FishStore::kSlots + 35);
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
    StepFor(1);
    market->CloseMoney();
    world->Step(kDt);
    EXPECT_EQ(manager->data.gameMoney, FishStore::kSlots + 35);
    EXPECT_EQ(market->overflow(), 0);
}

}  // namespace
}  // namespace economy_test
