#pragma once
// A stand that takes what landing tokens bring. A token that lands looks for it on the
// scene object of its target storage; every stand implements it.
class Storage;

class ITokenReceiver {
public:
    virtual ~ITokenReceiver() = default;
    // A coin token carrying `amount` landed (port store, dock stand and boat dealer:
    // BuyObject(amount); fish market: OrderMoney()).
    virtual void CoinLanded(int amount) = 0;
    // A fish token carrying `amount` fish landed in `storage` (fish market: one fish
    // counted, then BuyObject(amount); port store: PlaceFish()).
    virtual void FishLanded(Storage& storage, int amount) = 0;
};
