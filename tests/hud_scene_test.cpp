// The island's HUD pieces from start-up, worked by pointer: the money counter on the coins
// panel, the boost and template upgrade buttons, the mute button on the settings card, the
// connection notice and the developer-only controls.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_manager.h"
#include "economy/money_manager.h"
#include "economy/multiplier_button.h"
#include "economy/ui_manager.h"
#include "economy/upgrade_button.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "player/player.h"
#include "tests/support/island_ui.h"
#include "ui/connection_checker.h"
#include "ui/disable_on_release.h"

using StandardAssets::PanelManager;
using StandardAssets::SA;

namespace {

// Root path for the coins panel tests: the amount text is looked up below it, while the animator,
// the rectangle and the visibility checks use the path itself.
constexpr const char* kCounter = "Canvas/CoinsPanel/MoneyCounter";

// Tests call EnterIsland first, then StartGame when they need something on the game panel; the
// upgrade buttons sit on the menu panel and are pressed without it.
class IslandHud : public test::IslandUi {
protected:
    // A failed ASSERT in here returns from this helper alone, so the calling test still runs on
    // and may report follow-up failures.
    void StartGame() {
        Tap(0.5f, 0.5f);
        ASSERT_TRUE(SA::IsGame());
    }
    // rfind with position 0 is a starts-with test. The newline in the prefix ends the event name,
    // so an entry starting "upgrade_costs" is not picked up. Entries pile up across presses, so
    // clear the log before the press to be checked.
    std::vector<std::string> UpgradeRecords() const {
        std::vector<std::string> out;
        for (const auto& e : eng::Log::Entries())
            if (e.text.rfind("upgrade\n", 0) == 0) out.push_back(e.text);
        return out;
    }
};

TEST_F(IslandHud, TheCoinsPanelHoldsTheMoneyCounterAndHidesItWithThePanel) {
    EnterIsland();
    ASSERT_NE(MoneyManager::scr, nullptr);
    // Both checks compare pointers: the manager must hold these very scene components, not others
    // with equal content.
    EXPECT_EQ(MoneyManager::scr->moneyDisplay, test::FindComponent<eng::Text>(*world, std::string(kCounter) + "/Icon/Amount"));
    EXPECT_EQ(MoneyManager::scr->moneyAnimator, test::FindComponent<eng::Animator>(*world, kCounter));
    EXPECT_TRUE(ActiveInScene(kCounter));
    PanelManager::manager->SettingsPanel();
    EXPECT_FALSE(ActiveInScene(kCounter)) << "hidden with the coins panel";
    PanelManager::manager->MenuPanel();
    EXPECT_TRUE(ActiveInScene(kCounter));
}

TEST_F(IslandHud, ScreenCoinsFromAnEarningLandOnTheCounter) {
    EnterIsland();
    StartGame();
    MoneyManager& money = *MoneyManager::scr;
    // Read before the earning, so every coin is measured against the same rectangle.
    const eng::UiRect counter = test::FindComponent<eng::RectTransform>(*world, kCounter)->ScreenRect();
    money.MoneyGain(35, &Player::scr->transform());
    // No Step has run yet: the total shows at once and does not wait for the coins to land.
    EXPECT_EQ(money.moneyDisplay->text, "35");
    // Where each coin was last seen before it landed and hid.
    std::vector<eng::Vec2> lastSeen(money.moneyTextList.size(), eng::Vec2(-1, -1));
    bool popped = false;
    // 120 frames are two seconds at 60 frames a second; by then the ten coins checked below must
    // have landed and hidden.
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        // Latched, because the popup state may have ended again by the last frame.
        popped = popped || money.moneyAnimator->IsInState(0, "popup");
        for (std::size_t i = 0; i < money.moneyTextList.size(); ++i) {
            // The list holds the coins' texts; the object that is shown and hidden is two levels
            // above each text.
            eng::GameObject& coin = money.moneyTextList[i]->transform().parent()->parent()->gameObject();
            // Sampled only while visible, so once a coin hides, its entry keeps the centre from
            // the last frame it was seen.
            if (coin.activeInHierarchy()) lastSeen[i] = coin.GetComponent<eng::RectTransform>()->ScreenRect().center();
        }
    }
    EXPECT_TRUE(popped) << "a landing coin pops the counter";
    int landed = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE("coin " + std::to_string(i));
        EXPECT_FALSE(money.moneyTextList[i]->transform().parent()->parent()->gameObject().activeSelf());
        // The last frame of flight is within one step of the counter.
        const eng::UiRect near{counter.min - eng::Vec2(60, 60), counter.size + eng::Vec2(120, 120)};
        // Moving min by 60 and growing size by 120 leaves a margin of 60 on every side: a counter
        // spanning 500 to 600 accepts centres from 440 to 660.
        if (near.Contains(lastSeen[i])) ++landed;
    }
    EXPECT_EQ(landed, 10);
}

TEST_F(IslandHud, TheBoostButtonsRunTheirCycleByPointer) {
    EnterIsland();
    auto* manager = test::FindComponent<UIManager>(*world, "Canvas/GamePanel/Boosts");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->multiplierButtons.size(), 2u);
    EXPECT_EQ(manager->multiplierButtons[0]->multiplierButtonType, MultiplierButtonType::xCash);
    EXPECT_EQ(manager->multiplierButtons[1]->multiplierButtonType, MultiplierButtonType::xPower);
    StartGame();
    // Both buttons run in one world, one after the other, so XPower is pressed only after XCash
    // has gone through its whole cycle.
    for (const char* name : {"XCash", "XPower"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("Canvas/GamePanel/Boosts/") + name;
        auto* button = test::FindComponent<MultiplierButton>(*world, path);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(ActiveInScene(path + "/ActiveBack"));
        EXPECT_FALSE(ActiveInScene(path + "/Badge")) << "no badge until pressed";
        auto* joystick = test::FindComponent<eng::Joystick>(*world, "Canvas/Joystick");
        // The count is compared before and after the tap, so a press that leaked through to the
        // joystick would show as one more.
        const int presses = joystick->presses();
        TapOn(path);
        EXPECT_EQ(joystick->presses(), presses) << "the button catches the press";
        EXPECT_TRUE(button->isBoosting());
        EXPECT_FALSE(ActiveInScene(path + "/ActiveBack"));
        EXPECT_TRUE(ActiveInScene(path + "/DeactiveBack"));
        EXPECT_TRUE(ActiveInScene(path + "/Badge"));
        EXPECT_EQ(test::FindComponent<eng::Text>(*world, path + "/Badge/Count")->text, "10");
        Step(9 * 60);
        EXPECT_EQ(test::FindComponent<eng::Text>(*world, path + "/Badge/Count")->text, "1");
        // Pressed about 9 s in, while the count shows 1. Had this restarted the ten seconds, the
        // boost would run to about 19 s and the cooling-down check at 11 s would fail.
        TapOn(path);
        Step(2 * 60);
        EXPECT_TRUE(button->isCoolingDown()) << "a press while boosting changes nothing";
        Step(2 * 60);
        EXPECT_FALSE(ActiveInScene(path + "/Badge")) << "the badge popped down";
        // The waits add up to 9 + 2 + 2 + 2 = 15 s.
        Step(2 * 60);
        EXPECT_FALSE(button->isCoolingDown());
        EXPECT_TRUE(ActiveInScene(path + "/ActiveBack")) << "ready again 15 s after the press";
    }
}

TEST_F(IslandHud, TheUpgradeButtonsShowTheirLevelsAndRecordAPress) {
    EnterIsland();
    ASSERT_NE(GameManager::instance, nullptr);
    const auto& buttons = GameManager::instance->upgradeButtons;
    ASSERT_EQ(buttons.size(), 3u);
    struct Case {
        const char* name;
        UpgradeType type;
        const char* now;
        const char* next;
        const char* typeName;
    } cases[] = {{"Health", UpgradeType::Health, "1.00", "1.10", "health"},
                 {"Power", UpgradeType::Power, "1.00", "1.20", "power"},
                 {"Income", UpgradeType::Income, "100%", "110%", "income"}};
    // The index ties the table to the manager's list, so the cases must stay in the order of
    // upgradeButtons.
    for (std::size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Canvas/MenuPanel/Upgrades/") + c.name;
        UpgradeButton* button = test::FindComponent<UpgradeButton>(*world, path);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(buttons[i], button);
        EXPECT_EQ(button->upgradeType, c.type);
        EXPECT_EQ(button->txtLevel->text, "LEVEL 1");
        EXPECT_EQ(button->txtValueNow->text, c.now);
        EXPECT_EQ(button->txtValueNext->text, c.next);
        EXPECT_EQ(button->txtCosts->text, "100");
        EXPECT_FALSE(ActiveInScene(path + "/Max"));

        // The comparison below wants exactly one record, so the previous button's must be gone.
        eng::Log::Clear();
        // With the old file removed, its existence after the tap proves that this press wrote it.
        // Removing a file that is not there is no error.
        std::filesystem::remove(SavePath());
        TapOn(path);
        // The record carries the level and cost the button showed before the press.
        EXPECT_EQ(UpgradeRecords(), std::vector<std::string>{std::string("upgrade\nlevel_number = 1\nupgrade_type = ") +
                                                             c.typeName +
                                                             "\nupgrade_level = 1\nupgrade_costs = 100\nupgrade_withAd = false\n"});
        EXPECT_TRUE(std::filesystem::exists(SavePath())) << "a press saves the game";
        EXPECT_FALSE(SA::IsGame()) << "a press on a menu button is not the tap that starts the game";
    }
}

TEST_F(IslandHud, TheMuteButtonIsOnTheSettingsCard) {
    EnterIsland();
    EXPECT_EQ(world->Find("Canvas/SoundToggle"), nullptr) << "no longer on the HUD";
    StartGame();
    TapOn("Canvas/GamePanel/Settings");
    ASSERT_EQ(Shown(), (Names{"settings"}));
    auto* label = test::FindComponent<eng::Text>(*world, "Canvas/SettingsPanel/Card/Sound/Label");
    ASSERT_NE(label, nullptr);
    // Muting is global state, so the test insists on starting with sound on; its two taps also
    // leave it on for later tests.
    ASSERT_FALSE(eng::Sound::muted());
    EXPECT_EQ(label->text, "SOUND ON");
    TapOn("Canvas/SettingsPanel/Card/Sound");
    EXPECT_TRUE(eng::Sound::muted());
    EXPECT_EQ(label->text, "SOUND OFF");
    TapOn("Canvas/SettingsPanel/Card/Sound");
    EXPECT_FALSE(eng::Sound::muted());
    EXPECT_EQ(label->text, "SOUND ON");
    EXPECT_EQ(Shown(), (Names{"settings"})) << "the card stays open";
}

class IslandConnection : public IslandHud {
protected:
    // The probe captures this fixture, so it is cleared before the fixture goes away.
    void TearDown() override {
        eng::Reachability::SetProbe(nullptr);
        IslandHud::TearDown();
    }
    bool reachable = true;
};

TEST_F(IslandConnection, TheNoticeShowsAfterThirtySecondsWithoutConnectionAndGoesWhenItReturns) {
    // Set before the island is entered, so start-up already sees the controlled connection.
    eng::Reachability::SetProbe([this] { return reachable; });
    EnterIsland();
    ASSERT_NE(ConnectionChecker::instance, nullptr);
    auto* notice = test::FindComponent<eng::Text>(*world, "Canvas/ConnectionNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(ConnectionChecker::instance, notice->gameObject().GetComponent<ConnectionChecker>());
    EXPECT_EQ(notice->text, "");
    reachable = false;
    Step(29 * 60);
    EXPECT_EQ(notice->text, "") << "not before 30 s";
    // 29 x 60 + 61 = 1801 frames, one past 30 s, which leaves room for rounding in the summed
    // frame times.
    Step(61);
    EXPECT_EQ(notice->text, "NO INTERNET CONNECTION");
    reachable = true;
    Step();
    EXPECT_EQ(notice->text, "");
}

TEST_F(IslandHud, TheDeveloperButtonIsHiddenInTheShippedReleaseSettings) {
    EnterIsland();
    StartGame();
    TapOn("Canvas/GamePanel/Settings");
    ASSERT_EQ(Shown(), (Names{"settings"}));
    // Compared with the compile-time flag, so the test holds in both kinds of build: shown in a
    // debug compile, hidden otherwise.
    EXPECT_EQ(ActiveInScene("Canvas/SettingsPanel/Card/Developer"), DisableOnRelease::kDebugCompile)
        << "a debug compile keeps it";
}

TEST_F(IslandHud, TheDeveloperPanelSetsTheLevelInADevelopmentBuild) {
    // Must come before EnterIsland, so the island starts up with these settings.
    UseDevelopmentSettings();
    EnterIsland();
    StartGame();
    TapOn("Canvas/GamePanel/Settings");
    ASSERT_TRUE(ActiveInScene("Canvas/SettingsPanel/Card/Developer"));
    TapOn("Canvas/SettingsPanel/Card/Developer");
    ASSERT_EQ(Shown(), (Names{"dev"}));
    TapOn("Canvas/DevPanel/Card/Level");
    // The field is tapped first so that it receives the typing, and the text is checked after a
    // Step has processed it.
    eng::Input::AddTextInput("4");
    Step();
    EXPECT_EQ(test::FindComponent<eng::Text>(*world, "Canvas/DevPanel/Card/Level/Text")->text, "4");
    TapOn("Canvas/DevPanel/Card/SetLevel");
    ASSERT_NE(SA::SaveData, nullptr);
    EXPECT_EQ(SA::SaveData->level, 4);
    TapOn("Canvas/DevPanel/Card/ResetData");
    // Read through SA::SaveData again instead of a kept pointer, so it holds even if the reset
    // replaces the record.
    EXPECT_EQ(SA::SaveData->level, 0) << "a fresh record";
}

}  // namespace
