#pragma once
// What walking into a stand costs the avatar: the stand's storage the tokens fly to, what
// they carry and how much. The stands are built later; until they fill the lookups below
// no volume is a stand and entering one starts nothing.
#include <functional>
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

    // A stand as its class describes itself: its storage and its asking price.
    struct Stand {
        Storage* storage = nullptr;
        int price = 0;
    };
    // Each lookup answers for one stand class on a volume's object, or nothing when that
    // class is not there. `isStand` answers for any stand (the Store base).
    struct Lookups {
        static std::function<bool(eng::GameObject&)> isStand;
        static std::function<std::optional<Stand>(eng::GameObject&)> fishStore;   // price unused
        static std::function<std::optional<Stand>(eng::GameObject&)> portStore;   // salePrice
        static std::function<std::optional<Stand>(eng::GameObject&)> upgradeMan;  // price
        static std::function<std::optional<Stand>(eng::GameObject&)> dockStore;   // salePrice
        static void Clear();
    };

    static bool IsStand(eng::GameObject& volume);
    // The payment the volume's tag selects from the stand on it; nothing for a volume that
    // carries no stand, a tag that starts no payment, or a stand of another class.
    static std::optional<StandPayment> For(eng::GameObject& volume);
};
