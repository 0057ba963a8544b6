/*
 * Builds one EconomyCounts from the live objects of the game scene. Count() rescans when the
 * ledger reports a new scene generation, and the counting passes then each fill their own fields
 * from the cached lists. Those lists hold plain pointers that the census does not own, so they are
 * good only while the scanned objects exist. The search for a fish in two places gathers
 * candidates in placed_ and looks for repeats with seen_ and stamp_, which carry over between
 * counts.
 */
#include "audit/economy_census.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "audit/economy_ledger.h"
#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/curve_movement.h"
#include "economy/fish_store.h"
#include "economy/pool_manager.h"
#include "economy/port_store.h"
#include "economy/storage.h"
#include "fishing/ai_boat_controller.h"
#include "fishing/boat.h"
#include "player/player.h"

namespace {

template <class T>
void FindAll(const eng::World& world, std::vector<T*>& out) {
    out.clear();
    for (eng::GameObject* root : world.Roots()) root->GetComponentsInChildren<T>(out, true);
}

// Null entries and objects without the component are dropped, but repeats are kept, because the
// duplicate count depends on them.
void TakeTokens(const std::vector<eng::GameObject*>& pool, std::vector<CurveMovement*>& out) {
    out.clear();
    for (eng::GameObject* object : pool)
        if (CurveMovement* token = object ? object->GetComponent<CurveMovement>() : nullptr) out.push_back(token);
}

// Takes a copy so that sorting leaves the caller's order alone. Every entry beyond a token's first
// counts: A, B, A, A gives 2.
int CountListedTwice(std::vector<CurveMovement*> all) {
    std::sort(all.begin(), all.end());
    int twice = 0;
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i] == all[i - 1]) twice += 1;
    return twice;
}

}  // namespace

bool EconomyCensus::Count(const EconomyLedger& ledger, EconomyCounts& out) {
    // Cleared before the test, so a false return leaves zeros and not the previous frame's
    // numbers.
    out = EconomyCounts{};
    if (!ledger.inGame() || !GameManager::instance) return false;
    // generation_ starts at -1 and the ledger's number is at least 1 once a game has loaded, so
    // the first count always scans.
    if (generation_ != ledger.sceneGeneration()) {
        generation_ = ledger.sceneGeneration();
        Scan();
    }
    CountFish(out);
    CountMoney(out);
    CountTokens(out);
    FindFishInTwoPlaces(out);
    out.tokensListedTwice = tokensListedTwice_;
    return true;
}

void EconomyCensus::Scan() {
    FindAll(world_, ports_);
    FindAll(world_, workers_);
    FindAll(world_, boats_);
    fishTokens_.clear();
    coinTokens_.clear();
    if (PoolManager* pools = PoolManager::scr) {
        TakeTokens(pools->moneyFishList, fishTokens_);
        TakeTokens(pools->CoinList, coinTokens_);
    }
    // Both pools are joined first, so a token listed once in each is found too.
    std::vector<CurveMovement*> all = fishTokens_;
    all.insert(all.end(), coinTokens_.begin(), coinTokens_.end());
    tokensListedTwice_ = CountListedTwice(std::move(all));
    market_ = GlobalSettings::scr ? GlobalSettings::scr->FishStore : nullptr;
    // The coins sent are measured as the drop from this figure: 500 here and 470 later means 30
    // sent.
    marketMoneyAtLoad_ = market_ && market_->myStorage ? market_->myStorage->moneyCount : 0;
    std::size_t room = 0;
    for (const Boat* boat : boats_) room += boat->fishList.capacity();
    for (const PortStore* port : ports_) room += port->posList.size() + Storage::kMaxTokens;
    // With a room of 100 this reserves 264 entries. If the capacity is exactly that, the slots
    // double from 64 to 1024, the first power of two not below 528. The power of two lets a mask
    // replace a division.
    placed_.reserve(2 * room + 64);
    std::size_t slots = 64;
    while (slots < 2 * placed_.capacity()) slots *= 2;
    seen_.assign(slots, Seen{});
    // Empty slots carry stamp 0, and the first count raises stamp_ to 1, so no slot looks taken.
    stamp_ = 0;
}

void EconomyCensus::CountFish(EconomyCounts& out) {
    if (const Player* avatar = Player::scr; avatar && avatar->myStorage) out.fishCarried = avatar->myStorage->fishCount;
    // Holds are reached through each worker's current boat and not through boats_, so a boat no
    // worker is using adds nothing.
    for (const AiBoatController* worker : workers_)
        if (worker->currentBoat && worker->currentBoat->myStorage) out.fishInHolds += worker->currentBoat->myStorage->fishCount;
    for (const PortStore* port : ports_) out.fishOnQuays += port->fish_index();
}

void EconomyCensus::CountMoney(EconomyCounts& out) {
    out.moneyBanked = GameManager::instance->data.gameMoney;
    if (const Player* avatar = Player::scr; avatar && avatar->myStorage) out.moneyCarried = avatar->myStorage->moneyCount;
    if (market_) {
        out.pileCoins = market_->money_index() + market_->overflow();
        if (market_->myStorage) out.marketCoinsSent = marketMoneyAtLoad_ - market_->myStorage->moneyCount;
    }
}

void EconomyCensus::CountTokens(EconomyCounts& out) {
    // A token without a target delivers nothing: what it carries is not on its way anywhere.
    for (const CurveMovement* token : fishTokens_)
        if (token->isActive && token->targetStorage) out.fishInFlight += token->myMoneyCount;
    // With no market storage this is null. Tokens without a target are skipped below, so none can
    // match it and all coins count toward stands.
    const Storage* marketStorage = market_ ? market_->myStorage : nullptr;
    for (const CurveMovement* token : coinTokens_) {
        if (!token->isActive || !token->targetStorage) continue;
        if (token->targetStorage == marketStorage)
            out.coinsToMarket += token->myMoneyCount;
        else
            out.coinsToStands += token->myMoneyCount;
    }
}

void EconomyCensus::FindFishInTwoPlaces(EconomyCounts& out) {
    placed_.clear();
    for (const Boat* boat : boats_)
        for (const FishScript* fish : boat->fishList)
            if (fish) placed_.push_back(fish);
    for (const PortStore* port : ports_) {
        if (!port->myStorage) continue;
        const auto& quay = port->myStorage->fishList;
        // The index is raised to 0 before the cast, since a negative one would turn into a huge
        // unsigned number. With 5 entries, an index of 7 reads 5, 3 reads 3 and -1 reads none.
        const std::size_t laid = std::min(quay.size(), static_cast<std::size_t>(std::max(port->fish_index(), 0)));
        for (std::size_t i = 0; i < laid; ++i)
            if (quay[i]) placed_.push_back(quay[i]);
    }
    out.fishInTwoPlaces = LowestPlacedTwice();
}

const FishScript* EconomyCensus::LowestPlacedTwice() {
    // Past this point the set is at most half full, so every probe below is sure to meet a free
    // slot. Both ways return the same lowest address.
    if (2 * placed_.size() > seen_.size()) {
        // More than the set was made for: sort instead.
        std::sort(placed_.begin(), placed_.end());
        auto twice = std::adjacent_find(placed_.begin(), placed_.end());
        return twice == placed_.end() ? nullptr : *twice;
    }
    // When the 32-bit stamp wraps to 0 it would match empty slots, and old stamps could come round
    // again, so the set is wiped and starts at 1.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), Seen{});
        stamp_ = 1;
    }
    const std::size_t mask = seen_.size() - 1;
    const FishScript* lowest = nullptr;
    for (const FishScript* fish : placed_) {
        // The lowest address bits vary little between aligned objects, so they are dropped before
        // the multiplication spreads the rest. On a collision the search moves one slot on,
        // wrapping at the end, until it meets this fish or a slot not used in this count.
        std::size_t at = (reinterpret_cast<std::uintptr_t>(fish) >> 4) * 0x9E3779B97F4A7C15ull >> 40 & mask;
        while (seen_[at].stamp == stamp_ && seen_[at].fish != fish) at = (at + 1) & mask;
        if (seen_[at].stamp != stamp_) {
            seen_[at] = {fish, stamp_};
        } else if (!lowest || std::less<const FishScript*>()(fish, lowest)) {
            lowest = fish;
        }
    }
    return lowest;
}
