/*
 * Shows the stand's panel while it is open and, on a sale, calls Upgrade on the rod of each fisher
 * aboard currentBoat, passing over empty entries and fishers without a rod.
 */
#include "economy/rod_store.h"

#include "fishing/boat.h"
#include "fishing/fisher.h"
#include "fishing/rod.h"

void RodStore::Operations(eng::Operations<RodStore>& ops) {
    ops("OpenedStore", &RodStore::OpenedStore);
    ops("ClosedStore", &RodStore::ClosedStore);
    ops("SellObject", &RodStore::SellObject);
}

void RodStore::OpenedStore() {
    if (storeCanvas) storeCanvas->SetActive(true);
    opened = true;
}

void RodStore::ClosedStore() {
    if (storeCanvas) storeCanvas->SetActive(false);
    opened = false;
    // The next opening starts counting from zero.
    objectCount = 0;
}

void RodStore::SellObject() {
    if (!currentBoat) return;
    for (Fisher* fisher : currentBoat->FisherList)
        if (fisher && fisher->myRod) fisher->myRod->Upgrade();
}
