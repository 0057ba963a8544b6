// The economy's books and the invariant checker on the shipped island: the shipped routes
// hold every rule, and a fish or a coin taken behind the game's back is caught in the very
// frame that took it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "audit/economy_ledger.h"
#include "audit/invariant_checker.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/sa.h"
#include "core/global_settings.h"
#include "economy/curve_movement.h"
#include "economy/fish_store.h"
#include "economy/pool_manager.h"
#include "economy/storage.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/registry.h"
#include "player/player.h"
#include "tests/support/scene_route.h"

namespace {

// Replays recorded input routes on the shipped island and checks the economy's rules after each
// frame, then breaks rules on purpose to see the checker react. StartRoute loads a route and
// attaches an EconomyLedger, which listens to the game's events, and an InvariantChecker, which
// holds the ledger against the world. PlayCheckedUntil plays and checks single frames until a
// condition holds, a rule breaks or the route ends. In the tampering cases an EconomyTamper makes
// its change inside the following frame, and the check after it must name the broken rule.
const std::string kData = REELPORT_TEST_DIR "/data/";
// These texts must match the checker's own wording, since the tests compare them with the
// violation's invariant and search for them in its message. Rewording a rule there means changing
// it here too.
const char* const kFishRule = "fish caught = carried + in holds + on quays + in flight + sold";
const char* const kBankedRule = "money earned = banked + spent";
const char* const kCarriedRule = "carried money = banked - coins flying to stands";
const char* const kMarketRule = "market coins sent = in flight + on the pile + collected";
const char* const kPlacesRule = "no token in two places";

// Does what it is armed with in its Update: inside a frame, where the game's own
// components make their changes, so the check after the frame is the first to see it.
class EconomyTamper : public eng::Component {
public:
    // Runs once: it is cleared after the call, so later frames leave the world alone and
    // actedInFrame keeps the frame of the change. While it is empty, Update does nothing.
    std::function<void()> act;
    int actedInFrame = -1;
    void Update() override {
        if (!act) return;
        act();
        act = nullptr;
        actedInFrame = world().time().frameCount;
    }
};

class AuditedRoute : public test::SceneRoute {
protected:
    void SetUp() override {
        SceneRoute::SetUp();
        eng::Registry::Get().AddComponent<EconomyTamper>("EconomyTamper");
    }
    void TearDown() override {
        // The checker was built on the ledger and both on the world, so they go in reverse order,
        // before the base class tears down.
        checker.reset();
        ledger.reset();
        SceneRoute::TearDown();
    }
    // Loads the start-up scene for `route`, from `save` (JSON) or a fresh save.
    void StartRoute(const std::string& route, const std::string& save) {
        if (save.empty())
            BeginFresh(kData + route);
        else
            Begin(kData + route, kData + save);
        // Both are attached before PlayCheckedUntil plays its first frame, so the events of those
        // frames reach the books. The checker needs the ledger to exist first.
        ledger = std::make_unique<EconomyLedger>(*world);
        checker = std::make_unique<InvariantChecker>(*world, *ledger);
    }
    // Plays and checks frame by frame until `ready` holds after a frame or the route ends.
    bool PlayCheckedUntil(const std::function<bool()>& ready) {
        while (world->time().time < route.endTime) {
            PlayOne();
            // The check comes before the condition, so true means the condition holds on a frame
            // that broke no rule. False covers both a broken rule and the end of the route;
            // callers tell them apart through violation().
            if (!checker->Check()) return false;
            if (ready()) return true;
        }
        return false;
    }
    std::string Broken() const { return checker->violation() ? checker->violation()->Message() : "nothing broke"; }

    std::unique_ptr<EconomyLedger> ledger;
    std::unique_ptr<InvariantChecker> checker;
};

// ---------------------------------------------------------------- the ledger

// Writes down every fact it hears, as the report's event list does.
struct FactLog : IEconomyWatch {
    std::vector<std::string> facts;
    void Note(std::string fact) { facts.push_back(std::move(fact)); }
    void GameLoaded() override { Note("loaded"); }
    void GameLeft() override { Note("left"); }
    void FishCaught(bool byPlayer) override { Note(byPlayer ? "caught by the player" : "caught by a worker"); }
    void FishSold(int count) override { Note("sold " + std::to_string(count)); }
    void WorkerDelivered(std::string_view port, int count) override { Note(std::string(port) + " " + std::to_string(count)); }
    void MoneyEarned(int amount) override { Note("earned " + std::to_string(amount)); }
    void PileCollected(int amount) override { Note("pile " + std::to_string(amount)); }
    void MoneySpent(int amount) override { Note("spent " + std::to_string(amount)); }
    void MoneyReturned(int amount, bool banked) override { Note("returned " + std::to_string(amount) + (banked ? " banked" : "")); }
    void Purchased(std::string_view item, int level, int price) override {
        Note(std::string(item) + " " + std::to_string(level) + " for " + std::to_string(price));
    }
};

TEST_F(AuditedRoute, TheLedgerBooksEachFactForTheRunAndTheSceneAndPassesItOn) {
    NewWorld();
    FactLog next;
    // Held by pointer so that it can be destroyed in mid-test, after a second ledger has taken its
    // place.
    auto first = std::make_unique<EconomyLedger>(*world, &next);
    GameEvents& events = world->Service<GameEvents>();
    events.GameLoaded();
    events.FishCaught(true);
    events.FishCaught(false);
    events.FishSoldAtMarket(6);
    events.WorkerDelivered("Port1", 5);
    events.PileCollected(30);
    events.MoneyEarned(30);
    events.MoneySpent(12);
    events.MoneyReturned(2, true);
    events.MoneyReturned(1, false);
    events.Purchased("dock", 1, 50);
    EXPECT_EQ(next.facts, (std::vector<std::string>{"loaded", "caught by the player", "caught by a worker", "sold 6",
                                                    "Port1 5", "pile 30", "earned 30", "spent 12", "returned 2 banked",
                                                    "returned 1", "dock 1 for 50"}));
    const EconomyBook& run = first->run();
    EXPECT_EQ(run.fishCaught, 2);
    EXPECT_EQ(run.fishCaughtByPlayer, 1);
    EXPECT_EQ(run.fishSold, 6);
    // deliveries counts calls and fishDelivered adds up their fish, so one call with 5 gives 1 and
    // 5. For the returns, 2 and 1 add up to 3, of which 2 were banked.
    EXPECT_EQ(run.deliveries, 1);
    EXPECT_EQ(run.fishDelivered, 5);
    EXPECT_EQ(run.pileCollected, 30);
    EXPECT_EQ(run.moneyEarned, 30);
    EXPECT_EQ(run.moneySpent, 12);
    EXPECT_EQ(run.moneyReturned, 3);
    EXPECT_EQ(run.moneyReturnedBanked, 2);
    EXPECT_EQ(run.purchases, 1);
    EXPECT_EQ(run.purchasesPrice, 50);
    // The island left and loaded again: the scene's books start over, the run's go on.
    events.GameLeft();
    EXPECT_FALSE(first->inGame());
    events.GameLoaded();
    EXPECT_TRUE(first->inGame());
    // The first GameLoaded opened generation 1 and this one opens 2. The sale that follows makes
    // the scene's total 1 and the run's 6 + 1 = 7.
    EXPECT_EQ(first->sceneGeneration(), 2);
    events.FishSoldAtMarket(1);
    EXPECT_EQ(first->scene().fishSold, 1);
    EXPECT_EQ(first->run().fishSold, 7);
    // A newer ledger takes over; the old one going away does not silence it.
    EconomyLedger second(*world);
    first.reset();
    events.FishCaught(false);
    EXPECT_EQ(second.run().fishCaught, 1);
}

// ---------------------------------------------------------------- the shipped routes

struct ShippedRoute {
    const char* route;
    const char* save;  // "" for a fresh save
    // What the route must at least do, so a check that held had something to check.
    int caught, sold, earned, purchases, deliveries;
};

class ShippedRouteTest : public AuditedRoute, public ::testing::WithParamInterface<ShippedRoute> {};

TEST_P(ShippedRouteTest, HoldsEveryInvariantOnEveryFrame) {
    const ShippedRoute& c = GetParam();
    StartRoute(c.route, c.save);
    // A condition that is always false plays the whole route. The call also returns false when a
    // rule breaks, so the next line has to rule that out.
    EXPECT_FALSE(PlayCheckedUntil([] { return false; })) << "the route ends first";
    ASSERT_EQ(checker->violation(), nullptr) << Broken();
    EXPECT_GT(checker->framesChecked(), 60);
    const EconomyBook& book = ledger->run();
    EXPECT_GE(book.fishCaught, c.caught);
    EXPECT_GE(book.fishSold, c.sold);
    EXPECT_GE(book.moneyEarned, c.earned);
    // Purchases must match exactly, while the other figures are minimums that a route may exceed.
    EXPECT_EQ(book.purchases, c.purchases);
    EXPECT_GE(book.deliveries, c.deliveries);
}

// Where fish are sold, the minimums tie them to money at 5 coins each: 20 fish in the tutorial
// route give at least 100. The chest route earns 120 with no sale required, and the shark_bite
// row, all zeros, still has the rules checked on its frames.
INSTANTIATE_TEST_SUITE_P(
    Routes, ShippedRouteTest,
    ::testing::Values(ShippedRoute{"first_loop.input", "", 5, 5, 25, 0, 0},
                      ShippedRoute{"progression.input", "progression.save.json", 5, 5, 25, 6, 2},
                      ShippedRoute{"tutorial.input", "", 20, 20, 100, 0, 0},
                      ShippedRoute{"octopus_grab.input", "", 1, 0, 0, 0, 0},
                      ShippedRoute{"shark_bite.input", "", 0, 0, 0, 0, 0},
                      ShippedRoute{"chest.input", "", 0, 0, 120, 0, 0},
                      ShippedRoute{"boat_dealer.input", "boat_dealer.save.json", 0, 0, 0, 1, 0},
                      ShippedRoute{"upgrade_stand.input", "upgrade_stand.save.json", 0, 0, 0, 1, 0}),
    [](const auto& info) {
        // googletest accepts no dot in a parameter name, so the extension goes, and the
        // underscores with it: "first_loop.input" becomes "firstloop". Two routes that shorten to
        // the same name would clash.
        std::string name = info.param.route;
        name = name.substr(0, name.find('.'));
        std::erase(name, '_');
        return name;
    });

TEST_F(AuditedRoute, AnIslandLoadedAgainStartsFreshBooksWhileTheRunsTotalsGoOn) {
    StartRoute("first_loop.input", "");
    EXPECT_FALSE(PlayCheckedUntil([] { return false; })) << Broken();
    ASSERT_EQ(ledger->run().fishSold, 5);
    ASSERT_EQ(ledger->sceneGeneration(), 1);
    // As a won or lost game does: the island again, its objects all new.
    StandardAssets::SA::LoadScene(1);
    // The frames during the change of scene are checked too, so a total carried over from the old
    // objects would show up here.
    for (int frame = 0; frame < 120; ++frame) {
        Step(1, kRouteDt);
        ASSERT_TRUE(checker->Check()) << Broken();
    }
    EXPECT_EQ(ledger->sceneGeneration(), 2);
    EXPECT_TRUE(ledger->inGame());
    EXPECT_EQ(ledger->scene().fishSold, 0);
    EXPECT_EQ(ledger->run().fishSold, 5);
    // The new island's money is checked against its own load, not the last one's.
    GameManager::instance->data.gameMoney += 1;
    EXPECT_FALSE(checker->Check());
    EXPECT_EQ(checker->violation()->invariant, kBankedRule);
}

// ---------------------------------------------------------------- behind the game's back

CurveMovement* FlyingToken(const std::vector<eng::GameObject*>& pool, const Storage* target) {
    // Null pool slots, objects without the component and tokens at rest are passed over. A null
    // target accepts a token bound for any storage; otherwise the first one flying to that storage
    // is returned.
    for (eng::GameObject* object : pool) {
        CurveMovement* token = object ? object->GetComponent<CurveMovement>() : nullptr;
        if (token && token->isActive && token->targetStorage && (!target || token->targetStorage == target)) return token;
    }
    return nullptr;
}

CurveMovement* FlyingFishToken() { return PoolManager::scr ? FlyingToken(PoolManager::scr->moneyFishList, nullptr) : nullptr; }

CurveMovement* CoinFlyingToPile() {
    // The condition is asked after each frame from the start-up scene on, when the island's
    // singletons may not exist yet, so a missing one gives null, which reads as not ready.
    const FishStore* market = GlobalSettings::scr ? GlobalSettings::scr->FishStore : nullptr;
    return PoolManager::scr && market ? FlyingToken(PoolManager::scr->CoinList, market->myStorage) : nullptr;
}

Storage* AvatarStorage() { return Player::scr ? Player::scr->myStorage : nullptr; }

Boat* PlayersDeck() {
    return GlobalSettings::scr && GlobalSettings::scr->mainBoat ? GlobalSettings::scr->mainBoat->currentBoat : nullptr;
}

void TakeOutOfFlight(CurveMovement& token) {
    // Clearing the flag and hiding the object ends the flight without a landing, so the token is
    // gone from the air and no storage has received it.
    token.isActive = false;
    token.gameObject().SetActive(false);
}

struct Tampering {
    const char* name;
    std::function<bool()> ready;  // the moment it can be done
    std::function<void()> act;
    const char* rule;             // the invariant that must catch it
};

class TamperingTest : public AuditedRoute, public ::testing::WithParamInterface<Tampering> {};

TEST_P(TamperingTest, IsCaughtInTheFrameItHappensWithTheRuleAndTheCounts) {
    const Tampering& c = GetParam();
    StartRoute("first_loop.input", "");
    ASSERT_TRUE(PlayCheckedUntil(c.ready)) << Broken();
    auto& tamper = world->CreateObject("Tamper").AddComponent<EconomyTamper>();
    // The action is armed between frames and runs in the next PlayOne, right after a frame that
    // passed its check. The tampering is then what is new when the rule breaks.
    tamper.act = c.act;
    PlayOne();
    ASSERT_GT(tamper.actedInFrame, 0) << "the tampering ran";
    EXPECT_FALSE(checker->Check());
    const InvariantViolation* broken = checker->violation();
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->frame, tamper.actedInFrame);
    EXPECT_EQ(broken->invariant, c.rule);
    const std::string message = broken->Message();
    EXPECT_NE(message.find("frame " + std::to_string(tamper.actedInFrame)), std::string::npos) << message;
    EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    // Once broken it stays broken: the run is to stop at the first violation.
    PlayOne();
    EXPECT_FALSE(checker->Check());
    // The second check must still report the first frame, not the later one it was called in.
    EXPECT_EQ(checker->violation()->frame, tamper.actedInFrame);
}

// Each action looks its object up again when it runs, a frame after the condition held. Raising
// the banked money by 10 also leaves the carried money 10 behind it, yet the banked rule is the
// one that must be reported. Taking a coin from the pocket leaves the bank alone, so there the
// carried rule answers.
INSTANTIATE_TEST_SUITE_P(
    BehindTheGamesBack, TamperingTest,
    ::testing::Values(
        Tampering{"AFishTokenTakenOutOfItsFlight", [] { return FlyingFishToken() != nullptr; },
                  [] { TakeOutOfFlight(*FlyingFishToken()); }, kFishRule},
        Tampering{"AFishTakenFromTheAvatarsStorage", [] { return AvatarStorage() && AvatarStorage()->fishCount > 0; },
                  [] { AvatarStorage()->fishCount -= 1; }, kFishRule},
        Tampering{"AFishLaidTwiceOnTheDeck", [] { return PlayersDeck() && !PlayersDeck()->fishList.empty(); },
                  [] { PlayersDeck()->fishList.push_back(PlayersDeck()->fishList.front()); }, kPlacesRule},
        Tampering{"BankedMoneyRaised", [] { return GameManager::instance && GameManager::instance->loaded(); },
                  [] { GameManager::instance->data.gameMoney += 10; }, kBankedRule},
        Tampering{"ACoinTakenFromTheAvatarsPocket", [] { return AvatarStorage() && AvatarStorage()->moneyCount > 0; },
                  [] { AvatarStorage()->moneyCount -= 1; }, kCarriedRule},
        Tampering{"ACoinFlyingOntoThePileTakenOutOfFlight", [] { return CoinFlyingToPile() != nullptr; },
                  [] { TakeOutOfFlight(*CoinFlyingToPile()); }, kMarketRule}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
