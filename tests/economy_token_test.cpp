// Flying tokens: the flight and its landing frame, what each receiver gets, a token taken
// again in flight, the pools' cycling, the random control point and the quadratic curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "economy/curve_manager.h"
#include "economy/money.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "tests/economy_test_world.h"
#include "tests/support/screen_canvas.h"

namespace economy_test {
namespace {

using eng::Vec3;

// Follows CurveMovement tokens from launch to delivery, largely frame by frame in a stepped world.
// Launch fills a token's fields by hand, so the flight tests need no sender, while the reuse tests
// go through SendObjectType and PoolManager's cyclic indices. A landing passes from the token to
// its targetStorage and on to the TestStand on that object, which adds a line to landings. Frame
// numbers hold only for 60 steps a second and for hub->totalTime, which is 0.5 s unless a test
// changes it before the launch.
class EconomyToken : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        target = &MakeStorage("Stand", Vec3(10, 0, 0));
        Step(1);
    }

    // ReleaseForLaunch comes before the fields are overwritten, because the token may still hold
    // the target and amount of an earlier flight. The object is shown last, once course, load and
    // scale are set. The default course peaks half way at y = 0.5 * 5 = 2.5.
    void Launch(CurveMovement& token, Storage* to, int amount, Vec3 from = Vec3(0, 0, 0), Vec3 mid = Vec3(5, 5, 0),
                Vec3 end = Vec3(10, 0, 0)) {
        token.ReleaseForLaunch();
        token.startPos = from;
        token.mid = mid;
        token.end = end;
        token.targetStorage = to;
        token.myMoneyCount = amount;
        token.isClosed = true;
        token.resetScale();
        token.isActive = true;
        token.gameObject().SetActive(true);
    }

    Storage* target = nullptr;
};

TEST_F(EconomyToken, FliesAlongTheCurveAndLandsOnTheFirstFrameAfterTheFlownTimeReachesTheFlightTime) {
    // At 60 frames a second a flight of T seconds lands on frame 60 T, and frame k is drawn
    // at t = (k - 1) / (60 T): on the curve from (0,0,0) over (5,5,0) to (10,0,0) that is
    // the point (10 t, 10 t (1 - t), 0).
    struct Case {
        float flightTime;
        int landingFrame;
    };
    for (const Case& c : {Case{0.5f, 30}, Case{0.3f, 18}, Case{0.25f, 15}}) {
        SCOPED_TRACE(c.flightTime);
        hub->totalTime = c.flightTime;
        CurveMovement& token = MakeToken("Token", objType::money, nullptr);
        token.scaleCurve = eng::Curve::Linear(0, 0, 1, 2);
        Launch(token, nullptr, 1, Vec3(0, 0, 0), Vec3(5, 5, 0), Vec3(10, 0, 0));
        for (int frame = 1; frame <= c.landingFrame; ++frame) {
            ASSERT_TRUE(token.isActive) << "landed early, before frame " << frame;
            Step(1);
            // Frame 1 has no flown time and draws the start. The landing frame still draws a point
            // short of the end: for 0.5 s, t = 29/30 gives (9.667, 0.322, 0), not (10, 0, 0).
            const float t = static_cast<float>(frame - 1) / (60 * c.flightTime);
            const Vec3 at = token.transform().position();
            EXPECT_NEAR(at.x, 10 * t, 1e-4f) << "frame " << frame;
            EXPECT_NEAR(at.y, 10 * t * (1 - t), 1e-4f) << "frame " << frame;
        }
        EXPECT_FALSE(token.isActive) << "still flying after frame " << c.landingFrame;
        EXPECT_FALSE(token.gameObject().activeSelf());
        EXPECT_EQ(token.elapsedTime(), 0.0f);
        world->Destroy(token.gameObject());
    }
}

// The scale chases the curve instead of being set to it: each frame adds (2 t - scale) * t. On
// frame 3, t = 2/30 gives 0.002222 + (0.133333 - 0.002222) / 15 = 0.010963. The result therefore
// depends on the frame rate as well as on the curve.
TEST_F(EconomyToken, GrowsTowardItsScaleCurveByTheFlownShareOfTheFlight) {
    // Each frame the scale moves the share t of the way to the curve's 2 t: from 0 to 1/450
    // on frame 2 (t = 1/30), 0.010963 on frame 3, 0.91875 half way and 1.93095 on the
    // landing frame, drawn at t = 29/30.
    const std::map<int, float> expected = {{1, 0}, {2, 1.0f / 450}, {3, 0.010963f}, {16, 0.918755f}, {30, 1.930946f}};
    CurveMovement& token = MakeToken("Token", objType::money, nullptr);
    token.scaleCurve = eng::Curve::Linear(0, 0, 1, 2);
    Launch(token, nullptr, 1);
    for (int frame = 1; frame <= 30; ++frame) {
        Step(1);
        auto it = expected.find(frame);
        if (it == expected.end()) continue;
        EXPECT_NEAR(token.transform().localScale().x, it->second, 1e-5f) << "frame " << frame;
        EXPECT_EQ(token.transform().localScale(), Vec3(token.transform().localScale().x)) << "frame " << frame;
    }
    EXPECT_FALSE(token.isActive);
}

// With t = 0 the first step toward the curve is zero, even for MakeToken's constant curve of 1.
// Frame 2 has t = 1/30 and a scale of about 0.033.
TEST_F(EconomyToken, OnItsFirstFrameATokenLaunchedAtScaleZeroStaysAtZero) {
    CurveMovement& token = MakeToken("Token", objType::money, nullptr);
    Launch(token, nullptr, 1);
    Step(1);
    EXPECT_EQ(token.transform().localScale(), Vec3(0, 0, 0));
    EXPECT_EQ(token.transform().position(), Vec3(0, 0, 0));
    Step(1);
    EXPECT_GT(token.transform().localScale().x, 0.0f);
}

// One storage goes through every kind of stand. The token's type and the stand's kind together
// choose the call and whether the amount is passed on: a coin carrying 3 reaches a port as 3, but
// at the fish market it becomes a single OrderMoney.
TEST_F(EconomyToken, EachReceiverGetsWhatLandsOnItsStorage) {
    struct Case {
        const char* name;
        objType carries;
        StandKind stand;
        int amount;
        std::vector<std::string> landed;
        // The storage's own count after the landing. It rises by one per fish token at the market,
        // whatever the token carries: 6 fish give 1.
        int standFish;
    };
    const Case cases[] = {
        {"coin at a port store", objType::money, StandKind::portStore, 3, {"port BuyObject 3"}, 0},
        {"coin at a dock stand", objType::money, StandKind::dockStore, 3, {"dock BuyObject 3"}, 0},
        {"coin at a boat dealer", objType::money, StandKind::upgradeMan, 12, {"dealer BuyObject 12"}, 0},
        {"coin carrying 3 at the fish market lays one item", objType::money, StandKind::fishStore, 3,
         {"market OrderMoney"}, 0},
        {"fish carrying 6 at the fish market", objType::fish, StandKind::fishStore, 6, {"market BuyObject 6"}, 1},
        {"fish at a port store lays one fish", objType::fish, StandKind::portStore, 4, {"port PlaceFish"}, 0},
        {"coin at a storage without a stand", objType::money, StandKind::none, 2, {}, 0},
        {"fish at a storage without a stand", objType::fish, StandKind::none, 2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share landings, the storage and its stand, so the leftovers of the previous
        // round have to go first.
        landings.clear();
        target->fishCount = 0;
        PutStand(*target, c.stand);
        CurveMovement& token = MakeToken("Token", c.carries, nullptr);
        Launch(token, target, c.amount);
        Step(40);
        EXPECT_EQ(landings, c.landed);
        EXPECT_EQ(target->fishCount, c.standFish);
        EXPECT_EQ(token.targetStorage, nullptr);
        EXPECT_FALSE(token.isActive);
        world->Destroy(token.gameObject());
    }
}

TEST_F(EconomyToken, ATokenWithoutATargetLandsQuietly) {
    PutStand(*target, StandKind::upgradeMan);
    CurveMovement& token = MakeToken("Token", objType::money, nullptr);
    Launch(token, nullptr, 5);
    Step(40);
    EXPECT_TRUE(landings.empty());
    EXPECT_FALSE(token.isActive);
}

// Both stands write to the same log, so a second delivery would add "dealer BuyObject 2" and break
// the comparison. The stand added first gets the coin.
TEST_F(EconomyToken, OneStandTakesTheCoinEvenWhenTheObjectCarriesTwo) {
    PutStand(*target, StandKind::portStore);
    test::TestStand& second = target->gameObject().AddComponent<test::TestStand>();
    second.kind = "upgrademan";
    second.log = &landings;
    CurveMovement& token = MakeToken("Token", objType::money, nullptr);
    Launch(token, target, 2);
    Step(40);
    EXPECT_EQ(landings, std::vector<std::string>{"port BuyObject 2"});
}

// A pool of one coin forces the reuse. The first load takes off on frame 6 and would land on frame
// 36. The second send, made on frame 12, needs the same token on frame 18, so the first load is
// paid out there, 18 frames early, and the new flight lands on frame 48.
TEST_F(EconomyToken, ATokenTakenAgainInFlightDeliversItsFirstLoadAtOnceThenFliesTheNewCourse) {
    MakePools(0, 1);
    Storage& sender = MakeStorage("Sender", Vec3(0, 0, 0));
    Storage& second = MakeStorage("Second", Vec3(-10, 0, 0));
    Step(1);
    PutStand(*target, StandKind::upgradeMan);
    PutStand(second, StandKind::dockStore);
    auto first = [&] { return std::count(landings.begin(), landings.end(), "dealer BuyObject 1"); };
    auto later = [&] { return std::count(landings.begin(), landings.end(), "dock BuyObject 1"); };
    sender.moneyCount = 2;
    sender.SendObjectType(target->storagePoint->position(), 1, objType::money, target);
    Step(12);  // took off at 0.1 s, half way at 0.2 s
    sender.SendObjectType(second.storagePoint->position(), 1, objType::money, &second);
    Step(5);
    EXPECT_EQ(first(), 0);
    Step(1);  // the same coin leaves again
    EXPECT_EQ(first(), 1);
    EXPECT_TRUE(eng::Log::Contains("Token Coin0 was taken again in flight: its pool is too small"));
    CurveMovement& coin = *pools->CoinList[0]->GetComponent<CurveMovement>();
    EXPECT_TRUE(coin.isActive);
    EXPECT_EQ(coin.targetStorage, &second);
    EXPECT_EQ(coin.elapsedTime(), 0.0f);  // a whole new flight
    int frames = StepUntil([&] { return later() > 0; }, 60);
    EXPECT_EQ(frames, kFlightFrames);
    // Paid once at the retake, and not again when the token lands at the second storage.
    EXPECT_EQ(first(), 1);
    EXPECT_EQ(sender.moneyCount, 0);
}

TEST_F(EconomyToken, PoolsAreUsedInCyclicOrder) {
    PoolManager& p = MakePools(2, 3);
    std::vector<int> coins, fish;
    for (int i = 0; i < 4; ++i) {
        coins.push_back(p.coinIndex);
        fish.push_back(p.moneyFishindex);
        p.CoinUpdate();
        p.MoneyFishUpdate();
    }
    EXPECT_EQ(coins, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(fish, (std::vector<int>{0, 1, 0, 1}));
}

// A 0.05 s flight lasts 3 frames and take-offs are 6 frames apart, so the coins leaving on frames
// 6, 12 and 18 have all landed by frame 21. The fourth leaves on frame 24 and finds coin 0 idle,
// so the index moves on to 1 and no warning is logged.
TEST_F(EconomyToken, TheFourthCoinOfAThreeCoinPoolIsTheFirstAgain) {
    hub->totalTime = 0.05f;  // each coin lands before the next leaves
    MakePools(0, 3);
    Storage& sender = MakeStorage("Sender", Vec3(0, 0, 0));
    Step(1);
    PutStand(*target, StandKind::dockStore);
    sender.moneyCount = 4;
    sender.SendObjectType(target->storagePoint->position(), 4, objType::money, target);
    Step(24);  // the fourth leaves at 0.4 s
    EXPECT_EQ(pools->coinIndex, 1);
    EXPECT_TRUE(pools->CoinList[0]->GetComponent<CurveMovement>()->isActive);
    EXPECT_FALSE(pools->CoinList[1]->activeSelf());
    EXPECT_FALSE(pools->CoinList[2]->activeSelf());
    EXPECT_EQ(landings, std::vector<std::string>(3, "dock BuyObject 1"));
    Step(10);
    EXPECT_EQ(landings.size(), 4u);
    EXPECT_FALSE(eng::Log::Contains("Token Coin0 was taken again in flight: its pool is too small"));
}

// A path of no length has no sideways direction. The exact comparison would also fail on NaN,
// which dividing by that length could bring in.
TEST_F(EconomyToken, TheRandomControlPointOfAZeroLengthPathIsItsStart) {
    CurveMovement& token = MakeToken("Token", objType::money, nullptr);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(360, 640, 12), Vec3(-3, 2, 1)}) {
        for (int seed = 1; seed <= 3; ++seed) {
            eng::Random::Seed(static_cast<std::uint64_t>(seed));
            EXPECT_EQ(token.GetRandomMid(p, p), p);
        }
    }
}

// Repeats the two draws from the same seed to work out the expected point, so their order and
// bounds must match those in GetRandomMid. With a = 0.25 the point lies at x = 150; a never
// exceeds 0.5, which keeps x between 100 and 200.
TEST_F(EconomyToken, TheRandomControlPointLiesOnTheFirstHalfPushedSideways) {
    CurveMovement& token = MakeToken("Token", objType::money, nullptr);
    Vec3 start(100, 200, 5), end(300, 200, 5);  // along x: sideways is -y
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        eng::Random::Seed(seed);
        float a = eng::Random::Range(0.0f, 0.5f);  // the along-the-path share is drawn first
        float b = eng::Random::Range(-token.r(), token.r());
        eng::Random::Seed(seed);
        Vec3 mid = token.GetRandomMid(start, end);
        EXPECT_FLOAT_EQ(mid.x, 100 + 200 * a);
        EXPECT_FLOAT_EQ(mid.y, 200 - b);
        EXPECT_FLOAT_EQ(mid.z, 5);
        EXPECT_LE(std::abs(mid.y - 200), 400.0f);
    }
}

// At t = 0.5 the weights 0.25, 0.5 and 0.25 give (2, 2, 0.5). Past the end, t = 1.5 has the
// weights 0.25, -1.5 and 2.25 and gives (6, -6, 4.5), while the clamped form stays at c.
TEST(EconomyCurve, CurveClampsItsParameterAndTheUnclampedOneExtrapolates) {
    Vec3 a(0, 0, 0), b(2, 4, 0), c(4, 0, 2);
    EXPECT_EQ(CurveManager::Curve(a, b, c, 0.5f), a * 0.25f + b * 0.5f + c * 0.25f);
    EXPECT_EQ(CurveManager::Curve(a, b, c, 0), a);
    EXPECT_EQ(CurveManager::Curve(a, b, c, 1), c);
    EXPECT_EQ(CurveManager::Curve(a, b, c, -0.5f), a);
    EXPECT_EQ(CurveManager::Curve(a, b, c, 3), c);
    for (float t : {-0.5f, 0.25f, 1.5f, 2.0f}) {
        SCOPED_TRACE(t);
        Vec3 bernstein = a * ((1 - t) * (1 - t)) + b * (2 * (1 - t) * t) + c * (t * t);
        Vec3 got = CurveManager::CurveUnclamped(a, b, c, t);
        EXPECT_NEAR(got.x, bernstein.x, 1e-5f);
        EXPECT_NEAR(got.y, bernstein.y, 1e-5f);
        EXPECT_NEAR(got.z, bernstein.z, 1e-5f);
    }
    EXPECT_NE(CurveManager::CurveUnclamped(a, b, c, 1.5f), c);
}

// On a canvas the flight position is the centre of the rectangle on screen, and MoveTo and
// FlightPositionOf must agree on that.
TEST_F(EconomyToken, ATokenOnAScreenCanvasMovesItsRectangleWithItsPosition) {
    eng::GameObject& canvas = test::FullScreenCanvas(*world);
    eng::GameObject& coin = world->CreateObject("Coin", &canvas.transform());
    auto& rect = coin.AddComponent<eng::RectTransform>();
    rect.sizeDelta = {40, 40};
    auto& token = coin.AddComponent<CurveMovement>();
    token.MoveTo(Vec3(100, 300, 7));
    eng::UiRect r = rect.ScreenRect(eng::Input::screenSize());
    EXPECT_FLOAT_EQ(r.center().x, 100);
    EXPECT_FLOAT_EQ(r.center().y, 300);
    Vec3 landing = CurveMovement::FlightPositionOf(coin.transform());
    EXPECT_FLOAT_EQ(landing.x, 100);
    EXPECT_FLOAT_EQ(landing.y, 300);
    // A world object is where its transform is.
    EXPECT_EQ(CurveMovement::FlightPositionOf(target->transform()), Vec3(10, 0, 0));
}

// Steps of 1/64 s add up exactly in binary, so 16 of them make 0.25 and the test can tell reaching
// the delay from passing it. The delay is 0.125 * 2.
TEST_F(EconomyToken, AMoneyItemHidesAfterItsScheduledDelayOrAtOnceWhenClosed) {
    eng::GameObject& item = world->CreateObject("Item");
    auto& token = item.AddComponent<CurveMovement>();
    auto& money = item.AddComponent<Money>();
    EXPECT_EQ(money.curve, &token);
    money.Test(0.125f, 2);
    EXPECT_FLOAT_EQ(money.total, 0.25f);
    Step(16, 1.0f / 64);  // exactly 0.25 s: not yet past
    EXPECT_TRUE(item.activeSelf());
    Step(1, 1.0f / 64);
    EXPECT_FALSE(item.activeSelf());
    EXPECT_FALSE(money.active);

    eng::GameObject& other = world->CreateObject("Other");
    other.AddComponent<Money>().CloseMoney();
    EXPECT_FALSE(other.activeSelf());
}

// The second ChangeType must hide the seahorse model as well as show the squid, since a pooled
// token may carry another species on its next trip.
TEST_F(EconomyToken, TheFishTokenShowsOnlyTheModelOfTheSpecies) {
    MakePools(1, 0);
    auto* models = pools->moneyFishList[0]->GetComponent<MoneyFishType>();
    models->ChangeType(Fish_Type::seahorse);
    models->ChangeType(Fish_Type::squid);
    for (int s = 0; s < kFishTypeCount; ++s)
        EXPECT_EQ(models->fishList[static_cast<std::size_t>(s)]->activeSelf(), s == static_cast<int>(Fish_Type::squid));
}

}  // namespace
}  // namespace economy_test
