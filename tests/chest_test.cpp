// The chest: the bar fills while the avatar stands by it, keeps the time spent between
// visits, and the chest opens once and pays 120 as vanishing items and screen coins.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "economy/chest.h"
#include "economy/money.h"
#include "platform/animation.h"
#include "player/player.h"
#include "tests/economy_test_world.h"
#include "ui/disappear_after.h"

namespace economy_test {
namespace {

class ChestTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        hub->levelProgressBar = &world->CreateObject("LevelBar").AddComponent<eng::Image>();
        hub->levelProgressBar->fillAmount = 0;
        hub->levelProgressText = &world->CreateObject("Level").AddComponent<eng::Text>();
        gm = &world->CreateObject("Game").AddComponent<GameManager>();
        eng::GameObject& avatar = world->CreateObject("Avatar");
        carried = &MakeStorage("Storage", eng::Vec3(0, 0, 0), &avatar.transform());
        avatar.AddComponent<Player>().myStorage = carried;
        world->CreateObject("MoneyManager").AddComponent<MoneyManager>();

        eng::GameObject& o = world->CreateObject("Chest");
        world->CreateObject("Lid", &o.transform());
        o.AddComponent<eng::Animator>().controller = "Animators/Chest";
        chest = &o.AddComponent<Chest>();
        chest->totalTime = 3;
        chest->moneypos = &o.transform();
        bar = &world->CreateObject("ProgressBar", &o.transform());
        chest->progressBar = bar;
        chest->fillBar = &world->CreateObject("Fill", &bar->transform()).AddComponent<eng::Image>();
        chest->fillBar->fillAmount = 0;
        for (int i = 0; i < 10; ++i) {
            // Set up hidden: a fade that ran on enabling would hide the item by itself.
            eng::GameObject& item = world->CreateObject("Item" + std::to_string(i), &o.transform());
            item.SetActive(false);
            item.AddComponent<DisappearAfter>().runOnEnable = false;
            chest->moneyList.push_back(&item.AddComponent<Money>());
            item.SetActive(true);
        }
        Step(1);
    }

    float Fill() const { return chest->fillBar->fillAmount; }
    int ItemsShown() const {
        int n = 0;
        for (Money* m : chest->moneyList) n += m->gameObject().activeSelf() ? 1 : 0;
        return n;
    }

    GameManager* gm = nullptr;
    Storage* carried = nullptr;
    Chest* chest = nullptr;
    eng::GameObject* bar = nullptr;
};

TEST_F(ChestTest, ASecondVisitContinuesWhereTheFirstStoppedAndOpensAfterTheRemainingSecond) {
    chest->ChestEnter();
    Step(119);  // 2 s with the entering frame
    EXPECT_NEAR(Fill(), 2.0f / 3, 0.01f);
    EXPECT_FALSE(chest->isOpened());

    chest->ChestExit();
    EXPECT_EQ(Fill(), 0);
    Step(120);  // away: the bar stays empty and the time is kept
    EXPECT_EQ(Fill(), 0);
    EXPECT_NEAR(chest->elapsedTime, 2.0f, 0.02f);

    chest->ChestEnter();  // the first frame back shows just over two thirds
    EXPECT_GT(Fill(), 2.0f / 3);
    EXPECT_LT(Fill(), 0.68f);
    Step(55);
    EXPECT_FALSE(chest->isOpened()) << "opened before the remaining second";
    Step(10);
    EXPECT_TRUE(chest->isOpened());
    EXPECT_EQ(Fill(), 1);
    EXPECT_EQ(chest->elapsedTime, 0);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_TRUE(chest->GetComponent<eng::Animator>()->GetBool("open"));
}

TEST_F(ChestTest, OpeningPaysOnceAtTheEndOfItsAnimationAndRaisesTheIslandBar) {
    chest->ChestEnter();
    Step(190);
    ASSERT_TRUE(chest->isOpened());
    EXPECT_EQ(ItemsShown(), 10) << "nothing is paid before the animation ends";
    EXPECT_EQ(gm->data.gameMoney, 0);
    Step(60);  // the "open" animation ends and pays
    EXPECT_EQ(gm->data.gameMoney, 120);
    EXPECT_EQ(carried->moneyCount, 120);
    EXPECT_EQ(ItemsShown(), 0) << "the money items vanish";
    EXPECT_NEAR(hub->levelProgressBar->fillAmount, 0.25f, 0.03f);

    // Re-entering an open chest does nothing: no bar, no second payment.
    chest->ChestExit();
    chest->ChestEnter();
    Step(400);
    EXPECT_EQ(Fill(), 0);
    EXPECT_EQ(gm->data.gameMoney, 120);
    EXPECT_NEAR(hub->levelProgressBar->fillAmount, 0.25f, 0.03f);
}

TEST_F(ChestTest, TheLastItemVanishesFirst) {
    chest->ChestEnter();
    ASSERT_GT(StepUntil([&] { return ItemsShown() < 10; }, 400), 0);
    EXPECT_FALSE(chest->moneyList.back()->gameObject().activeSelf());
    EXPECT_TRUE(chest->moneyList.front()->gameObject().activeSelf());
    EXPECT_TRUE(chest->moneyList.front()->GetComponent<DisappearAfter>()->isRunning());
}

}  // namespace
}  // namespace economy_test
