// A new player's first loop on the shipped island, played only through the joystick of
// tests/data/first_loop.input: walk onto the home dock, board, sail to a school, fish, sail
// back, go ashore, sell at the market and collect the money pile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/save_file.h"
#include "economy/fish_store.h"
#include "economy/storage.h"
#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/input.h"
#include "player/player.h"
#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/scene_route.h"

namespace {

const std::string kRoute = REELPORT_TEST_DIR "/data/first_loop.input";

// Marks each step of the loop leaves as it passes, so a broken route or a broken component
// shows where the loop stopped.
struct LoopMarks {
    bool boarded = false;     // the avatar has steered the boat
    int mostOnDeck = 0;       // fish on the boat's deck at once
    bool ashore = false;      // walking again after sailing
    int carriedAshore = 0;    // most fish in the avatar's storage once ashore
    int mostOnPile = 0;       // items (and kept coins) on the market's pile at once

    void Observe() {
        const Player* player = Player::scr;
        const GlobalSettings* hub = GlobalSettings::scr;
        if (!player || !hub) return;
        if (player->movement_type == Player::MovementType::boat) boarded = true;
        if (const MainBoat* boat = hub->mainBoat; boat && boat->currentBoat)
            mostOnDeck = std::max(mostOnDeck, static_cast<int>(boat->currentBoat->fishList.size()));
        if (boarded && player->movement_type == Player::MovementType::normal) {
            ashore = true;
            carriedAshore = std::max(carriedAshore, player->myStorage->fishCount);
        }
        if (const FishStore* market = hub->FishStore)
            mostOnPile = std::max(mostOnPile, market->money_index() + market->overflow());
    }
};

StandardAssets::SaveData DecodeFile(const std::string& path) {
    const std::string bytes = test::ReadFile(path);
    StandardAssets::SaveData save;
    std::string error;
    EXPECT_TRUE(StandardAssets::DecodeSaveData(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), save, error))
        << path << ": " << error;
    return save;
}

class FirstLoopTest : public test::SceneRoute {
protected:
    void SetUp() override {
        SceneRoute::SetUp();
        BeginFresh(kRoute);
    }
    // Plays the whole route from start-up on a fresh save, as the headless runner does.
    LoopMarks PlayRoute() {
        LoopMarks marks;
        PlayToEnd([&] { marks.Observe(); });
        return marks;
    }
};

TEST_F(FirstLoopTest, AFreshSavesCatchIsSoldForFiveCoinsAFishBankedAndSavedOnQuit) {
    const LoopMarks marks = PlayRoute();
    ASSERT_NE(Player::scr, nullptr);
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_TRUE(marks.boarded) << "the avatar never boarded the boat";
    EXPECT_GE(marks.mostOnDeck, 5) << "fewer than five fish on board";
    EXPECT_TRUE(marks.ashore) << "the avatar never went ashore";
    EXPECT_GE(marks.carriedAshore, 5) << "the deck's fish did not pass to the avatar";
    EXPECT_EQ(marks.mostOnPile, 5 * marks.carriedAshore) << "five coins a fish onto the pile";

    // Everything sold, the pile collected into both the banked and the carried money.
    EXPECT_EQ(Player::scr->myStorage->fishCount, 0);
    ASSERT_NE(GlobalSettings::scr->FishStore, nullptr);
    EXPECT_EQ(GlobalSettings::scr->FishStore->money_index(), 0);
    const int banked = GameManager::instance->data.gameMoney;
    EXPECT_EQ(banked, 5 * marks.carriedAshore);
    EXPECT_EQ(Player::scr->myStorage->moneyCount, banked);

    world->SendApplicationQuit();
    EXPECT_EQ(DecodeFile(SavePath()).coins, banked);
}

TEST_F(FirstLoopTest, TheHeadlessGamePlaysTheSameFileToTheSameSave) {
    PlayRoute();
    ASSERT_NE(GameManager::instance, nullptr);
    const int banked = GameManager::instance->data.gameMoney;
    ASSERT_GE(banked, 25);
    const std::filesystem::path runDir = test::MakeTempDir("first-loop-run");
    const test::ProgramRun run =
        test::RunProgram("reelport", "--headless --input '" + kRoute + "' --data-dir '" + runDir.string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(DecodeFile((runDir / "save.data").string()).coins, banked) << run.output;
    std::filesystem::remove_all(runDir);
}

}  // namespace
