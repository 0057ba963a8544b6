#pragma once
// Where the fish and the money of the game scene are at this moment, counted from the
// game's own objects: the avatar's storage, the worker boats' holds, the quays, the
// tokens in flight, the market's pile, the banked money. The objects are found once per
// game scene (when the ledger says a new one loaded); counting then allocates nothing.
#include <cstdint>
#include <vector>

#include "platform/world.h"

class AiBoatController;
class Boat;
class CurveMovement;
class EconomyLedger;
class FishScript;
class FishStore;
class PortStore;
class Storage;

struct EconomyCounts {
    // ---- fish ----
    int fishCarried = 0;   // the avatar's storage (the player's deck is counted there)
    int fishInHolds = 0;   // the worker boats' storages
    int fishOnQuays = 0;   // laid out on the ports' quays
    int fishInFlight = 0;  // carried by fish tokens flying to a market or a port
    // ---- money ----
    int moneyBanked = 0;
    int moneyCarried = 0;
    int coinsToStands = 0;  // the avatar's coins flying to a stand
    int coinsToMarket = 0;  // the market's coins flying onto its pile
    int pileCoins = 0;      // landed on the pile, not yet collected
    int marketCoinsSent = 0;  // coins the market has launched since the game loaded
    // ---- places ----
    // A fish object found in two places at once (boat piles and quays), or a token listed
    // twice in the pools; null / 0 when none.
    const FishScript* fishInTwoPlaces = nullptr;
    int tokensListedTwice = 0;
};

class EconomyCensus {
public:
    explicit EconomyCensus(eng::World& world) : world_(world) {}

    // False while no game scene is loaded (nothing counted).
    bool Count(const EconomyLedger& ledger, EconomyCounts& out);

private:
    void Scan();
    void CountFish(EconomyCounts& out);
    void CountMoney(EconomyCounts& out);
    void CountTokens(EconomyCounts& out);
    void FindFishInTwoPlaces(EconomyCounts& out);
    // The lowest fish (by address, as a sort would find it first) that placed_ holds twice.
    const FishScript* LowestPlacedTwice();

    eng::World& world_;
    int generation_ = -1;
    std::vector<PortStore*> ports_;
    std::vector<AiBoatController*> workers_;
    std::vector<Boat*> boats_;
    std::vector<CurveMovement*> fishTokens_;
    std::vector<CurveMovement*> coinTokens_;
    FishStore* market_ = nullptr;
    int marketMoneyAtLoad_ = 0;
    int tokensListedTwice_ = 0;
    std::vector<const FishScript*> placed_;  // reused every count
    // An open-addressing set of the fish seen in this count: a slot counts only with this
    // count's stamp, so nothing is cleared between counts. Twice placed_'s room, a power of two.
    struct Seen {
        const FishScript* fish = nullptr;
        std::uint32_t stamp = 0;
    };
    std::vector<Seen> seen_;
    std::uint32_t stamp_ = 0;
};
