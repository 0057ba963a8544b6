// The timed boost button's cycle and badge, and the template upgrade button's display and
// the analytics records and advert request of a press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ad_script.h"
#include "core/game_manager.h"
#include "economy/multiplier_button.h"
#include "economy/upgrade_button.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screen_canvas.h"
#include "ui/custom_pop_up.h"

namespace {

// Checks two kinds of button. The first tests step through the cycle of a boost button: a press
// shows a badge that counts down ten seconds, then five seconds of cool-down pass before a press
// works again. The others make upgrade buttons from given curves and read back their texts, the
// parts they show and the upgrade records in the debug log. Both fixtures fill in a button's
// references while its object is inactive and then activate it, so it wakes complete, and a frame
// runs before its display is read.
constexpr float kDt = 1.0f / 60;

// Gives the object a 100 by 100 rectangle. The position is an offset from its anchor, so (200,
// 300) for the badge's place and (-200, 0) for the button keep the two well apart.
eng::RectTransform& Rect(eng::GameObject& o, eng::Vec2 at) {
    auto& r = o.AddComponent<eng::RectTransform>();
    r.sizeDelta = {100, 100};
    r.anchoredPosition = at;
    return r;
}

class BoostButtonTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Input::Reset();
        NewWorld();
        eng::GameObject& canvas = test::FullScreenCanvas(*world);

        eng::GameObject& timerPos = world->CreateObject("TimerPos", &canvas.transform());
        Rect(timerPos, {200, 300});
        eng::GameObject& badge = world->CreateObject("Badge", &canvas.transform());
        badgeRect = &Rect(badge, {0, 0});
        auto& pop = badge.AddComponent<CustomPopUp>();
        pop.tr = &badge.transform();
        pop.popUpCurve = eng::Curve::Linear(0, 0, 1, 1);
        pop.popDownCurve = eng::Curve::Linear(0, 1, 1, 0);

        // The button's object is set up hidden so its Awake sees every reference.
        eng::GameObject& o = world->CreateObject("Button", &canvas.transform());
        o.SetActive(false);
        Rect(o, {-200, 0});
        button = &o.AddComponent<MultiplierButton>();
        button->multiplierButtonType = MultiplierButtonType::xCash;
        button->activeBack = &world->CreateObject("Active", &o.transform());
        button->deactiveBack = &world->CreateObject("Deactive", &o.transform());
        button->deactiveBack->SetActive(false);
        button->timerPos = timerPos.GetComponent<eng::RectTransform>();
        button->timer.timer = &badge;
        button->timer.rectTransform = badgeRect;
        button->timer.text = &world->CreateObject("Count", &badge.transform()).AddComponent<eng::Text>();
        button->timer.fill = &world->CreateObject("Fill", &badge.transform()).AddComponent<eng::Image>();
        o.SetActive(true);
        Step(1);
    }

    // Positions are compared on the screen, where they mean the same whatever anchors or parent a
    // rectangle has.
    eng::Vec2 Centre(const eng::RectTransform& r) const { return r.ScreenRect().center(); }
    // Both backs are checked, so a button that shows both of them, or neither, does not count as
    // ready.
    bool Ready() const { return button->activeBack->activeSelf() && !button->deactiveBack->activeSelf(); }

    MultiplierButton* button = nullptr;
    eng::RectTransform* badgeRect = nullptr;
};

TEST_F(BoostButtonTest, APressCountsTenDownToOneThenCoolsDownFiveSecondsBeforeItIsReady) {
    EXPECT_FALSE(button->timer.timer->activeSelf()) << "the badge is hidden until a press";
    EXPECT_TRUE(Ready());

    button->Multiply();
    EXPECT_TRUE(button->isBoosting());
    EXPECT_FALSE(Ready());
    EXPECT_TRUE(button->timer.timer->activeSelf());

    std::vector<std::string> shown;
    // Stops one frame short of the 600 that make ten seconds, while the last number is still up. A
    // text is kept only when it differs from the one before, which turns 599 readings into the ten
    // numbers.
    for (int frame = 0; frame < 599; ++frame) {
        Step(1);
        if (shown.empty() || shown.back() != button->timer.text->text) shown.push_back(button->timer.text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    // One frame in 600 remains, so the fill should be near 0.0017; the tolerance is a little more
    // than one frame's share.
    EXPECT_NEAR(button->timer.fill->fillAmount, 1.0f / 600, 0.002f);
    // Two frames rather than one, so that rounding in the summed frame times cannot leave the
    // boost running.
    Step(2);
    EXPECT_FALSE(button->isBoosting());
    EXPECT_TRUE(button->isCoolingDown());
    EXPECT_TRUE(button->timer.timer->GetComponent<CustomPopUp>()->popping()) << "the badge pops down";

    button->Multiply();  // ignored while cooling down
    EXPECT_FALSE(button->isBoosting());
    Step(290);  // 4.86 s into the cool-down
    EXPECT_FALSE(Ready());
    // With the 290 before them these make 302 frames, just past the 300 of a five-second
    // cool-down.
    Step(12);
    EXPECT_TRUE(Ready());
    EXPECT_FALSE(button->isCoolingDown());

    // CheckBoost starts a boost as Multiply does, so this covers the second way in.
    button->CheckBoost();  // ready again
    EXPECT_TRUE(button->isBoosting());
}

TEST_F(BoostButtonTest, APressWhileBoostingDoesNotRestartTheCountdown) {
    button->Multiply();
    // Three seconds in, seven remain, which is the edge between two numbers: the text still reads
    // 8 and turns to 7 on the next frame. A countdown started again by the second press would read
    // 10.
    Step(180);
    const std::string text = button->timer.text->text;
    button->Multiply();
    Step(1);
    EXPECT_EQ(text, "8");
    EXPECT_EQ(button->timer.text->text, "7");
}

TEST_F(BoostButtonTest, TheBadgeStartsOnTheButtonAndDriftsToItsPlace) {
    const eng::Vec2 target = Centre(*button->timerPos);
    button->Multiply();
    const eng::Vec2 start = Centre(*badgeRect);
    EXPECT_NEAR(start.x, Centre(*button->GetComponent<eng::RectTransform>()).x, 0.5f);
    Step(6);  // a sixth of the way each frame: about two thirds there after six frames
    // The share of the way covered so far. Each frame takes a sixth of what is left, so after six
    // frames (5/6)^6, about 0.33, remains and 0.67 is covered. Steps of a sixth of the whole way
    // would have arrived by now.
    const float covered = glm::length(Centre(*badgeRect) - start) / glm::length(target - start);
    EXPECT_GT(covered, 0.6f);
    EXPECT_LT(covered, 0.7f);
    Step(60);
    EXPECT_NEAR(glm::length(Centre(*badgeRect) - target), 0, 1.0f);
}

// ---- template upgrade button ----

class UpgradeButtonTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        // In place before the manager and the buttons are made, so they find it when they wake.
        StandardAssets::SA::SaveData = new StandardAssets::SaveData();
        StandardAssets::SA::SaveData->level = 4;
        game = &world->CreateObject("Game").AddComponent<GameManager>();
    }
    void TearDown() override {
        // The flag is static and outlives the test that sets it; left on, it would add rewarded
        // records to later tests.
        StandardAssets::AdScript::free = false;
        GameFixture::TearDown();
    }

    UpgradeButton& MakeButton(UpgradeType type, eng::Curve value, eng::Curve cost) {
        eng::GameObject& o = world->CreateObject("Upgrade");
        o.SetActive(false);
        auto& b = o.AddComponent<UpgradeButton>();
        b.upgradeType = type;
        b.valueCurve = std::move(value);
        b.costsCurve = std::move(cost);
        b.txtLevel = &Text("Level", o);
        b.txtCosts = &Text("Costs", o);
        b.txtValueNow = &Text("Now", o);
        b.txtValueNext = &Text("Next", o);
        b.txtValueNowMax = &Text("NowMax", o);
        // Goes through the addresses of the button's seven part pointers and gives each its own
        // new object. They start active, so a part found hidden later was hidden by the button.
        for (eng::GameObject** part : {&b.canBuy, &b.canNotBuy, &b.canAD, &b.costs, &b.max, &b.ad, &b.arrow})
            *part = &world->CreateObject("Part", &o.transform());
        // The exception among the parts: it starts hidden, so finding it active shows that the
        // button turned it on.
        b.max->SetActive(false);
        game->upgradeButtons.push_back(&b);
        o.SetActive(true);
        return b;
    }
    eng::Text& Text(const char* name, eng::GameObject& parent) {
        return world->CreateObject(name, &parent.transform()).AddComponent<eng::Text>();
    }
    static std::vector<std::string> UpgradeRecords() {
        std::vector<std::string> out;
        // A search from position 0 backwards can match only at the very start, so entries that
        // merely contain the word are left out.
        for (const auto& e : eng::Log::Entries())
            if (e.text.rfind("upgrade\n", 0) == 0) out.push_back(e.text);
        return out;
    }

    GameManager* game = nullptr;
};

TEST_F(UpgradeButtonTest, AValueCurveEndingAtZeroShowsMaxLevelWithTheTypesValueAndIgnoresPresses) {
    struct Case {
        UpgradeType type;
        const char* shown;
    };
    // A constant curve ends at 0, where a new button stands, so each of these is at its top at
    // once. From the same 12.4, Health shows one more, Power shows it unchanged, and Income drops
    // the fraction and adds a percent sign.
    for (Case c : {Case{UpgradeType::Health, "13.40"}, Case{UpgradeType::Power, "12.40"}, Case{UpgradeType::Income, "12%"}}) {
        SCOPED_TRACE(c.shown);
        UpgradeButton& b = MakeButton(c.type, eng::Curve::Constant(12.4f), eng::Curve::Constant(50));
        Step(1);
        EXPECT_EQ(b.txtLevel->text, "MAX LEVEL");
        EXPECT_EQ(b.txtValueNowMax->text, c.shown);
        EXPECT_TRUE(b.txtValueNowMax->enabled());
        EXPECT_FALSE(b.txtValueNow->enabled());
        EXPECT_FALSE(b.txtValueNext->enabled());
        EXPECT_TRUE(b.max->activeSelf());
        EXPECT_TRUE(b.canBuy->activeSelf());
        for (eng::GameObject* hidden : {b.canNotBuy, b.canAD, b.costs, b.ad, b.arrow}) EXPECT_FALSE(hidden->activeSelf());
        // The whole log is searched, so an empty result also covers the buttons pressed earlier in
        // the loop.
        b.Upgrade();
        EXPECT_TRUE(UpgradeRecords().empty());
    }
    // A curve ending before 0 is at its top too.
    UpgradeButton& earlier = MakeButton(UpgradeType::Power, eng::Curve::Linear(-3, 1, -1, 2), eng::Curve::Constant(50));
    Step(1);
    EXPECT_EQ(earlier.txtLevel->text, "MAX LEVEL");
}

TEST_F(UpgradeButtonTest, BelowTheTopItShowsLevelOneTheValueNowAndNextAndTheTruncatedCost) {
    // The value climbs from 1.5 to 3.5 over four levels, 0.5 for each, so it is 1.50 now and 2.00
    // next. The cost at 0 is 99.9 and is cut to 99, not rounded to 100. The level shown is one
    // above the position on the curve.
    UpgradeButton& power = MakeButton(UpgradeType::Power, eng::Curve::Linear(0, 1.5f, 4, 3.5f), eng::Curve::Linear(0, 99.9f, 4, 500));
    UpgradeButton& income = MakeButton(UpgradeType::Income, eng::Curve::Linear(0, 10, 4, 50), eng::Curve::Constant(20));
    Step(1);
    EXPECT_EQ(power.txtLevel->text, "LEVEL 1");
    EXPECT_EQ(power.txtValueNow->text, "1.50");
    EXPECT_EQ(power.txtValueNext->text, "2.00");
    EXPECT_EQ(power.txtCosts->text, "99");
    EXPECT_EQ(income.txtValueNow->text, "10%");
    EXPECT_EQ(income.txtValueNext->text, "20%");
}

TEST_F(UpgradeButtonTest, AnIncomePressRecordsAnUpgradeAndAsksForTheIncomeAdvert) {
    UpgradeButton& b = MakeButton(UpgradeType::Income, eng::Curve::Linear(0, 10, 4, 50), eng::Curve::Linear(0, 120, 4, 600));
    Step(1);
    b.Upgrade();
    // Both levels are written one higher than they are stored: the saved 4 becomes 5 and the
    // button's 0 becomes 1. The cost is the curve's value at 0. The text stops before the last
    // value, which each check adds itself.
    const std::string record =
        "upgrade\nlevel_number = 5\nupgrade_type = income\nupgrade_level = 1\nupgrade_costs = 120\nupgrade_withAd = ";
    EXPECT_EQ(UpgradeRecords(), std::vector<std::string>{record + "false\n"}) << "no reward without a free advert";
    EXPECT_TRUE(std::filesystem::exists(SavePath())) << "the press saves the game";
    EXPECT_EQ(b.txtLevel->text, "LEVEL 1") << "nothing changes the level";
}

TEST_F(UpgradeButtonTest, AFreeAdvertRecordsOneRewardedUpgradePerPressHoweverOftenPressed) {
    StandardAssets::AdScript::free = true;
    UpgradeButton& b = MakeButton(UpgradeType::Income, eng::Curve::Linear(0, 10, 4, 50), eng::Curve::Linear(0, 120, 4, 600));
    Step(1);
    const std::string record =
        "upgrade\nlevel_number = 5\nupgrade_type = income\nupgrade_level = 1\nupgrade_costs = 120\nupgrade_withAd = ";
    b.Upgrade();
    b.Upgrade();
    b.Upgrade();
    std::vector<std::string> expected;
    // A press writes the plain record first and the rewarded one after it, so three presses give
    // six in turn. The level and cost are the same in all of them, since a press raises neither. A
    // reward still waiting from an earlier press would show up as an extra "true" record.
    for (int press = 0; press < 3; ++press) {
        expected.push_back(record + "false\n");
        expected.push_back(record + "true\n");
    }
    EXPECT_EQ(UpgradeRecords(), expected);
}

}  // namespace
