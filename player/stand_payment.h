#pragma once
// What walking into a stand costs the avatar: the stand's storage the tokens fly to, what
// they carry and how much. The stand on the volume's object describes itself through
// IPaidStand; a volume without one is no stand and entering it starts nothing.
#include <optional>

#include "economy/storage.h"
#include "platform/object.h"

class StandPayment {
public:
    enum class Rule { allFish, moneyUpToPrice };

    Storage* target = nullptr;  // the stand's storage
    Rule rule = Rule::allFish;
    int price = 0;              // what the stand asks; moneyUpToPrice only

    objType type() const { return rule == Rule::allFish ? objType::fish : objType::money; }
    // All carried fish; or the smaller of the carried money and the price.
    int Amount(const Storage& carried) const;

    static bool IsStand(const eng::GameObject& volume);
    // The payment the volume's tag selects from the stand on it; nothing for a volume that
    // carries no stand, a tag that starts no payment, or a stand of another kind.
    static std::optional<StandPayment> For(const eng::GameObject& volume);
};
