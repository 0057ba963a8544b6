// The chest on the shipped island from a fresh save, reached only through the joystick of
// tests/data/chest.input: its volume, bar, lid animation and payment are wired in content.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/chest.h"
#include "economy/money.h"
#include "economy/storage.h"
#include "player/player.h"
#include "tests/support/find_component.h"
#include "tests/support/scene_route.h"

namespace {

const std::string kRoute = REELPORT_TEST_DIR "/data/chest.input";

class ChestScene : public test::SceneRoute {
protected:
    void SetUp() override {
        SceneRoute::SetUp();
        BeginFresh(kRoute);
    }
};

TEST_F(ChestScene, StandingAtTheIslandsChestOpensItAndPaysOneHundredTwenty) {
    PlayUntil(3.0f);
    Chest* chest = test::FindComponent<Chest>(*world, "World/Island/ChestSpot/Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->fillBar->fillAmount, 0) << "not reached yet";
    const float islandBar = GlobalSettings::scr->levelProgressBar->fillAmount;

    PlayUntil(5.5f);
    EXPECT_GT(chest->fillBar->fillAmount, 0.3f) << "the avatar stands at the chest";
    EXPECT_FALSE(chest->isOpened());

    PlayUntil(9.0f);
    EXPECT_TRUE(chest->isOpened());
    EXPECT_FALSE(chest->progressBar->activeSelf());
    EXPECT_EQ(GameManager::instance->data.gameMoney, 120);
    EXPECT_EQ(Player::scr->myStorage->moneyCount, 120);
    for (Money* item : chest->moneyList) EXPECT_FALSE(item->gameObject().activeSelf());
    EXPECT_NEAR(GlobalSettings::scr->levelProgressBar->fillAmount, islandBar + 0.25f, 0.03f);
}

}  // namespace
