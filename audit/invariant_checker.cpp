/*
 * Compares the census of the live scene with the ledger's scene book, using a baseline taken at
 * the first check after each load. Check() counts, renews the baseline if the scene is new, then
 * tests fish, money and places in that order. The first failure is stored through Fail() and stops
 * all further checking. The ledger has to be up to date with the frame before Check() runs, or the
 * two sides describe different moments.
 */
#include "audit/invariant_checker.h"

#include <cstdio>

#include "fishing/fish_script.h"

namespace {

// The values go through C varargs, so each must match its format exactly; this is why callers cast
// 64-bit numbers to long long. Text beyond 511 characters is cut off.
std::string Counts(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

std::string InvariantViolation::Message() const {
    char head[128];
    std::snprintf(head, sizeof head, "invariant broken at frame %d, game time %.3f s: ", frame, time);
    return head + invariant + ": " + counts;
}

bool InvariantChecker::Check() {
    if (broken_) return false;
    // Without a game scene there is nothing to compare, which counts as a pass but not as a
    // checked frame.
    if (!census_.Count(ledger_, now_)) return true;
    framesChecked_ += 1;
    if (generation_ != ledger_.sceneGeneration()) {
        generation_ = ledger_.sceneGeneration();
        SetBaseline();
    }
    // Evaluation stops at the first false, so a later rule cannot overwrite the stored violation.
    return CheckFish() && CheckMoney() && CheckPlaces();
}

void InvariantChecker::SetBaseline() {
    // Counted at the end of the frame the progress loaded in, after its first facts: what
    // those facts added is taken back out, so the baseline is the scene as it loaded.
    const EconomyBook& book = ledger_.scene();
    // With 11 fish in play after 2 were caught and 1 sold, the scene loaded with 11 + 1 - 2 = 10.
    // The cast on the first term makes the whole sum 64-bit.
    fishAtLoad_ = static_cast<std::int64_t>(now_.fishCarried) + now_.fishInHolds + now_.fishOnQuays + now_.fishInFlight +
                  book.fishSold - book.fishCaught;
    // With 130 banked after earning 50 and spending 20, the baseline is 130 - 50 + 20 = 100.
    bankedAtLoad_ = now_.moneyBanked - book.moneyEarned + book.moneySpent - book.moneyReturnedBanked;
}

// Always returns false, so a check can store its violation and fail in one statement.
bool InvariantChecker::Fail(const char* invariant, std::string counts) {
    broken_ = true;
    violation_.frame = world_.time().frameCount;
    violation_.time = world_.time().time;
    violation_.invariant = invariant;
    violation_.counts = std::move(counts);
    return false;
}

bool InvariantChecker::CheckFish() {
    const EconomyBook& book = ledger_.scene();
    const std::int64_t inPlay = static_cast<std::int64_t>(now_.fishCarried) + now_.fishInHolds + now_.fishOnQuays + now_.fishInFlight;
    // Starting from 10 fish, 5 caught and 4 sold must leave 11 in play, since 10 + 5 = 11 + 4.
    if (fishAtLoad_ + book.fishCaught == inPlay + book.fishSold) return true;
    return Fail("fish caught = carried + in holds + on quays + in flight + sold",
                Counts("caught %lld (and %lld in play at load) but carried %d + in holds %d + on quays %d + in flight %d + sold %lld = %lld",
                       static_cast<long long>(book.fishCaught), static_cast<long long>(fishAtLoad_), now_.fishCarried,
                       now_.fishInHolds, now_.fishOnQuays, now_.fishInFlight, static_cast<long long>(book.fishSold),
                       static_cast<long long>(inPlay + book.fishSold)));
}

bool InvariantChecker::CheckMoney() {
    const EconomyBook& book = ledger_.scene();
    // Only the returns that reached the bank belong here; the ledger's full moneyReturned also
    // holds those that did not.
    const std::int64_t banked = bankedAtLoad_ + book.moneyEarned + book.moneyReturnedBanked - book.moneySpent;
    if (banked != now_.moneyBanked)
        return Fail("money earned = banked + spent",
                    Counts("loaded %lld + earned %lld + given back %lld - spent %lld = %lld but %d banked",
                           static_cast<long long>(bankedAtLoad_), static_cast<long long>(book.moneyEarned),
                           static_cast<long long>(book.moneyReturnedBanked), static_cast<long long>(book.moneySpent),
                           static_cast<long long>(banked), now_.moneyBanked));
    // With 100 banked and 15 coins on their way to stands, 85 must be carried.
    if (now_.moneyCarried != now_.moneyBanked - now_.coinsToStands)
        return Fail("carried money = banked - coins flying to stands",
                    Counts("carried %d but banked %d - in flight %d = %d", now_.moneyCarried, now_.moneyBanked,
                           now_.coinsToStands, now_.moneyBanked - now_.coinsToStands));
    // If 30 coins were sent, 5 in flight, 10 on the pile and 15 collected account for them all.
    // The first two are read from the live scene, the last from the ledger.
    const std::int64_t accounted = static_cast<std::int64_t>(now_.coinsToMarket) + now_.pileCoins + book.pileCollected;
    if (now_.marketCoinsSent != accounted)
        return Fail("market coins sent = in flight + on the pile + collected",
                    Counts("sent %d but in flight %d + on the pile %d + collected %lld = %lld", now_.marketCoinsSent,
                           now_.coinsToMarket, now_.pileCoins, static_cast<long long>(book.pileCollected),
                           static_cast<long long>(accounted)));
    return true;
}

bool InvariantChecker::CheckPlaces() {
    // This number dates from the census's scan of the scene, whereas the fish below are searched
    // for anew in each count.
    if (now_.tokensListedTwice > 0)
        return Fail("no token in two places",
                    Counts("%d entries of the token pools name a token listed before", now_.tokensListedTwice));
    // The fish is dereferenced for its name, which relies on the count having been taken earlier
    // in this same Check().
    if (now_.fishInTwoPlaces)
        return Fail("no token in two places",
                    Counts("fish %s lies in two places (boat piles and quays)", now_.fishInTwoPlaces->gameObject().name.c_str()));
    return true;
}
