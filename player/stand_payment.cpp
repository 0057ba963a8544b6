#include "player/stand_payment.h"

#include <algorithm>

std::function<bool(eng::GameObject&)> StandPayment::Lookups::isStand;
std::function<std::optional<StandPayment::Stand>(eng::GameObject&)> StandPayment::Lookups::fishStore;
std::function<std::optional<StandPayment::Stand>(eng::GameObject&)> StandPayment::Lookups::portStore;
std::function<std::optional<StandPayment::Stand>(eng::GameObject&)> StandPayment::Lookups::upgradeMan;
std::function<std::optional<StandPayment::Stand>(eng::GameObject&)> StandPayment::Lookups::dockStore;

void StandPayment::Lookups::Clear() {
    isStand = nullptr;
    fishStore = nullptr;
    portStore = nullptr;
    upgradeMan = nullptr;
    dockStore = nullptr;
}

int StandPayment::Amount(const Storage& carried) const {
    if (rule == Rule::allFish) return carried.fishCount;
    return std::min(carried.moneyCount, price);
}

bool StandPayment::IsStand(eng::GameObject& volume) { return Lookups::isStand && Lookups::isStand(volume); }

std::optional<StandPayment> StandPayment::For(eng::GameObject& volume) {
    if (!IsStand(volume)) return std::nullopt;
    struct Row {
        const char* tag;
        std::function<std::optional<Stand>(eng::GameObject&)>* lookup;
        Rule rule;
    };
    static const Row table[] = {
        {"fishStore", &Lookups::fishStore, Rule::allFish},
        {"portStore", &Lookups::portStore, Rule::moneyUpToPrice},
        {"upgrademan", &Lookups::upgradeMan, Rule::moneyUpToPrice},
        {"dockStore", &Lookups::dockStore, Rule::moneyUpToPrice},
    };
    for (const Row& row : table) {
        if (!volume.CompareTag(row.tag)) continue;
        if (!*row.lookup) return std::nullopt;
        std::optional<Stand> stand = (*row.lookup)(volume);
        if (!stand || !stand->storage) return std::nullopt;
        return StandPayment{stand->storage, row.rule, stand->price};
    }
    return std::nullopt;
}
