// The money display: the counter, earning (both moneys at once, then ten screen coins on
// a fixed schedule), paying, and the hub's start handing the banked money to the counter.
#include <gtest/gtest.h>

#include "economy/i_token_receiver.h"
#include "core/sa.h"
#include "platform/animation.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "player/player.h"
#include "tests/economy_test_world.h"

namespace economy_test {
namespace {

using eng::Vec3;

// Follows money through two counts that can differ for a while: the banked one in the game
// manager's data and the carried one in the avatar's storage. SetUp builds the hub's level
// display, the game manager, a camera and the avatar, but no counter. A test adds the counter with
// MakeMoneyManager, and does so before LoadSavedMoney, because starting the game writes the banked
// money to it. Earning raises both counts before a screen coin moves, while paying by tokens
// lowers carried money first and banked money when TestDealer receives each coin.
class EconomyMoney : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        eng::GameObject& bar = world->CreateObject("Bar");
        hub->levelProgressBar = &bar.AddComponent<eng::Image>();
        hub->levelProgressText = &world->CreateObject("Level").AddComponent<eng::Text>();
        gm = &world->CreateObject("Game").AddComponent<GameManager>();

        eng::GameObject& cam = world->CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition(Vec3(0, 10, -10));
        // From (0, 10, -10) this direction points at the origin, which keeps the avatar at (1, 0,
        // 2) in front of the camera.
        cam.transform().SetRotation(eng::LookRotation(Vec3(0, -10, 10)));
        camera = &cam.AddComponent<eng::Camera>();

        avatar = &world->CreateObject("Avatar");
        avatar->transform().SetPosition(Vec3(1, 0, 2));
        carried = &MakeStorage("Storage", Vec3(1, 0, 2), &avatar->transform());
        avatar->AddComponent<Player>().myStorage = carried;
    }

    // The counter on a screen canvas; its parent, the icon, is where coins land.
    MoneyManager& MakeMoneyManager(int screenCoins) {
        eng::GameObject& canvas = world->CreateObject("ScreenCanvas");
        canvas.AddComponent<eng::Canvas>();
        Stretch(canvas.AddComponent<eng::RectTransform>());
        eng::GameObject& panel = world->CreateObject("MoneyCounter", &canvas.transform());
        auto& panelRect = panel.AddComponent<eng::RectTransform>();
        panelRect.anchorMin = panelRect.anchorMax = panelRect.pivot = {1, 1};
        // Measured from the top-right corner, where anchors and pivot both sit. On a 720 by 1280
        // screen the panel spans x 500 to 700 and y 1116 to 1180, so its centre is (600, 1148).
        panelRect.anchoredPosition = {-20, -100};
        panelRect.sizeDelta = {200, 64};
        auto& animator = panel.AddComponent<eng::Animator>();
        animator.controller = "Animators/MoneyCounter";
        eng::GameObject& icon = world->CreateObject("Icon", &panel.transform());
        icon.AddComponent<eng::RectTransform>().sizeDelta = {48, 48};
        eng::GameObject& amount = world->CreateObject("Amount", &icon.transform());
        amount.AddComponent<eng::RectTransform>();
        eng::GameObject& coins = world->CreateObject("ScreenCoins", &canvas.transform());
        Stretch(coins.AddComponent<eng::RectTransform>());

        eng::GameObject& m = world->CreateObject("MoneyManager");
        money = &m.AddComponent<MoneyManager>();
        money->moneyDisplay = &amount.AddComponent<eng::Text>();
        money->moneyAnimator = &animator;
        for (int i = 0; i < screenCoins; ++i) {
            eng::GameObject& coin = world->CreateObject("ScreenCoin" + std::to_string(i), &coins.transform());
            coin.SetActive(false);
            coin.AddComponent<eng::RectTransform>().sizeDelta = {56, 56};
            auto& flight = coin.AddComponent<CurveMovement>();
            flight.obj_type = objType::money;
            flight.scaleCurve = eng::Curve::Constant(1);
            // The depth coin, Face, Text is relied on by Coin, which climbs two parents from the
            // listed text to reach the flight component.
            eng::GameObject& face = world->CreateObject("Face", &coin.transform());
            eng::GameObject& label = world->CreateObject("Text", &face.transform());
            auto& text = label.AddComponent<eng::Text>();
            text.text = "+";
            money->moneyTextList.push_back(&text);
        }
        landing = &icon.transform();
        return *money;
    }

    // Anchors on opposite corners with no extra size make the rectangle exactly as large as its
    // parent.
    static void Stretch(eng::RectTransform& r) {
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
    }

    // The game manager's load: the save's coins become the banked money and the hub starts the game.
    void LoadSavedMoney(int coins) {
        // The save data is static and outlives a test, so an existing object is reused and only
        // its coins are overwritten.
        if (!StandardAssets::SA::SaveData) StandardAssets::SA::SaveData = new StandardAssets::SaveData();
        StandardAssets::SA::SaveData->coins = coins;
        gm->LoadData();
        // Set by hand so that both counts start equal and a later difference comes from the call
        // under test.
        carried->moneyCount = coins;
    }

    CurveMovement& Coin(int i) { return *money->moneyTextList[static_cast<std::size_t>(i)]->transform().parent()->parent()->gameObject().GetComponent<CurveMovement>(); }

    GameManager* gm = nullptr;
    eng::Camera* camera = nullptr;
    eng::GameObject* avatar = nullptr;
    Storage* carried = nullptr;
    MoneyManager* money = nullptr;
    eng::Transform* landing = nullptr;
};

TEST_F(EconomyMoney, StartingTheGameShowsTheBankedMoneyOnTheCounter) {
    // The counter has to exist before the load, which is what writes 777 to it.
    MakeMoneyManager(1);
    LoadSavedMoney(777);
    EXPECT_EQ(money->moneyDisplay->text, "777");
}

TEST_F(EconomyMoney, TheCounterShowsPlainDigits) {
    MakeMoneyManager(1);
    for (auto [value, shown] : {std::pair{1234, "1234"}, {0, "0"}, {1234567, "1234567"}, {-5, "-5"}}) {
        // Written past the earning and paying calls, so the text can only change through
        // UpdateMoney reading the banked money again.
        gm->data.gameMoney = value;
        money->UpdateMoney();
        EXPECT_EQ(money->moneyDisplay->text, shown);
    }
}

TEST_F(EconomyMoney, AnEarningOf35RaisesBothMoneysAtOnceThenTenCoinsFollowOnTheirSchedule) {
    // Twelve coins for ten launches keep index from wrapping to 0, so each rise of index below
    // stands for one launch.
    MakeMoneyManager(12);
    LoadSavedMoney(100);
    Step(1);
    money->MoneyGain(35, &avatar->transform());
    EXPECT_EQ(gm->data.gameMoney, 135);
    EXPECT_EQ(carried->moneyCount, 135);
    EXPECT_EQ(money->moneyDisplay->text, "135");
    EXPECT_EQ(money->index, 0);

    // At 60 steps a second 0.02 k s is 1.2 k frames, rounded up: the first coin at 1.2 leaves on
    // frame 2, the fifth at exactly 6 on frame 6, the sixth at 7.2 on frame 8. That is why frame 7
    // has no launch.
    std::vector<int> launchFrames;
    int last = 0;
    for (int f = 1; f <= 30; ++f) {
        world->Step(kDt);
        if (money->index != last) launchFrames.push_back(f);
        EXPECT_LE(money->index - last, 1) << "two coins in one frame at " << f;
        last = money->index;
    }
    // The k-th coin leaves on the first frame at or after 0.02 k s: the tenth at 0.2 s.
    EXPECT_EQ(launchFrames, (std::vector<int>{2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    EXPECT_EQ(gm->data.gameMoney, 135);  // the coins only show it
}

TEST_F(EconomyMoney, AScreenCoinRisesFromAboveTheEarnerAndFliesIntoTheCounter) {
    MakeMoneyManager(2);
    LoadSavedMoney(0);
    Step(1);
    // Called directly, this launches one coin at once, without the delay that MoneyGain puts
    // before its first coin.
    money->EarnMoney(0, &avatar->transform());
    CurveMovement& coin = Coin(0);
    // One unit above the avatar's position of (1, 0, 2), projected to screen pixels.
    Vec3 start = camera->WorldToScreenPoint(Vec3(1, 1, 2));
    EXPECT_TRUE(coin.gameObject().activeSelf());
    EXPECT_TRUE(coin.isActive);
    EXPECT_TRUE(coin.moneyActive);
    EXPECT_TRUE(coin.isClosed);
    EXPECT_EQ(coin.targetStorage, nullptr);
    EXPECT_EQ(coin.startPos, start);
    EXPECT_EQ(coin.transform().localScale(), Vec3(0, 0, 0));
    EXPECT_EQ(money->moneyTextList[0]->text, "");
    Vec3 end = CurveMovement::FlightPositionOf(*landing);
    EXPECT_EQ(coin.end, end);
    // The icon sits at the counter panel's centre: 20 px in and 100 + 32 px down from the top-right corner.
    EXPECT_FLOAT_EQ(end.x, 720 - 20 - 100);
    EXPECT_FLOAT_EQ(end.y, 1280 - 100 - 32);
    // Checks the rectangle as laid out on the screen, since a correct startPos alone would not
    // show that the coin was placed there.
    eng::UiRect r = coin.GetComponent<eng::RectTransform>()->ScreenRect(eng::Input::screenSize());
    EXPECT_FLOAT_EQ(r.center().x, start.x);
    EXPECT_FLOAT_EQ(r.center().y, start.y);
    EXPECT_EQ(money->index, 1);

    int frames = StepUntil([&] { return !coin.isActive; }, 60);
    EXPECT_EQ(frames, kFlightFrames);
    EXPECT_FALSE(coin.gameObject().activeSelf());
    EXPECT_TRUE(money->moneyAnimator->IsInState(0, "popup"));
}

TEST_F(EconomyMoney, WithTooFewScreenCoinsTheCoinsCycleAndEachLandsBeforeItLeavesAgain) {
    // Launches take coins 0, 1, 2 and then 0 again, so ten of them leave index at 10 mod 3 = 1.
    // The fourth launch finds coin 0 still flying, which the log line reports.
    MakeMoneyManager(3);
    LoadSavedMoney(0);
    // An earning of 5 sends ten coins just as 35 does: their number does not follow the amount.
    money->MoneyGain(5, &avatar->transform());
    Step(60);
    EXPECT_EQ(money->index, 1);  // ten coins through three
    EXPECT_TRUE(eng::Log::Contains("Token ScreenCoin0 was taken again in flight: its pool is too small"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Coin(i).gameObject().activeSelf());
}

TEST_F(EconomyMoney, LosingMoneyLowersOnlyTheBankedMoney) {
    MakeMoneyManager(1);
    LoadSavedMoney(50);
    // Only 50 - 12 = 38 reaches the bank. The carried count stays, because a payment by tokens has
    // already lowered it at take-off.
    money->LoseMoney(12);
    EXPECT_EQ(gm->data.gameMoney, 38);
    EXPECT_EQ(carried->moneyCount, 50);
    EXPECT_EQ(money->moneyDisplay->text, "38");
}

// The boat dealer takes each landing token from the banked money.
class TestDealer : public eng::Component, public ITokenReceiver {
public:
    // Goes through the static scr, so a MoneyManager has to exist before the first coin lands.
    void CoinLanded(int amount) override { MoneyManager::scr->LoseMoney(amount); }
    void FishLanded(Storage&, int) override {}
};

TEST_F(EconomyMoney, PayingADealerWithTokensLowersCarriedAtTakeOffAndBankedAtLanding) {
    eng::Registry::Get().AddComponent<TestDealer>("TestDealer");
    MakeMoneyManager(1);
    MakePools(0, 20);
    LoadSavedMoney(30);
    Storage& dealer = MakeStorage("Dealer", Vec3(8, 0, 0));
    Step(1);
    dealer.gameObject().AddComponent<TestDealer>();
    carried->SendObjectType(dealer.storagePoint->position(), 12, objType::money, &dealer);
    // Long enough for one coin to leave and none to land: carried is 30 - 1 = 29 while the bank
    // still holds 30.
    Step(6);
    EXPECT_EQ(carried->moneyCount, 29);
    EXPECT_EQ(gm->data.gameMoney, 30);
    // Counted from after those six steps, so a full flight time here means the first coin took off
    // on the sixth.
    int landedAt = StepUntil([&] { return gm->data.gameMoney < 30; }, 60);
    EXPECT_EQ(landedAt, kFlightFrames);
    // Lets the other eleven coins leave and land, after which both counts agree again at 30 - 12 =
    // 18.
    Step(120);
    EXPECT_EQ(carried->moneyCount, 18);
    EXPECT_EQ(gm->data.gameMoney, 18);
    EXPECT_EQ(money->moneyDisplay->text, "18");
}

}  // namespace
}  // namespace economy_test
