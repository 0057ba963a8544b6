// Progression on the shipped island, played only through the joystick and the pointer of
// tests/data/progression.input from the save of tests/data/progression.save.json: a level
// of each upgrade, the next boat and a dock, each restored from the save written on quit.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/button_upgrade_script.h"
#include "economy/expandable_dock.h"
#include "economy/storage.h"
#include "economy/upgrade_man.h"
#include "fishing/main_boat.h"
#include "player/player.h"
#include "tests/support/scene_route.h"

namespace {

const std::string kRoute = REELPORT_TEST_DIR "/data/progression.input";
const std::string kSave = REELPORT_TEST_DIR "/data/progression.save.json";
constexpr int kStartMoney = 600;

// What the route has bought so far, so a broken route says which purchase it missed.
struct Purchases {
    int upgrades = 0;       // upgrade levels bought at the stand
    bool sawPause = false;  // the boat fly-over paused the game
    int boatLevel = 0;
    int dockLevel = 0;

    void Observe() {
        const GlobalSettings* hub = GlobalSettings::scr;
        const GameManager* manager = GameManager::instance;
        if (!hub || !manager) return;
        upgrades = manager->data.upgradeRodLevel + manager->data.upgradeSpeedLevel + manager->data.upgradeCapacityLevel;
        sawPause = sawPause || manager->gamePaused;
        if (hub->mainBoat) boatLevel = hub->mainBoat->boatLevel;
        dockLevel = manager->data.dockLevel;
    }
};

class ProgressionScene : public test::SceneRoute {
protected:
    void SetUp() override {
        SceneRoute::SetUp();
        Begin(kRoute, kSave);
    }
};

TEST_F(ProgressionScene, UpgradesTheNextBoatAndADockAreBoughtAndSaved) {
    Purchases marks;
    PlayToEnd([&] { marks.Observe(); });
    GlobalSettings* hub = GlobalSettings::scr;
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(GameManager::instance, nullptr);
    const auto& data = GameManager::instance->data;

    // The stand.
    EXPECT_EQ(marks.upgrades, 3) << "stage: the upgrade stand";
    int upgradePrices = 0;
    for (const ButtonUpgradeScript* b : hub->buttonList) {
        EXPECT_EQ(b->level, 1) << "stage: the upgrade stand, button " << static_cast<int>(b->Type);
        upgradePrices += static_cast<int>(b->priceCurve.Evaluate(0));
    }
    // The dealer and the fly-over.
    EXPECT_EQ(marks.boatLevel, 1) << "stage: the boat dealer";
    EXPECT_TRUE(marks.sawPause) << "stage: the boat fly-over";
    EXPECT_FALSE(GameManager::instance->gamePaused);
    ASSERT_NE(hub->mainBoat, nullptr);
    EXPECT_TRUE(hub->mainBoat->boatList[1]->activeSelf()) << "the bigger boat is the one at the berth";
    const int boatPrice = static_cast<int>(hub->upgradeMan->priceCurve.Evaluate(0));
    // The harbour.
    EXPECT_EQ(marks.dockLevel, 1) << "stage: the dock stand";
    auto* harbour = dynamic_cast<ExpandableDock*>(hub->expandableDock);
    ASSERT_NE(harbour, nullptr);
    EXPECT_TRUE(harbour->dockList[0]->activeSelf());
    const int dockPrice = 50;

    const int left = kStartMoney - upgradePrices - boatPrice - dockPrice;
    EXPECT_EQ(data.gameMoney, left);
    EXPECT_EQ(Player::scr->myStorage->moneyCount, left);

    world->SendApplicationQuit();
    const StandardAssets::SaveData saved = ReadSave();
    EXPECT_EQ(saved.upgradeRodLevel, 1);
    EXPECT_EQ(saved.upgradeSpeedLevel, 1);
    EXPECT_EQ(saved.upgradeCapacityLevel, 1);
    EXPECT_EQ(saved.boatLevel, 1);
    EXPECT_EQ(saved.dockLevel, 1);
    EXPECT_EQ(saved.workerIndex, 1);
    EXPECT_EQ(saved.coins, left);
}

}  // namespace
