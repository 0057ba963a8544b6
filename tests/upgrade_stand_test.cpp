// The upgrade stand and its panel: buying levels at once from both moneys, the green, gray
// and max buttons, loading saved levels, the fill bar, the press handler, and opening and
// closing the panel around the avatar and the joystick.
#include <cmath>

#include "core/sa.h"
#include "economy/button_upgrade_script.h"
#include "economy/money_manager.h"
#include "economy/rod_store.h"
#include "economy/upgrade_stand.h"
#include "tests/boat_test_world.h"
#include "tests/support/test_tutorial.h"
#include "ui/button_click.h"

namespace avatar_test {
namespace {

using StandardAssets::ButtonClick;

// Raw pointers into one row of the panel, as MakeButton wired it. Nothing here is owned, so
// copying the struct is cheap, and no copy may be used once the world that holds the row is torn
// down.
struct PanelButton {
    ButtonUpgradeScript* script = nullptr;
    eng::Button* green = nullptr;
    ButtonClick* click = nullptr;
    eng::GameObject* gray = nullptr;
    eng::GameObject* max = nullptr;

    // The order matters: Name uses the integer value as an index into its list of texts.
    enum class Shown { none, green, gray, max, several };
    Shown shown() const {
        // Adds the three flags up as 0 or 1, so exactly one visible button gives 1. Zero and two
        // or more get states of their own, which makes a row with green and gray both showing fail
        // as "several" instead of passing for green.
        const int n = script->greenButton->activeSelf() + gray->activeSelf() + max->activeSelf();
        if (n != 1) return n == 0 ? Shown::none : Shown::several;
        if (green->gameObject().activeSelf()) return Shown::green;
        return gray->activeSelf() ? Shown::gray : Shown::max;
    }
    float fill() const { return script->fillBar->fillAmount; }
};

const char* Name(PanelButton::Shown s) {
    // One text for each PanelButton::Shown value, in the same order. A state added to the enum
    // needs its text at the same position here.
    static constexpr const char* names[] = {"none", "green", "gray", "max", "several"};
    return names[static_cast<int>(s)];
}

class UpgradeStandWorld : public BoatWorld {
protected:
    void SetUp() override {
        BoatWorld::SetUp();
        test::TestTutorial::Register();
    }
    void TearDown() override {
        // The time scale is static and outlives the world. A test that pauses the game and then
        // leaves early on a failed ASSERT never reaches its own reset, and without this line the
        // following tests would run with game time stopped.
        eng::Time::SetTimeScale(1);
        buttons.clear();
        BoatWorld::TearDown();
    }
    // A fresh world for the next case of a table.
    void Restart() {
        // The test framework has already run SetUp and will run TearDown once more at the end, so
        // tearing down first keeps the two in pairs. References from Button() and pointers into
        // the scene taken before this call are dead after it.
        TearDown();
        SetUp();
    }
    // The saved game the stand loads from, then the scene: boat, avatar, money counter,
    // the panel (hidden) with its close button, and the booth with its trigger volume.
    void Build(int coins, std::vector<std::pair<ButtonType, eng::Curve>> prices) {
        // Everything the game loads must be in the saved data before the last line of Build steps
        // the world. That is why tests call SaveLevel before Build, and between Restart and Build
        // in tables.
        StandardAssets::SaveData& saved = *StandardAssets::SA::SaveData;
        saved.coins = coins;
        MakeMainBoat(eng::Vec3(0, 0, -20));
        SpawnAvatar(eng::Vec3(0, 0, 0));
        money = &world->CreateObject("MoneyManager").AddComponent<MoneyManager>();
        eng::GameObject* canvas = world->Find("Canvas");
        background = &world->CreateObject("Background", &hub->joystick->transform());
        background->AddComponent<eng::RectTransform>();
        hub->joy_background = background;
        panel = &world->CreateObject("Panel", &canvas->transform());
        panel->AddComponent<eng::RectTransform>();
        panel->SetActive(false);
        // The hub gets the panel before the stand is created further down. Nothing in this fixture
        // sets the stand's own storeCanvas; it has to pick the panel up from the hub.
        hub->storeCanvas = panel;
        for (auto& [type, curve] : prices) buttons.push_back(MakeButton(type, std::move(curve)));
        // Puts every row on the hub's list by hand. A purchase on one row has to change the look
        // of the others, and this list is how the hub knows them.
        for (const PanelButton& b : buttons) hub->buttonList.push_back(b.script);
        eng::GameObject& close = world->CreateObject("Close", &panel->transform());
        close.AddComponent<eng::RectTransform>();
        closeButton = &close.AddComponent<eng::Button>();
        // The handler is given by object, component and method name, not by pointer, so renaming
        // any of the three breaks the close button without a compile error.
        closeButton->onClick.push_back(eng::UiBinding{"Game", "GlobalSettings", "CloseStoreCanvas", {}});

        eng::GameObject& booth = world->CreateObject("UpgradeStand");
        // The avatar starts at the origin, 6 units away, and the trigger is 3 deep, so it begins
        // outside. The panel stays shut until the avatar walks in or a test calls OpenedStore
        // itself.
        booth.transform().SetPosition(eng::Vec3(0, 0, 6));
        auto& volume = booth.AddComponent<eng::BoxCollider>();
        volume.isTrigger = true;
        volume.size = eng::Vec3(3, 3, 3);
        stand = &booth.AddComponent<UpgradeStand>();
        // Steps until the saved game has loaded, so tests can read levels, prices and fills
        // straight after Build. A failed ASSERT returns only from Build; the calling test carries
        // on.
        ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 1));
    }

    // Builds one row under the panel and connects the script's fields by hand. The row is named
    // after its type, and the green button's binding relies on that name. The panel must exist
    // before this is called.
    PanelButton MakeButton(ButtonType type, eng::Curve prices) {
        const std::string name = EnumNames(type)[static_cast<int>(type)];
        eng::GameObject& row = world->CreateObject(name, &panel->transform());
        row.AddComponent<eng::RectTransform>();
        PanelButton b;
        b.script = &row.AddComponent<ButtonUpgradeScript>();
        b.script->Type = type;
        b.script->priceCurve = std::move(prices);
        eng::GameObject& green = world->CreateObject("Green", &row.transform());
        green.AddComponent<eng::RectTransform>();
        green.AddComponent<eng::Image>();
        b.green = &green.AddComponent<eng::Button>();
        // The path has to match the names given to the panel and to this row, because the click
        // reaches Upgrade through it. A real press therefore tests the binding as well as the
        // script.
        b.green->onClick.push_back(eng::UiBinding{"Panel/" + name, "ButtonUpgradeScript", "Upgrade", {}});
        b.click = &green.AddComponent<ButtonClick>();
        // Gray and Max are bare objects with no button on them: the tests only look at which of
        // them is active.
        b.gray = &world->CreateObject("Gray", &row.transform());
        b.max = &world->CreateObject("Max", &row.transform());
        eng::GameObject& bar = world->CreateObject("Fill", &row.transform());
        bar.AddComponent<eng::RectTransform>();
        b.script->fillBar = &bar.AddComponent<eng::Image>();
        // Starts empty so that a fill of 0.8 after loading level 4 can only have come from the
        // script.
        b.script->fillBar->fillAmount = 0;
        b.script->price_text = &world->CreateObject("Price", &row.transform()).AddComponent<eng::Text>();
        b.script->greenButton = &green;
        b.script->grayButton = b.gray;
        b.script->maxButton = b.max;
        b.script->button_click = b.click;
        return b;
    }

    // Returns a reference into the list, good until the list is cleared, since Build adds no more
    // rows after a test starts using it. For an absent type it records a failure and hands back
    // the first row, because a function with a return value cannot use ASSERT. At least one row
    // must have been built.
    PanelButton& Button(ButtonType type) {
        for (PanelButton& b : buttons)
            if (b.script->Type == type) return b;
        ADD_FAILURE() << "no button " << static_cast<int>(type);
        return buttons.front();
    }
    // Writes the saved game, not the running one, so it has an effect only when called before
    // Build loads it.
    void SaveLevel(ButtonType type, int level) {
        StandardAssets::SaveData& s = *StandardAssets::SA::SaveData;
        switch (type) {
            case ButtonType::fishing: s.upgradeRodLevel = level; break;
            case ButtonType::speed: s.upgradeSpeedLevel = level; break;
            case ButtonType::capacity: s.upgradeCapacityLevel = level; break;
        }
    }
    // The progress data and the player's storage each keep a money count. A purchase must take the
    // price from both, so the tests check this one and Carried side by side.
    int Banked() const { return manager->data.gameMoney; }
    int Carried() const { return player->myStorage->moneyCount; }

    MoneyManager* money = nullptr;
    eng::GameObject* panel = nullptr;
    eng::GameObject* background = nullptr;
    eng::Button* closeButton = nullptr;
    UpgradeStand* stand = nullptr;
    std::vector<PanelButton> buttons;
};

// 10 at level 0 up to 60 at level 5, a key at every level.
eng::Curve Rising() {
    // The value at a level is the price of leaving it: going from 0 to 1 costs 10, from 4 to 5
    // costs 50. The 60 at level 5 is never charged, as that is the top.
    std::vector<eng::Curve::Key> keys;
    for (int level = 0; level <= 5; ++level)
        keys.push_back({static_cast<float>(level), 10.0f * static_cast<float>(level + 1), 10, 10});
    return eng::Curve(keys);
}

// ---------------------------------------------------------------- buying

TEST_F(UpgradeStandWorld, FromLevelFourOnePurchaseReachesTheTopWithAFullBar) {
    SaveLevel(ButtonType::fishing, 4);
    Build(1000, {{ButtonType::fishing, Rising()}});
    PanelButton& b = Button(ButtonType::fishing);
    EXPECT_EQ(b.script->level, 4);
    // The fill is the level divided by the five levels there are: 4 / 5 = 0.8. The next price is
    // the curve at 4, which is 50.
    EXPECT_FLOAT_EQ(b.fill(), 0.8f);
    EXPECT_EQ(b.script->price, 50);
    // Taken before the purchase because one fishing level must raise both the rod and the
    // fisherman by one from wherever the fixture started them.
    const int rodBefore = rod->rodLevel, fisherBefore = fisher->fisher_Level;
    stand->OpenedStore();
    Step();
    b.green->Click();
    EXPECT_EQ(b.script->level, 5);
    EXPECT_EQ(manager->data.upgradeRodLevel, 5);
    EXPECT_EQ(Banked(), 950);
    EXPECT_EQ(Carried(), 950);
    EXPECT_EQ(rod->rodLevel, rodBefore + 1);
    EXPECT_EQ(fisher->fisher_Level, fisherBefore + 1);
    EXPECT_TRUE(b.script->isMax());
    EXPECT_EQ(b.shown(), PanelButton::Shown::max) << Name(b.shown());
    StepFor(3);
    // Compared exactly on purpose. Easing by a share of the distance only gets closer and closer,
    // so the script has to set the final value itself for this to hold.
    EXPECT_EQ(b.fill(), 1.0f) << "the bar ends exactly full";
    // At the top nothing more can be bought, however rich.
    b.script->Upgrade();
    EXPECT_EQ(b.script->level, 5);
    EXPECT_EQ(Banked(), 950);
    EXPECT_EQ(manager->data.upgradeRodLevel, 5);
}

TEST_F(UpgradeStandWorld, PayingFortyOfAHundredLeavesSixtyOfBothAndGraysWhatIsDearer) {
    Build(100, {{ButtonType::capacity, eng::Curve::Constant(40)},
                {ButtonType::speed, eng::Curve::Constant(70)},
                {ButtonType::fishing, eng::Curve::Constant(60)}});
    stand->OpenedStore();
    for (ButtonType t : {ButtonType::capacity, ButtonType::speed, ButtonType::fishing})
        EXPECT_EQ(Button(t).shown(), PanelButton::Shown::green) << "all affordable with 100";
    const int capacityBefore = player->myStorage->storageCapacity;
    Button(ButtonType::capacity).green->Click();
    EXPECT_EQ(Banked(), 60);
    EXPECT_EQ(Carried(), 60);
    EXPECT_EQ(player->capacityLevel, 1);
    EXPECT_EQ(manager->data.upgradeCapacityLevel, 1);
    // Capacity is the curve at the new level, cut to a whole number, plus 4 for each boat level.
    EXPECT_EQ(player->myStorage->storageCapacity,
              static_cast<int>(player->capacityCurve.Evaluate(1)) + 4 * player->BoatLevel());
    EXPECT_GE(player->myStorage->storageCapacity, capacityBefore);
    EXPECT_EQ(Button(ButtonType::speed).shown(), PanelButton::Shown::gray) << "70 is more than 60";
    EXPECT_EQ(Button(ButtonType::fishing).shown(), PanelButton::Shown::green) << "60 is just affordable";
    // The price is flat, so the next capacity level costs 40 again and the 60 left still covers
    // it.
    EXPECT_EQ(Button(ButtonType::capacity).shown(), PanelButton::Shown::green);
    // The island bar rises by a fifth.
    StepFor(2);
    EXPECT_FLOAT_EQ(hub->levelProgressBar->fillAmount, 0.2f);
    EXPECT_FLOAT_EQ(manager->data.gameProgressValue, 0.2f);
}

TEST_F(UpgradeStandWorld, ASpeedLevelMakesTheShownBoatATenthFaster) {
    Build(500, {{ButtonType::speed, Rising()}});
    // Read after loading and before buying, so the check is on the factor 1.1 and not on a
    // particular boat's speed.
    const float before = mainBoat->currentBoat->moveSpeed;
    stand->OpenedStore();
    Button(ButtonType::speed).green->Click();
    EXPECT_FLOAT_EQ(mainBoat->currentBoat->moveSpeed, before * 1.1f);
    EXPECT_EQ(manager->data.upgradeSpeedLevel, 1);
    EXPECT_EQ(Banked(), 490);
}

// Refusal is tried along both ways in, the script's method and the button's click. The second case
// has plenty of money for a price of 40, so it also shows that being at the top wins over being
// able to pay.
TEST_F(UpgradeStandWorld, APressWhenShortOrAtTheTopChangesNothing) {
    struct Case {
        const char* what;
        int coins;
        int savedLevel;
        PanelButton::Shown shown;
    } cases[] = {
        {"short by one", 39, 0, PanelButton::Shown::gray},
        {"at the top", 1000, 5, PanelButton::Shown::max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        SaveLevel(ButtonType::capacity, c.savedLevel);
        Build(c.coins, {{ButtonType::capacity, eng::Curve::Constant(40)}});
        PanelButton& b = Button(ButtonType::capacity);
        stand->OpenedStore();
        EXPECT_EQ(b.shown(), c.shown) << Name(b.shown());
        const int capacity = player->myStorage->storageCapacity;
        const float fill = b.fill();
        b.script->Upgrade();
        b.green->Click();  // hidden, but a press must not get through either way
        StepFor(1);
        EXPECT_EQ(b.script->level, c.savedLevel);
        EXPECT_EQ(manager->data.upgradeCapacityLevel, c.savedLevel);
        EXPECT_EQ(Banked(), c.coins);
        EXPECT_EQ(Carried(), c.coins);
        EXPECT_EQ(player->myStorage->storageCapacity, capacity);
        // Exact equality, since a refused press must not start the fill moving at all.
        EXPECT_EQ(b.fill(), fill);
        EXPECT_EQ(hub->levelProgressBar->fillAmount, 0.0f) << "no purchase, no progress";
        EXPECT_EQ(b.shown(), c.shown) << Name(b.shown());
    }
}

// ---------------------------------------------------------------- loading

TEST_F(UpgradeStandWorld, SavedLevelsLoadIntoTheButtonAndLevelsPastTheTopAreClamped) {
    // Levels outside 0 to 5 are pulled to the nearer end and must log a warning, while 0, 4 and 5
    // load quietly. A saved 9 becomes 5 with a fill of 5 / 5 = 1; a saved -2 becomes 0 with an
    // empty bar.
    struct Case {
        int saved;
        int level;
        bool max;
        float fill;
        bool warns;
    } cases[] = {
        {0, 0, false, 0.0f, false},
        {4, 4, false, 0.8f, false},
        {5, 5, true, 1.0f, false},
        {9, 5, true, 1.0f, true},
        {-2, 0, false, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("saved capacity level " + std::to_string(c.saved));
        Restart();
        SaveLevel(ButtonType::capacity, c.saved);
        // Speed is saved too because the boat check below depends on it. A saved 9 must give 6 x
        // 1.1^5, about 9.66; a boat that read the raw number would come out near 14.15.
        SaveLevel(ButtonType::speed, c.saved);
        // With 1000 coins every price on the curve can be paid, so a button below the top has to
        // be green and never gray.
        Build(1000, {{ButtonType::capacity, Rising()}, {ButtonType::speed, Rising()}});
        PanelButton& b = Button(ButtonType::capacity);
        EXPECT_EQ(b.script->level, c.level);
        EXPECT_EQ(b.script->isMax(), c.max);
        EXPECT_FLOAT_EQ(b.fill(), c.fill);
        EXPECT_EQ(b.shown(), c.max ? PanelButton::Shown::max : PanelButton::Shown::green) << Name(b.shown());
        EXPECT_EQ(manager->data.upgradeCapacityLevel, c.level) << "the progress data keeps the clamped level";
        EXPECT_EQ(player->capacityLevel, c.level);
        // The boat loads before the buttons and must see the clamped level too.
        EXPECT_NEAR(mainBoat->currentBoat->moveSpeed, 6 * std::pow(1.1f, static_cast<float>(c.level)), 1e-3f);
        EXPECT_EQ(Warnings() > 0, c.warns);
    }
}

// ---------------------------------------------------------------- the fill bar

TEST_F(UpgradeStandWorld, TheBarEasesTowardTheNewLevelAndClosingThePanelLeavesItThere) {
    SaveLevel(ButtonType::fishing, 1);
    Build(1000, {{ButtonType::fishing, Rising()}});
    PanelButton& b = Button(ButtonType::fishing);
    stand->OpenedStore();
    b.green->Click();
    // The first step runs at once: a share 4 x frame time of the way from 0.2 to 0.4.
    EXPECT_NEAR(b.fill(), 0.2f + 0.2f * 4 * kDt, 1e-5f);
    float last = b.fill();
    // Each step covers a share of what is left, so the bar must keep growing yet stay short of 0.4
    // for as long as it is moving.
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_GT(b.fill(), last);
        EXPECT_LT(b.fill(), 0.4f);
        last = b.fill();
    }
    // Closes the panel while the fill is still under way. The bar must jump to its target here, or
    // it would be left partway with the panel hidden.
    hub->CloseStoreCanvas();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(b.fill(), 0.4f) << "a cut-short fill still shows the level bought";
    // Buying again while the bar is still moving starts over toward the new level.
    stand->OpenedStore();
    // Two clicks with no step between them: level 2 goes to 3 and then 4 while the first fill has
    // barely begun. The second must replace the first, so that the bar ends at 4 / 5 and the two
    // do not pull it toward different targets.
    b.green->Click();
    b.green->Click();
    EXPECT_EQ(b.script->level, 4);
    StepFor(4);
    EXPECT_EQ(b.fill(), 0.8f);
}

// ---------------------------------------------------------------- the press handler

TEST_F(UpgradeStandWorld, TheGreenButtonBuysThenPulsesAndShrinksWhileHeldInRealTime) {
    Build(1000, {{ButtonType::capacity, Rising()}});
    PanelButton& b = Button(ButtonType::capacity);
    stand->OpenedStore();
    Step();
    eng::Transform& t = b.green->transform();
    ASSERT_FLOAT_EQ(t.localScale().x, 1);
    // Paused game time: the shrink goes by real time.
    eng::Time::SetTimeScale(0);
    b.green->PointerDown();
    Step(2);
    // Two frames at 3 units of scale per real second. An animation driven by game time would still
    // be at 1 here, because the time scale is 0.
    EXPECT_NEAR(t.localScale().x, 1 - 2 * 3 * kDt, 1e-4f);
    Step(10);
    // Ten more frames are enough to reach the lower limit, where the shrinking stops however long
    // the button is held.
    EXPECT_FLOAT_EQ(t.localScale().x, 0.875f);
    EXPECT_EQ(b.script->level, 0) << "a click fires on release";
    // The list of played haptics is global, so it is emptied just before the release. The single
    // entry found afterwards then belongs to this click.
    eng::Haptics::ClearPlayed();
    b.green->PointerUp(true);
    EXPECT_EQ(b.script->level, 1);
    ASSERT_EQ(eng::Haptics::Played().size(), 1u);
    EXPECT_EQ(eng::Haptics::Played()[0], eng::HapticType::LightImpact);
    Step(10);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    eng::Time::SetTimeScale(1);
}

TEST_F(UpgradeStandWorld, AOnceOnlyButtonFiresOnceUntilItIsShownAgain) {
    // Two rows are needed: once the capacity button has switched itself off it cannot buy, so
    // another row has to make the purchase that brings it back.
    Build(1000, {{ButtonType::capacity, Rising()}, {ButtonType::speed, Rising()}});
    PanelButton& capacity = Button(ButtonType::capacity);
    capacity.click->once = true;
    // Moves the click from the release to the press, which is why PointerDown alone raises the
    // level below.
    capacity.green->fireOn = eng::PressMode::OnPress;
    stand->OpenedStore();
    Step();
    capacity.green->PointerDown();
    EXPECT_EQ(capacity.script->level, 1) << "fires on the press itself";
    capacity.green->PointerUp(true);
    capacity.green->PointerDown();
    capacity.green->PointerUp(true);
    EXPECT_EQ(capacity.script->level, 1) << "switched off after firing";
    EXPECT_FALSE(capacity.click->enabled());
    // Any purchase refreshes every button, which switches it on again.
    Button(ButtonType::speed).green->Click();
    EXPECT_TRUE(capacity.click->enabled());
    capacity.green->PointerDown();
    EXPECT_EQ(capacity.script->level, 2);
}

// ---------------------------------------------------------------- the stand

TEST_F(UpgradeStandWorld, WalkingInStopsTheAvatarAndOpensThePanelAndTheCloseButtonLetsItGo) {
    Build(100, {{ButtonType::capacity, eng::Curve::Constant(40)}});
    EXPECT_EQ(hub->upgradeStand, stand);
    EXPECT_EQ(stand->storeCanvas, panel) << "the stand takes the hub's panel";
    // The direction stays held to the end of the test. The avatar standing still is therefore the
    // panel's doing, and it walks on after closing with no new input.
    Hold({0, 1});
    ASSERT_TRUE(StepUntil([&] { return stand->opened; }, 3)) << "the avatar walks into the booth";
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(player->movement_type, Player::MovementType::store);
    StepFor(0.5f);
    EXPECT_EQ(glm::length(player->myAgent->velocity()), 0) << "stands still with the key held";
    // Recorded after half a second, when the avatar has come to rest, so the next half second must
    // show no drift.
    const eng::Vec3 stoodAt = player->transform().position();
    StepFor(0.5f);
    EXPECT_NEAR(glm::length(player->transform().position() - stoodAt), 0, 1e-4f);
    closeButton->Click();
    EXPECT_FALSE(stand->opened);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(player->movement_type, Player::MovementType::normal);
    StepFor(0.5f);
    EXPECT_GT(glm::length(player->transform().position() - stoodAt), 1) << "walks on";
}

TEST_F(UpgradeStandWorld, AfterClosingTheJoystickBackgroundShowsAsTheJoystickWouldShowIt) {
    struct Case {
        bool hideWhenReleased;
        bool shownAfterClose;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hideWhenReleased ? "shown only while pressed" : "always shown");
        Restart();
        Build(100, {{ButtonType::capacity, eng::Curve::Constant(40)}});
        // Connected after Build, which creates the background. The hub has its own pointer to the
        // same object, so closing the panel and pressing the joystick both switch this one object.
        hub->joystick->background = background->GetComponent<eng::RectTransform>();
        hub->joystick->hideWhenReleased = c.hideWhenReleased;
        stand->OpenedStore();
        EXPECT_FALSE(background->activeSelf());
        hub->CloseStoreCanvas();
        // Closing must follow the joystick's own rule and not simply turn the background on: with
        // hideWhenReleased set and no finger down, it has to stay hidden.
        EXPECT_EQ(background->activeSelf(), c.shownAfterClose);
        hub->joystick->BeginDrag(eng::Vec2(100, 100), eng::Vec2(540, 960));
        EXPECT_TRUE(background->activeSelf()) << "a press shows it";
    }
}

TEST_F(UpgradeStandWorld, OpeningAnOpenPanelAndClosingAClosedOneChangeNothing) {
    Build(100, {{ButtonType::capacity, eng::Curve::Constant(40)}});
    PanelButton& b = Button(ButtonType::capacity);
    // Closing a closed panel does not take the avatar off its boat.
    player->movement_type = Player::MovementType::boat;
    hub->CloseStoreCanvas();
    EXPECT_EQ(player->movement_type, Player::MovementType::boat);
    EXPECT_FALSE(panel->activeSelf());
    // Undoes the boat mode set for the first half, so that the opening below starts from an avatar
    // on foot.
    player->movement_type = Player::MovementType::normal;

    stand->OpenedStore();
    ASSERT_EQ(b.shown(), PanelButton::Shown::green);
    // Once open: money lost elsewhere, a drag on the joystick, the avatar moved on.
    manager->WithdrawMoney(80);
    hub->joystick->BeginDrag(eng::Vec2(100, 100), eng::Vec2(540, 960));
    player->movement_type = Player::MovementType::normal;
    stand->OpenedStore();
    // Only 100 - 80 = 20 is left against a price of 40, so a refresh would have turned the button
    // gray. Still being green proves that the second opening did none.
    EXPECT_EQ(b.shown(), PanelButton::Shown::green) << "no refresh";
    EXPECT_TRUE(hub->joystick->dragging()) << "no reset";
    // A second opening that ran in full would have put the avatar back into store mode.
    EXPECT_EQ(player->movement_type, Player::MovementType::normal);
    EXPECT_TRUE(stand->opened);
}

TEST_F(UpgradeStandWorld, OpeningTheStandAtTheUpgradeStageEndsTheTutorial) {
    struct Case {
        TutorialStage stage;
        bool ends;
    } cases[] = {{TutorialStage::upgrade, true}, {TutorialStage::sellFish, false}, {TutorialStage::idle, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumNames(c.stage)[static_cast<int>(c.stage)]);
        Restart();
        Build(100, {{ButtonType::capacity, eng::Curve::Constant(40)}});
        // Created after Build and before the stand opens, a new one for each case, so the recorded
        // calls come from this opening alone.
        auto& tutorial = world->CreateObject("Tutorial").AddComponent<test::TestTutorial>();
        tutorial.index = static_cast<int>(c.stage);
        stand->OpenedStore();
        EXPECT_EQ(tutorial.finished, c.ends);
        EXPECT_EQ(manager->data.tutorialFinished, c.ends);
        if (c.ends) {
            // The order is part of the check: the stage is set to idle first, and the tutorial is
            // finished after that.
            EXPECT_EQ(tutorial.calls, (std::vector<std::string>{"TutorialSet idle", "FinishTutorial"}));
        } else {
            EXPECT_TRUE(tutorial.calls.empty());
        }
    }
}

TEST_F(UpgradeStandWorld, TheRodStandUpgradesTheRodOfEveryFishermanOnItsBoatAndClosesItsPanel) {
    // No rows are built, so Button() must not be used in this test. The rod stand has a panel and
    // a boat of its own.
    Build(0, {});
    // The empty slot is deliberate: upgrading walks the whole list and must pass over a missing
    // fisherman.
    ModelBoat(0).FisherList = {fisher, nullptr};
    eng::GameObject& rodPanel = world->CreateObject("RodPanel");
    rodPanel.SetActive(false);
    auto& rods = world->CreateObject("RodStand").AddComponent<RodStore>();
    rods.storeCanvas = &rodPanel;
    rods.currentBoat = &ModelBoat(0);
    rods.OpenedStore();
    EXPECT_TRUE(rods.opened);
    EXPECT_TRUE(rodPanel.activeSelf());
    const int before = rod->rodLevel;
    rods.SellObject();
    EXPECT_EQ(rod->rodLevel, before + 1);
    // Rod models are indexed by level, so the list needs an entry one past the starting level.
    EXPECT_TRUE(rod->rodList[static_cast<std::size_t>(before + 1)]->activeSelf()) << "the next rod model shows";
    // Set by hand to something other than zero, so that the zero checked after closing shows a
    // real reset.
    rods.objectCount = 3;
    rods.ClosedStore();
    EXPECT_FALSE(rods.opened);
    EXPECT_FALSE(rodPanel.activeSelf());
    EXPECT_EQ(rods.objectCount, 0);
}

}  // namespace
}  // namespace avatar_test
