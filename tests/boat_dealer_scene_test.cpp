// The boat dealer on the shipped island, played only through the joystick of
// tests/data/boat_dealer.input from the save of tests/data/boat_dealer.save.json.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/storage.h"
#include "economy/upgrade_man.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/rendering.h"
#include "player/camera_script.h"
#include "player/player.h"
#include "tests/support/scene_route.h"

namespace {

// Plays a joystick route against a saved game and follows one purchase from payment to sailing.
// The fixture starts the route, and the single test advances it in stages that build on each
// other: the walk to the stall, the payment, the camera's fly-over, boarding and sailing, then
// quitting and reading the save back. The loops that wait for an event also stop at a world time,
// so a route that goes astray fails an assertion instead of running forever.
const std::string kRoute = REELPORT_TEST_DIR "/data/boat_dealer.input";
const std::string kSave = REELPORT_TEST_DIR "/data/boat_dealer.save.json";

class BoatDealerScene : public test::SceneRoute {
protected:
    void SetUp() override {
        SceneRoute::SetUp();
        Begin(kRoute, kSave);
    }
    // Gives null when the world has no main camera or that camera has no brain, so a comparison
    // with a camera of the rig fails instead of crashing.
    eng::VirtualCamera* LiveCamera() const {
        const eng::Camera* main = eng::Camera::MainIn(*world);
        const eng::CameraBrain* brain = main ? main->GetComponent<eng::CameraBrain>() : nullptr;
        return brain ? brain->activeVirtualCamera() : nullptr;
    }
};

TEST_F(BoatDealerScene, WalkingInBuysTheSecondBoatShownInTheFlyOverThatThenSails) {
    PlayUntil(0.7f);
    GlobalSettings* hub = GlobalSettings::scr;
    ASSERT_NE(hub, nullptr);
    UpgradeMan* dealer = hub->upgradeMan;
    ASSERT_NE(dealer, nullptr);
    ASSERT_NE(CameraScript::scr, nullptr);
    EXPECT_TRUE(dealer->isMove()) << "he is on his way to the stall";
    const int price = dealer->CurvePrice();
    // The money checks below count down from 300, so a dearer boat could not be paid off on this
    // route.
    ASSERT_LE(price, 300);

    // Paid coin by coin; the level changes with the landing of the last one.
    while (dealer->level == 0 && world->time().time < 8) PlayOne();
    ASSERT_EQ(dealer->level, 1) << "the avatar never paid the dealer";
    EXPECT_FALSE(dealer->isMove());
    EXPECT_EQ(GameManager::instance->data.gameMoney, 300 - price);
    EXPECT_EQ(Player::scr->myStorage->moneyCount, 300 - price);
    EXPECT_EQ(dealer->price, dealer->CurvePrice()) << "the next boat's price";
    EXPECT_EQ(dealer->boatImage->sprite, dealer->boatIcons[1]);
    const double paidAt = world->time().time;

    bool sawBoatCamera = false, paused = false;
    while (world->time().time < paidAt + 3) {
        PlayOne();
        // Both flags are gathered after each frame and stay set, because the boat camera and the
        // pause are over again by the end of the three seconds.
        sawBoatCamera = sawBoatCamera || LiveCamera() == CameraScript::scr->camMainboat;
        paused = paused || GameManager::instance->gamePaused;
    }
    EXPECT_TRUE(sawBoatCamera);
    EXPECT_TRUE(paused);
    EXPECT_FALSE(GameManager::instance->gamePaused);
    EXPECT_EQ(LiveCamera(), CameraScript::scr->camPlayer);
    EXPECT_EQ(hub->mainBoat->boatLevel, 1);
    EXPECT_TRUE(hub->mainBoat->boatList[1]->activeSelf());

    // The bought boat is the one that sails: board at the home dock and take it out west.
    MainBoat* boat = hub->mainBoat;
    // Taken before boarding, so that the distance sailed west is measured from the mooring.
    const eng::Vec3 moored = boat->transform().position();
    while (Player::scr->movement_type != Player::MovementType::boat && world->time().time < 15) PlayOne();
    ASSERT_EQ(Player::scr->movement_type, Player::MovementType::boat) << "the avatar never boarded";
    EXPECT_EQ(boat->boatLevel, 1);
    EXPECT_EQ(boat->currentBoat, boat->boatList[1]->GetComponent<Boat>()) << "the new boat is the one aboard";
    PlayUntil(18.0f);
    const eng::Vec3 at = boat->transform().position();
    EXPECT_LT(at.x, moored.x - 5) << "the bigger boat sailed west";
    EXPECT_FALSE(boat->boatList[0]->activeSelf());
    EXPECT_TRUE(boat->boatList[1]->activeSelf());

    // The quit comes before the read, so the values checked are those the save holds once the game
    // has ended.
    world->SendApplicationQuit();
    const StandardAssets::SaveData saved = ReadSave();
    EXPECT_EQ(saved.boatLevel, 1);
    EXPECT_EQ(saved.coins, 300 - price);
    EXPECT_NEAR(saved.gameProgressValue, 0.7f, 1e-4f);
}

}  // namespace
