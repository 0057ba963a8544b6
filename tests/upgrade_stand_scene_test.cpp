// The upgrade stand on the shipped island, played only through the joystick and the pointer
// of tests/data/upgrade_stand.input from the save of tests/data/upgrade_stand.save.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/button_upgrade_script.h"
#include "economy/storage.h"
#include "economy/upgrade_stand.h"
#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/input.h"
#include "player/player.h"
#include "tests/support/scene_route.h"

namespace {

// Plays a recorded input route against the shipped island and looks at the game at chosen moments.
// The fixture starts the route from a prepared save, PlayUntil moves the game on to a time in
// seconds, and the checks in between read the global hub, the player and the game data. The times
// must rise and match the recording, because a check only makes sense once the recorded action
// before it has happened. A second test uses the same start merely to reach the price curves.
const std::string kRoute = REELPORT_TEST_DIR "/data/upgrade_stand.input";
const std::string kSave = REELPORT_TEST_DIR "/data/upgrade_stand.save.json";

class UpgradeStandScene : public test::SceneRoute {
protected:
    void SetUp() override {
        // The base fixture is set up first; the route and the save are started on top of it.
        SceneRoute::SetUp();
        Begin(kRoute, kSave);
    }
    ButtonUpgradeScript& Button(ButtonType type) {
        for (ButtonUpgradeScript* b : GlobalSettings::scr->buttonList)
            if (b->Type == type) return *b;
        // Records a failure and still returns a button, since a reference cannot be empty. The
        // list must therefore hold at least one entry, which the first test asserts before it
        // calls this.
        ADD_FAILURE() << "no button of type " << static_cast<int>(type);
        return *GlobalSettings::scr->buttonList.front();
    }
    // True only when the given button is active and the other two are not: for greenButton, green
    // has to be on while gray and max are off.
    bool Shows(const ButtonUpgradeScript& b, const eng::GameObject* which) const {
        return b.greenButton->activeSelf() == (which == b.greenButton) &&
               b.grayButton->activeSelf() == (which == b.grayButton) && b.maxButton->activeSelf() == (which == b.maxButton);
    }
};

TEST_F(UpgradeStandScene, WalkingInBuyingASpeedLevelAndClosingThePanel) {
    PlayUntil(0.7f);
    GlobalSettings* hub = GlobalSettings::scr;
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->upgradeStand, nullptr);
    ASSERT_EQ(hub->buttonList.size(), 3u);
    EXPECT_FALSE(hub->storeCanvas->activeSelf());
    // Read before the purchase, as the base for the ten percent checked later.
    const float speedBefore = hub->mainBoat->currentBoat->moveSpeed;

    PlayUntil(2.4f);
    EXPECT_TRUE(hub->upgradeStand->opened) << "the avatar walked into the booth";
    EXPECT_TRUE(hub->storeCanvas->activeSelf());
    EXPECT_FALSE(hub->joy_background->activeSelf());
    // Opening the panel also changes how the player moves; closing it has to bring back the normal
    // type.
    EXPECT_EQ(Player::scr->movement_type, Player::MovementType::store);
    ButtonUpgradeScript& fishing = Button(ButtonType::fishing);
    ButtonUpgradeScript& speed = Button(ButtonType::speed);
    ButtonUpgradeScript& capacity = Button(ButtonType::capacity);
    EXPECT_TRUE(Shows(fishing, fishing.maxButton));
    EXPECT_TRUE(Shows(speed, speed.greenButton));
    EXPECT_TRUE(Shows(capacity, capacity.grayButton));
    EXPECT_EQ(speed.price_text->text, std::to_string(speed.price));
    // Where the route presses is on the speed row's green button.
    const eng::UiRect green = speed.greenButton->GetComponent<eng::RectTransform>()->ScreenRect();
    // The point is a fraction of the screen and repeats where the route presses. If the layout
    // moves, the test fails here with a clear message and not later with a purchase that never
    // happened.
    EXPECT_TRUE(green.Contains(eng::Vec2(0.756f, 0.46f) * eng::Input::screenSize())) << "the press misses the button";
    // Kept as a copy because speed refers to the live button, whose price may change once the
    // level is bought.
    const int price = speed.price;

    PlayUntil(3.4f);
    EXPECT_EQ(speed.level, 1);
    EXPECT_EQ(GameManager::instance->data.upgradeSpeedLevel, 1);
    // The save starts with 130 coins. The balance is held both in the game data and in the
    // player's storage, and the two must agree after the purchase.
    EXPECT_EQ(GameManager::instance->data.gameMoney, 130 - price);
    EXPECT_EQ(Player::scr->myStorage->moneyCount, 130 - price);
    // One level makes the boat ten percent faster than it was before the purchase.
    EXPECT_FLOAT_EQ(hub->mainBoat->currentBoat->moveSpeed, speedBefore * 1.1f);
    EXPECT_TRUE(hub->upgradeStand->opened);

    PlayUntil(5.5f);
    EXPECT_FALSE(hub->upgradeStand->opened) << "the close button shut the panel";
    EXPECT_FALSE(hub->storeCanvas->activeSelf());
    // The island's joystick shows its background only while pressed: none is held now.
    ASSERT_TRUE(hub->joystick->hideWhenReleased);
    EXPECT_FALSE(hub->joy_background->activeSelf());
    EXPECT_EQ(Player::scr->movement_type, Player::MovementType::normal);
    EXPECT_LT(Player::scr->transform().position().x, 4) << "walked off west";

    // Quitting has to come before ReadSave, so that the file read back holds the state after the
    // purchase.
    world->SendApplicationQuit();
    const StandardAssets::SaveData saved = ReadSave();
    EXPECT_EQ(saved.upgradeSpeedLevel, 1);
    EXPECT_EQ(saved.coins, 130 - price);
    // The rod and capacity levels were not bought on this route, so they show that saving one
    // upgrade leaves the others as they were.
    EXPECT_EQ(saved.upgradeRodLevel, 5);
    EXPECT_EQ(saved.upgradeCapacityLevel, 2);
}

// The first upgrade is two fresh holds of fish away (about two minutes of play), and every
// level of every upgrade costs more than the one before.
TEST_F(UpgradeStandScene, ThePriceCurvesStartWithinTwoHoldsAndRiseEveryLevel) {
    // Plays just far enough for the hub and the player to exist; nothing is bought.
    PlayUntil(0.7f);
    ASSERT_NE(GlobalSettings::scr, nullptr);
    ASSERT_NE(Player::scr, nullptr);
    const int freshHold = static_cast<int>(Player::scr->capacityCurve.Evaluate(0));
    // A start value far above the prices, so the first button replaces it.
    int cheapest = 1 << 30;
    for (const ButtonUpgradeScript* b : GlobalSettings::scr->buttonList) {
        SCOPED_TRACE(EnumNames(b->Type)[static_cast<int>(b->Type)]);
        // Starting from zero means the price at level 0 must be at least one coin.
        int last = 0;
        // The price at a level is what the step up from it costs, so the top level itself has none
        // and is not checked.
        for (int level = 0; level < ButtonUpgradeScript::kTopLevel; ++level) {
            // Compared in whole coins: a curve going from 10.2 to 10.9 rises, but would cost 10
            // both times and fail.
            const int price = static_cast<int>(std::trunc(b->priceCurve.Evaluate(static_cast<float>(level))));
            EXPECT_GT(price, last) << "level " << level;
            last = price;
        }
        cheapest = std::min(cheapest, static_cast<int>(b->priceCurve.Evaluate(0)));
    }
    // With a fresh hold of 10 fish, for example, the limit would be 2 x 10 x 5 = 100 coins.
    EXPECT_LE(cheapest, 2 * freshHold * 5) << "five coins a fish";
}

}  // namespace
