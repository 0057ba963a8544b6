/*
 * Takes payments for the next dock and keeps the price sign in step. A coin token that lands calls
 * BuyObject through CoinLanded, which lowers the debt, passes the same amount to MoneyManager and,
 * once nothing is owed, has the ExpandableDock build. The harbour writes salePrice back here when
 * it loads.
 */
#include "economy/dock_store.h"

#include "economy/expandable_dock.h"
#include "economy/money_manager.h"

void DockStore::Fields(eng::Fields& f) {
    Store::Fields(f);
    f("salePrice", salePrice);
    f("myStorage", myStorage);
    f("priceText", priceText);
    f("myExpandableDock", myExpandableDock);
}

void DockStore::Validate(std::vector<std::string>& problems) const {
    if (!myStorage) {
        problems.push_back("myStorage: must be set");
    } else if (&myStorage->gameObject() != &gameObject()) {
        problems.push_back("myStorage: must sit on the stand's own object (the coin tokens find the stand there)");
    }
    if (!priceText) problems.push_back("priceText: must be set");
    if (!myExpandableDock) problems.push_back("myExpandableDock: must be set");
}

void DockStore::Operations(eng::Operations<DockStore>& ops) {
    ops("TextUpdate", &DockStore::TextUpdate);
    ops("BuyObject", &DockStore::BuyObject);
    ops("StopStore", &DockStore::StopStore);
}

void DockStore::TextUpdate() {
    if (priceText) priceText->text = std::to_string(salePrice);
}

void DockStore::StopStore() {
    if (myStorage) myStorage->StopSend();
}

void DockStore::BuyObject(int loseVal) {
    salePrice -= loseVal;
    if (MoneyManager::scr) MoneyManager::scr->LoseMoney(loseVal);
    if (salePrice <= 0 && myExpandableDock) {
        // Expand goes first because the new price reads the dock_level it raises: paying off the
        // first dock takes the level from 0 to 1, so the sign then asks 50 * 1 + 50 = 100.
        myExpandableDock->Expand();
        salePrice = ExpandableDock::PriceFor(myExpandableDock->dock_level);
    }
    TextUpdate();
}
