#pragma once
// A rod stand with a panel of its own: selling upgrades the rod of every fisherman on its
// boat. No place on the island opens it yet.
#include <string>
#include <vector>

#include "economy/store.h"

class RodStore : public Store {
public:
    void OpenedStore() override;
    void ClosedStore() override;
    // Nothing stops here: the stand sends no tokens.
    void StopStore() override {}
    void BuyObject(int) override {}
    void SellObject() override;

    void Fields(eng::Fields& f) override { Store::Fields(f); }
    static void Operations(eng::Operations<RodStore>& ops);
};
