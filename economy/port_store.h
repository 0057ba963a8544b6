#pragma once
// A berth with a price sign where a worker boat is bought. Once bought, the boat brings its
// catch here: each fish that flies in is laid out on the quay, and the avatar walking onto
// the quay takes as many as it has room for.
#include <string>
#include <vector>

#include "economy/i_token_receiver.h"
#include "economy/store.h"
#include "platform/ui.h"
#include "player/i_fish_basket.h"
#include "player/i_paid_stand.h"

class AiBoatController;
class FishScript;

class PortStore : public Store, public ITokenReceiver, public IPaidStand, public IFishBasket {
public:
    static constexpr float kPickupInterval = 0.01f;  // between two fish the avatar takes
    static constexpr int kCallBoatAt = 10;           // fish left on the quay that call the boat in
    static constexpr float kProgressShare = 0.2f;    // of the level bar, per worker boat

    eng::GameObject* boat = nullptr;       // the worker boat, hidden until bought
    eng::GameObject* canvas = nullptr;     // the price sign, hidden once bought
    AiBoatController* ai_boat = nullptr;   // taken from `boat`
    int salePrice = 5;                     // still owed for the worker boat
    Storage* myStorage = nullptr;          // on the port's own object; its fishList is the quay's fish
    eng::Text* priceText = nullptr;
    std::vector<FishScript*> fishList;     // authored, not read
    eng::Transform* fish_basket_point = nullptr;  // authored, not read
    std::vector<eng::Transform*> posList;  // quay slots, in laying order

    void TextUpdate();
    void OpenBoat(bool start);
    void PlaceFish();
    void SendPlayerFish() override;
    void OpenedStore() override { opened = true; }
    void ClosedStore() override { opened = false; }
    void StopStore() override;
    void BuyObject(int loseVal) override;
    void SellObject() override {}

    void CoinLanded(int amount) override { BuyObject(amount); }
    // One fish laid out per fish carried: a token that brings several must not leave fish
    // in the list that the quay never shows and the avatar can never take.
    void FishLanded(Storage& storage, int amount) override;
    const char* StandTag() const override { return "portStore"; }
    Storage* PaymentStorage() override { return myStorage; }
    int AskingPrice() const override { return salePrice; }

    int fish_index() const { return fish_index_; }
    bool once() const { return once_; }
    bool bought() const { return bought_; }

    void Start() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<PortStore>& ops);

private:
    eng::Routine Pickup(int count);
    // Where the n-th fish lies: its slot, or above the last slot once the quay is full.
    eng::Vec3 SlotPosition(int n) const;

    int fish_index_ = 0;
    bool once_ = false;
    bool bought_ = false;
    int fullPrice_ = 0;  // the authored price, before any payment lowered salePrice
};
