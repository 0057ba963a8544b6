/*
 * Adds each economy event to a book for the whole run and a book for the current scene, then
 * passes it on to the optional next observer. The books change first, so that observer already
 * sees the new totals. Loading a game resets only the scene book; leaving one keeps its totals
 * until the next load.
 */
#include "audit/economy_ledger.h"

#include "core/game_events.h"

EconomyLedger::EconomyLedger(eng::World& world, IEconomyWatch* next) : world_(world), next_(next) {
    world_.Service<GameEvents>().Listen(static_cast<IEconomyWatch*>(this));
}

// Uses the world again, so the world has to outlive the ledger.
EconomyLedger::~EconomyLedger() { world_.Service<GameEvents>().StopListening(static_cast<IEconomyWatch*>(this)); }

void EconomyLedger::GameLoaded() {
    scene_ = EconomyBook{};
    inGame_ = true;
    // Raised before `next_` hears of the load, so an observer that compares generations there
    // already sees the new one.
    sceneGeneration_ += 1;
    if (next_) next_->GameLoaded();
}

void EconomyLedger::GameLeft() {
    inGame_ = false;
    if (next_) next_->GameLeft();
}

void EconomyLedger::FishCaught(bool byPlayer) {
    Book([&](EconomyBook& b) {
        b.fishCaught += 1;
        if (byPlayer) b.fishCaughtByPlayer += 1;
    });
    if (next_) next_->FishCaught(byPlayer);
}

void EconomyLedger::FishSold(int count) {
    Book([&](EconomyBook& b) { b.fishSold += count; });
    if (next_) next_->FishSold(count);
}

void EconomyLedger::WorkerDelivered(std::string_view port, int count) {
    Book([&](EconomyBook& b) {
        b.fishDelivered += count;
        b.deliveries += 1;
    });
    if (next_) next_->WorkerDelivered(port, count);
}

void EconomyLedger::MoneyEarned(int amount) {
    Book([&](EconomyBook& b) { b.moneyEarned += amount; });
    if (next_) next_->MoneyEarned(amount);
}

void EconomyLedger::PileCollected(int amount) {
    Book([&](EconomyBook& b) { b.pileCollected += amount; });
    if (next_) next_->PileCollected(amount);
}

void EconomyLedger::MoneySpent(int amount) {
    Book([&](EconomyBook& b) { b.moneySpent += amount; });
    if (next_) next_->MoneySpent(amount);
}

// Returning 50 adds 50 to moneyReturned either way, but to moneyReturnedBanked only when `banked`
// is true.
void EconomyLedger::MoneyReturned(int amount, bool banked) {
    Book([&](EconomyBook& b) {
        b.moneyReturned += amount;
        if (banked) b.moneyReturnedBanked += amount;
    });
    if (next_) next_->MoneyReturned(amount, banked);
}

// Only the count and the price are booked. The price stays apart from moneySpent, which
// MoneySpent() alone raises.
void EconomyLedger::Purchased(std::string_view item, int level, int price) {
    Book([&](EconomyBook& b) {
        b.purchases += 1;
        b.purchasesPrice += price;
    });
    if (next_) next_->Purchased(item, level, price);
}
