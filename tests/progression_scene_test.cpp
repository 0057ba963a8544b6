// Progression on the shipped island, played only through the joystick and the pointer of
// tests/data/progression.input from the save of tests/data/progression.save.json: a level
// of each upgrade, the next boat, a dock and its worker boat, whose catch the avatar sells;
// every purchase restored from the save written on quit.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/button_upgrade_script.h"
#include "economy/expandable_dock.h"
#include "economy/fish_store.h"
#include "economy/port_store.h"
#include "economy/storage.h"
#include "economy/upgrade_man.h"
#include "fishing/ai_boat_controller.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/input.h"
#include "player/player.h"
#include "tests/support/scene_route.h"

namespace {

const std::string kRoute = REELPORT_TEST_DIR "/data/progression.input";
const std::string kSave = REELPORT_TEST_DIR "/data/progression.save.json";
constexpr int kStartMoney = 600;
constexpr int kFirstDockPrice = 50;
constexpr int kCoinsPerFish = 5;

// Marks each stage leaves as the route passes it, so a broken route says where it stopped.
struct ProgressionMarks {
    int upgrades = 0;         // upgrade levels bought at the stand
    int boatLevel = 0;
    bool flyOverPaused = false;
    int dockLevel = 0;
    int workerIndex = 0;
    int mostOnNewQuay = 0;    // fish the new dock's worker boat laid out on its quay at once
    int mostCarried = 0;      // fish the avatar carried at once
    int mostOnPile = 0;       // coins on the market's pile at once

    void Observe(const PortStore* newPort) {
        const GlobalSettings* hub = GlobalSettings::scr;
        const GameManager* manager = GameManager::instance;
        if (!hub || !manager || !Player::scr) return;
        const auto& data = manager->data;
        upgrades = data.upgradeRodLevel + data.upgradeSpeedLevel + data.upgradeCapacityLevel;
        if (hub->mainBoat) boatLevel = hub->mainBoat->boatLevel;
        flyOverPaused = flyOverPaused || manager->gamePaused;
        dockLevel = data.dockLevel;
        workerIndex = data.workerIndex;
        if (newPort) mostOnNewQuay = std::max(mostOnNewQuay, newPort->fish_index());
        mostCarried = std::max(mostCarried, Player::scr->myStorage->fishCount);
        if (const FishStore* market = hub->FishStore)
            mostOnPile = std::max(mostOnPile, market->money_index() + market->overflow());
    }
};

class ProgressionScene : public test::SceneRoute {
protected:
    void SetUp() override {
        SceneRoute::SetUp();
        Begin(kRoute, kSave);
    }
    ExpandableDock* Harbour() const {
        return GlobalSettings::scr ? dynamic_cast<ExpandableDock*>(GlobalSettings::scr->expandableDock) : nullptr;
    }
};

TEST_F(ProgressionScene, EveryPurchaseIsPlayedThroughTheStickPaysOffAndIsSaved) {
    PlayUntil(1);
    ExpandableDock* harbour = Harbour();
    ASSERT_NE(harbour, nullptr);
    ASSERT_GE(harbour->portList.size(), 2u);
    PortStore* newPort = harbour->portList[1];  // the port on the first dock
    const int portPrice = newPort->salePrice;

    ProgressionMarks marks;
    PlayToEnd([&] { marks.Observe(newPort); });
    GlobalSettings* hub = GlobalSettings::scr;
    const auto& data = GameManager::instance->data;

    // The stages in the route's order; the first failing one is where the route broke.
    EXPECT_EQ(marks.upgrades, 3) << "stage: the upgrade stand";
    EXPECT_EQ(marks.boatLevel, 1) << "stage: the boat dealer";
    EXPECT_TRUE(marks.flyOverPaused) << "stage: the boat fly-over";
    EXPECT_EQ(marks.dockLevel, 1) << "stage: the dock stand";
    EXPECT_EQ(marks.workerIndex, 2) << "stage: the new dock's worker boat";
    EXPECT_GE(marks.mostOnNewQuay, newPort->ai_boat->currentBoat->myStorage->storageCapacity)
        << "stage: the worker boat's catch on its quay";
    EXPECT_GE(marks.mostCarried, marks.mostOnNewQuay) << "stage: the avatar taking the quay's fish";
    EXPECT_EQ(marks.mostOnPile, kCoinsPerFish * marks.mostCarried) << "stage: selling at the market";

    for (const ButtonUpgradeScript* b : hub->buttonList) EXPECT_EQ(b->level, 1) << static_cast<int>(b->Type);
    EXPECT_FALSE(GameManager::instance->gamePaused);
    EXPECT_TRUE(hub->mainBoat->boatList[1]->activeSelf()) << "the bigger boat waits at the berth";
    EXPECT_TRUE(harbour->dockList[0]->activeSelf());
    EXPECT_FALSE(harbour->dockList[1]->activeSelf()) << "the route passes clear of the next dock's stand";
    EXPECT_TRUE(newPort->boat->activeInHierarchy());
    EXPECT_EQ(Player::scr->myStorage->fishCount, 0);
    EXPECT_EQ(hub->FishStore->money_index(), 0) << "the pile collected";

    int upgradePrices = 0;
    for (const ButtonUpgradeScript* b : hub->buttonList) upgradePrices += static_cast<int>(b->priceCurve.Evaluate(0));
    const int boatPrice = static_cast<int>(hub->upgradeMan->priceCurve.Evaluate(0));
    const int money =
        kStartMoney - upgradePrices - boatPrice - kFirstDockPrice - portPrice + kCoinsPerFish * marks.mostCarried;
    EXPECT_EQ(data.gameMoney, money);
    EXPECT_EQ(Player::scr->myStorage->moneyCount, money);

    world->SendApplicationQuit();
    const StandardAssets::SaveData saved = ReadSave();
    EXPECT_EQ(saved.upgradeRodLevel, 1);
    EXPECT_EQ(saved.upgradeSpeedLevel, 1);
    EXPECT_EQ(saved.upgradeCapacityLevel, 1);
    EXPECT_EQ(saved.boatLevel, 1);
    EXPECT_EQ(saved.dockLevel, 1);
    EXPECT_EQ(saved.workerIndex, 2);
    EXPECT_EQ(saved.coins, money);

    // The next game from that save: every purchase back, both worker boats out a second on.
    eng::Input::Reset();
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
    Step(60 * 3, kRouteDt);
    ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
    hub = GlobalSettings::scr;
    ASSERT_NE(hub, nullptr);
    for (const ButtonUpgradeScript* b : hub->buttonList) EXPECT_EQ(b->level, 1) << static_cast<int>(b->Type);
    EXPECT_EQ(hub->mainBoat->boatLevel, 1);
    EXPECT_TRUE(hub->mainBoat->boatList[1]->activeSelf());
    EXPECT_EQ(hub->upgradeMan->level, 1);
    harbour = Harbour();
    ASSERT_NE(harbour, nullptr);
    EXPECT_TRUE(harbour->dockList[0]->activeSelf());
    EXPECT_FALSE(harbour->dockList[1]->activeSelf());
    EXPECT_TRUE(harbour->portList[0]->boat->activeInHierarchy());
    EXPECT_TRUE(harbour->portList[1]->boat->activeInHierarchy());
    EXPECT_FALSE(harbour->portList[2]->boat->activeInHierarchy());
    EXPECT_EQ(GameManager::instance->data.gameMoney, money);
    EXPECT_EQ(Player::scr->myStorage->moneyCount, money);
}

}  // namespace
