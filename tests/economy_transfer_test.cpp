// Storages and transfers: counts, the 15-token rule and its portions, the take-off
// schedule, stopping, interleaving transfers and where tokens start and aim.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "economy/i_fish_pile.h"
#include "tests/economy_test_world.h"

namespace economy_test {
namespace {

// Checks Storage::SendObjectType from the call to the landing. A send splits its amount into at
// most 15 tokens and starts a waiting routine for each; when the wait is over, the routine
// launches the next token of the pool, and the landing shows up in landings through the receiver's
// stand. The sender's count falls at take-off, not at the send or the landing, so the tests step
// to exact frames to catch each moment. The fixture supplies a sender, a receiver ten units away
// and 20 tokens of each sort.
class EconomyTransfer : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        MakePools(20, 20);
        sender = &MakeStorage("Sender", eng::Vec3(0, 0, 0));
        receiver = &MakeStorage("Receiver", eng::Vec3(10, 0, 0));
        world->Step(kDt);  // storages start
    }

    // Fills the list and the count together, since a departing fish takes an entry from the list
    // and also lowers the count. The fish are appended but the count is assigned, so the two agree
    // only if the sender's list was empty.
    void GiveFish(int n) {
        for (int i = 0; i < n; ++i) sender->fishList.push_back(&MakeFish(static_cast<Fish_Type>(i % kFishTypeCount)));
        sender->fishCount = n;
    }

    void Send(int value, objType type, Storage* target) {
        sender->SendObjectType(target->storagePoint->position(), value, type, target);
    }

    // (frame after the send, change of the count) for every frame on which the count moved.
    template <class Count>
    std::vector<std::pair<int, int>> WatchCount(Count count, int frames) {
        // Two take-offs on one frame would show as a single entry of -2.
        std::vector<std::pair<int, int>> changes;
        int last = count();
        for (int f = 1; f <= frames; ++f) {
            world->Step(kDt);
            if (count() != last) changes.push_back({f, count() - last});
            last = count();
        }
        return changes;
    }

    Storage* sender = nullptr;
    Storage* receiver = nullptr;
};

// Fourteen tokens carry one fish and the fifteenth the remaining 20 - 14 = 6. The last leaves on
// frame 90 and lands on frame 120, inside the 150 watched. The tutorial hears of each fish, hence
// 20 calls, while the receiver counts tokens, hence 15.
TEST_F(EconomyTransfer, TwentyFishLeaveInFifteenTokensTenthsOfASecondApartTheLastCarryingSix) {
    PutStand(*receiver, StandKind::fishStore);
    test::TestTutorial& tutorial = world->CreateObject("Tutorial").AddComponent<test::TestTutorial>();
    GiveFish(20);
    Send(20, objType::fish, receiver);
    EXPECT_EQ(sender->send_index, 15);
    EXPECT_EQ(world->runningRoutineCount(), 15u);

    auto changes = WatchCount([&] { return sender->fishCount; }, 150);
    std::vector<std::pair<int, int>> expected;
    for (int k = 1; k <= 15; ++k) expected.push_back({6 * k, k < 15 ? -1 : -6});  // 0.1 s = 6 frames
    EXPECT_EQ(changes, expected);

    EXPECT_EQ(tutorial.calls, std::vector<std::string>(20, "SoldFishControl"));
    EXPECT_TRUE(sender->fishList.empty());
    EXPECT_EQ(receiver->fishCount, 15);  // one fish counted per token
    std::vector<std::string> paid(14, "market BuyObject 1");
    paid.push_back("market BuyObject 6");
    EXPECT_EQ(landings, paid);
    EXPECT_EQ(FlyingTokens(), 0);
    EXPECT_EQ(world->runningRoutineCount(), 0u);
}

// Each take-off removes the front fish and shows its species on the next token of the pool. With 6
// frames between take-offs, the third leaves on frame 18.
TEST_F(EconomyTransfer, EachFishTokenShowsTheSpeciesOfTheFishAtTheFrontOfTheList) {
    sender->fishList = {&MakeFish(Fish_Type::tuna), &MakeFish(Fish_Type::carp), &MakeFish(Fish_Type::turtle)};
    sender->fishCount = 3;
    Send(3, objType::fish, receiver);
    Step(18);  // all three have taken off
    const Fish_Type expected[] = {Fish_Type::tuna, Fish_Type::carp, Fish_Type::turtle};
    for (int i = 0; i < 3; ++i) {
        auto* models = pools->moneyFishList[static_cast<std::size_t>(i)]->GetComponent<MoneyFishType>();
        for (int s = 0; s < kFishTypeCount; ++s)
            EXPECT_EQ(models->fishList[static_cast<std::size_t>(s)]->activeSelf(), s == static_cast<int>(expected[i]))
                << "token " << i << " model " << s;
    }
    EXPECT_EQ(pools->moneyFishindex, 3);
}

// Up to 15 units each travel alone; above that 14 tokens carry one and the last takes the rest,
// 200 - 14 = 186. Each round runs 150 frames, past the latest landing on frame 120, so nothing
// spills into the next one.
TEST_F(EconomyTransfer, PortionsFollowTheFifteenTokenRule) {
    struct Case {
        int value;
        int tokens;
        int last;
    };
    for (Case c : {Case{1, 1, 1}, Case{14, 14, 1}, Case{15, 15, 1}, Case{16, 15, 2}, Case{200, 15, 186}}) {
        SCOPED_TRACE(c.value);
        landings.clear();
        PutStand(*receiver, StandKind::upgradeMan);
        sender->moneyCount = c.value;
        Send(c.value, objType::money, receiver);
        Step(150);
        // Has to stop the test on a mismatch, because back() on an empty list is undefined.
        ASSERT_EQ(static_cast<int>(landings.size()), c.tokens);
        EXPECT_EQ(landings.back(), "dealer BuyObject " + std::to_string(c.last));
        EXPECT_EQ(sender->moneyCount, 0);  // the whole amount left
    }
}

TEST_F(EconomyTransfer, ATransferOfNothingSendsNothing) {
    for (int value : {0, -3}) {
        SCOPED_TRACE(value);
        sender->moneyCount = 5;
        sender->fishCount = 2;
        Send(value, objType::money, receiver);
        Send(value, objType::fish, receiver);
        EXPECT_EQ(world->runningRoutineCount(), 0u);
        EXPECT_EQ(sender->send_index, 0);
        Step(120);
        EXPECT_EQ(sender->moneyCount, 5);
        EXPECT_EQ(sender->fishCount, 2);
        EXPECT_EQ(FlyingTokens(), 0);
    }
}

// Frame 21 falls between the take-offs on frames 18 and 24. StopSend cancels the seven waiting
// routines, but a token in the air is not one of them: the routine count is already 0 while three
// coins have yet to land.
TEST_F(EconomyTransfer, LeavingAfterAThirdOfASecondLandsThreeTokensAndKeepsSevenCarried) {
    PutStand(*receiver, StandKind::upgradeMan);
    sender->moneyCount = 10;
    Send(10, objType::money, receiver);
    Step(21);  // 0.35 s: tokens left at 0.1, 0.2 and 0.3 s
    EXPECT_EQ(sender->moneyCount, 7);
    sender->StopSend();
    EXPECT_FALSE(sender->cur_routine);
    EXPECT_FALSE(sender->send_once);
    EXPECT_EQ(world->runningRoutineCount(), 0u);
    Step(120);
    EXPECT_EQ(landings, std::vector<std::string>(3, "dealer BuyObject 1"));  // in flight: they still land
    EXPECT_EQ(sender->moneyCount, 7);
}

// The watch starts 3 frames into the first transfer, so its take-offs on frames 6, 12 and 18 show
// as 3, 9 and 15, and those of the second as 6 and 12. A new send resets send_index but leaves the
// earlier routines running.
TEST_F(EconomyTransfer, TwoTransfersRunSideBySideWithInterleavedTakeOffs) {
    Storage& other = MakeStorage("Other", eng::Vec3(-10, 0, 0));
    Step(1);
    PutStand(*receiver, StandKind::upgradeMan);
    PutStand(other, StandKind::dockStore);
    sender->moneyCount = 5;
    Send(3, objType::money, receiver);
    Step(3);
    Send(2, objType::money, &other);  // restarts the running number at 1
    EXPECT_EQ(sender->send_index, 2);

    auto changes = WatchCount([&] { return sender->moneyCount; }, 60);
    // First transfer at 6, 12, 18 frames after it started; the second at 6 and 12 after its own start.
    std::vector<std::pair<int, int>> expected{{3, -1}, {6, -1}, {9, -1}, {12, -1}, {15, -1}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(std::count(landings.begin(), landings.end(), "dealer BuyObject 1"), 3);
    EXPECT_EQ(std::count(landings.begin(), landings.end(), "dock BuyObject 1"), 2);
}

// Two stands at once, each asking for what was carried when it was entered (the avatar
// stepping from a dock stand into a port beside it): together they ask more than is there.
// Tokens take only what is left; the rest of the later transfer never leaves.
TEST_F(EconomyTransfer, OverlappingTransfersNeverSendMoreThanIsCarried) {
    // The first transfer leaves on frames 6, 12 and 18 and the second, 3 frames behind, on 9 and
    // 15. That empties the sender, and the five tokens still waiting find nothing to take.
    Storage& other = MakeStorage("Other", eng::Vec3(-10, 0, 0));
    Step(1);
    PutStand(*receiver, StandKind::upgradeMan);
    PutStand(other, StandKind::dockStore);
    sender->moneyCount = 5;
    Send(5, objType::money, receiver);
    Step(3);
    Send(5, objType::money, &other);
    Step(120);
    EXPECT_EQ(sender->moneyCount, 0);
    EXPECT_EQ(std::count(landings.begin(), landings.end(), "dealer BuyObject 1") +
                  std::count(landings.begin(), landings.end(), "dock BuyObject 1"),
              5)
        << "five coins carried, five landed";
}

// Both first tokens leave on frame 6, so 8 - 2 = 6 stay. The stop has to reach the routines of the
// older transfer too, not just those of the latest.
TEST_F(EconomyTransfer, StoppingCancelsTheWaitingTokensOfEveryTransfer) {
    sender->moneyCount = 8;
    Send(4, objType::money, receiver);
    Send(4, objType::money, receiver);
    Step(6);  // one token of each has left
    sender->StopSend();
    Step(120);
    EXPECT_EQ(sender->moneyCount, 6);
}

// The start is (2, 0, 0) + (0, 3, 1) = (2, 3, 1). From the object the way is (10, 0, 4), so mid is
// (2 + 5, 3 + 5, 1 + 2) = (7, 8, 3); measured from the point it would be (7, 6.5, 2.5). The aim is
// the position passed in, although the receiver's own point is at (10, 1, 0).
TEST_F(EconomyTransfer, ATokenTakesOffAtTheStoragePointAimingHalfWayAndFiveUp) {
    // The control point is measured from the storage object, not from its storage point.
    Storage& offset = MakeStorage("Offset", eng::Vec3(2, 0, 0), nullptr, eng::Vec3(0, 3, 1));
    Step(1);
    offset.moneyCount = 1;
    eng::Vec3 endPos(12, 0, 4);
    offset.SendObjectType(endPos, 1, objType::money, receiver);
    Step(5);
    CurveMovement& token = *pools->CoinList[0]->GetComponent<CurveMovement>();
    EXPECT_FALSE(token.isActive);
    Step(1);  // 0.1 s
    ASSERT_TRUE(token.isActive);
    eng::Vec3 start(2, 3, 1);
    EXPECT_EQ(token.startPos, start);
    EXPECT_EQ(token.transform().position(), start);
    EXPECT_EQ(token.mid, start + (endPos - eng::Vec3(2, 0, 0)) * 0.5f + eng::Vec3(0, 5, 0));
    EXPECT_EQ(token.end, endPos);
    EXPECT_EQ(token.transform().localScale(), eng::Vec3(0, 0, 0));
    EXPECT_TRUE(token.isClosed);
    EXPECT_TRUE(token.gameObject().activeSelf());
    EXPECT_EQ(token.targetStorage, receiver);
    EXPECT_EQ(token.myMoneyCount, 1);
    EXPECT_EQ(offset.curve, &token);
    EXPECT_FALSE(offset.cur_routine);
}

// The counts have no floor at zero: taking 2 from an empty storage leaves -2. A type that is
// neither fish nor money changes nothing, and an exit without an amount takes 1.
TEST_F(EconomyTransfer, CountsMoveByTypeAndAnEmptyFishListOnlyLowersTheCount) {
    struct Case {
        const char* name;
        void (*apply)(Storage&);
        int fish, money;
    };
    const Case cases[] = {
        {"enter money", [](Storage& s) { s.EnterFromStorage(4, objType::money); }, 0, 4},
        {"enter fish", [](Storage& s) { s.EnterFromStorage(3, objType::fish); }, 3, 0},
        {"exit money", [](Storage& s) { s.ExitFromStorage(objType::money, 2); }, 0, -2},
        {"exit fish from an empty list", [](Storage& s) { s.ExitFromStorage(objType::fish, 2); }, -2, 0},
        {"exit one", [](Storage& s) { s.ExitFromStorage(objType::money); }, 0, -1},
        {"another type", [](Storage& s) { s.EnterFromStorage(5, static_cast<objType>(7)); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Storage& s = MakeStorage("Counts", eng::Vec3(0, 0, 0));
        c.apply(s);
        EXPECT_EQ(s.fishCount, c.fish);
        EXPECT_EQ(s.moneyCount, c.money);
        EXPECT_TRUE(s.fishList.empty());
    }
}

TEST_F(EconomyTransfer, SoldFishLeaveTheListOldestFirst) {
    FishScript& a = MakeFish(Fish_Type::carp);
    FishScript& b = MakeFish(Fish_Type::squid);
    FishScript& c = MakeFish(Fish_Type::tuna);
    sender->fishList = {&a, &b, &c};
    sender->fishCount = 3;
    sender->ExitFromStorage(objType::fish, 2);
    EXPECT_EQ(sender->fishList, std::vector<FishScript*>{&c});
    EXPECT_EQ(sender->fishCount, 1);
}

// The deck of a boat: keeps the fish its storage is given.
class TestPile : public eng::Component, public IFishPile {
public:
    std::vector<FishScript*> fish;
    void AddFish(FishScript& f) override { fish.push_back(&f); }
};

// The storage still counts the fish, but the pile on its own object receives it. The second pile
// sits on another object to show that only the receiver's own is used.
TEST_F(EconomyTransfer, AFishLandedOnABoatGoesToTheBoatsPileNotTheStorages) {
    eng::Registry::Get().AddComponent<TestPile>("TestPile");
    TestPile& pile = receiver->gameObject().AddComponent<TestPile>();
    TestPile& elsewhere = sender->gameObject().AddComponent<TestPile>();
    FishScript& fish = MakeFish(Fish_Type::salmon);
    receiver->EnterFromStorage(&fish.gameObject());
    EXPECT_EQ(receiver->fishCount, 1);
    EXPECT_TRUE(receiver->fishList.empty());
    EXPECT_EQ(pile.fish, std::vector<FishScript*>{&fish});
    EXPECT_TRUE(elsewhere.fish.empty());
}

// The step lets the destruction take effect, which clears PoolManager::scr. The pools field keeps
// the old address, so FlyingTokens must not be called afterwards. Both take-offs come due within
// the 30 frames, and the count stays at 2 because it falls only when there is a token to send.
TEST_F(EconomyTransfer, WithoutATokenPoolNothingLeavesTheStorage) {
    world->Destroy(pools->gameObject());
    Step(1);
    ASSERT_EQ(PoolManager::scr, nullptr);
    sender->moneyCount = 2;
    Send(2, objType::money, receiver);
    Step(30);
    EXPECT_EQ(sender->moneyCount, 2);
    EXPECT_TRUE(eng::Log::Contains("Storage on Sender: no token to send (PoolManager missing or empty)"));
}

}  // namespace
}  // namespace economy_test
