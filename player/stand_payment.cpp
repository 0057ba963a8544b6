/*
 * Works out what a stand takes from the avatar, by matching the volume's tag with the stand
 * component on the same object.
 */
#include "player/stand_payment.h"

#include <algorithm>
#include <cstring>

#include "player/i_paid_stand.h"

int StandPayment::Amount(const Storage& carried) const {
    if (rule == Rule::allFish) return carried.fishCount;
    // With a price of 50, someone carrying 120 pays 50 and someone carrying 30 pays 30.
    return std::min(carried.moneyCount, price);
}

bool StandPayment::IsStand(const eng::GameObject& volume) { return volume.GetComponent<IPaidStand>() != nullptr; }

std::optional<StandPayment> StandPayment::For(const eng::GameObject& volume) {
    IPaidStand* stand = volume.GetComponent<IPaidStand>();
    if (!stand) return std::nullopt;
    struct Row {
        const char* tag;
        Rule rule;
    };
    static constexpr Row table[] = {
        {"fishStore", Rule::allFish},
        {"portStore", Rule::moneyUpToPrice},
        {"upgrademan", Rule::moneyUpToPrice},
        {"dockStore", Rule::moneyUpToPrice},
    };
    for (const Row& row : table) {
        if (!volume.CompareTag(row.tag)) continue;
        // Tag and stand must name the same kind; otherwise the rule of one would be applied to the
        // storage of the other.
        if (std::strcmp(stand->StandTag(), row.tag) != 0) return std::nullopt;
        Storage* storage = stand->PaymentStorage();
        if (!storage) return std::nullopt;
        // Amount does not read the price under allFish, so it stays 0.
        return StandPayment{storage, row.rule, row.rule == Rule::allFish ? 0 : stand->AskingPrice()};
    }
    return std::nullopt;
}
