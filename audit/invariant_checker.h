#pragma once
// Checks, after a frame, that fish and money were created and lost only by the game's
// rules: every fish caught is carried, in a worker's hold, on a quay, in flight or sold;
// the banked money is what was loaded plus what was earned less what was spent; the
// carried money is the banked money less the coins flying to stands; the market's coins
// are in flight, on its pile or collected; no fish lies in two places and no token is
// listed twice. The first broken rule is kept with the counts that broke it.
#include <string>

#include "audit/economy_census.h"
#include "audit/economy_ledger.h"

struct InvariantViolation {
    int frame = 0;
    double time = 0;
    std::string invariant;  // the rule's name
    std::string counts;     // the numbers on both sides
    std::string Message() const;
};

class InvariantChecker {
public:
    InvariantChecker(eng::World& world, const EconomyLedger& ledger) : world_(world), ledger_(ledger), census_(world) {}

    // Checks the world as the last frame left it; false at the first violation (kept in
    // violation(), and every later call returns false at once).
    bool Check();
    const InvariantViolation* violation() const { return broken_ ? &violation_ : nullptr; }
    // Frames checked with a game scene in play (before it loads there is nothing to check).
    long long framesChecked() const { return framesChecked_; }

private:
    void SetBaseline();
    bool Fail(const char* invariant, std::string counts);
    bool CheckFish();
    bool CheckMoney();
    bool CheckPlaces();

    eng::World& world_;
    const EconomyLedger& ledger_;
    EconomyCensus census_;
    EconomyCounts now_;
    int generation_ = -1;
    // What the scene held when it loaded: the fish in play then, the banked money.
    std::int64_t fishAtLoad_ = 0;
    std::int64_t bankedAtLoad_ = 0;
    long long framesChecked_ = 0;
    bool broken_ = false;
    InvariantViolation violation_;
};
