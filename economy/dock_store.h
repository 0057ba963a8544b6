#pragma once
// The price sign at the end of the harbour: coin tokens the avatar sends land here, and when
// the next dock is paid for the harbour builds it and the price rises by 50.
#include <string>
#include <vector>

#include "economy/i_token_receiver.h"
#include "economy/store.h"
#include "platform/ui.h"
#include "player/i_paid_stand.h"

class ExpandableDock;

class DockStore : public Store, public ITokenReceiver, public IPaidStand {
public:
    int salePrice = 50;                      // still owed for the next dock
    Storage* myStorage = nullptr;            // on the stand's own object; takes the coins
    eng::Text* priceText = nullptr;
    ExpandableDock* myExpandableDock = nullptr;

    void TextUpdate();
    void OpenedStore() override {}
    void ClosedStore() override {}
    void StopStore() override;
    void BuyObject(int loseVal) override;
    void SellObject() override {}

    void CoinLanded(int amount) override { BuyObject(amount); }
    void FishLanded(Storage&, int) override {}
    const char* StandTag() const override { return "dockStore"; }
    Storage* PaymentStorage() override { return myStorage; }
    int AskingPrice() const override { return salePrice; }

    void Start() override { TextUpdate(); }
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<DockStore>& ops);
};
