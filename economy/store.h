#pragma once
// Base of every stand on the island: the fish market, the upgrade stand, the boat dealer,
// the dock stand, the port stores and the rod stand. The avatar knows a stand by this base
// on a trigger volume's object; the volume's tag says what it pays there.
#include "core/i_upgradable.h"
#include "economy/storage.h"
#include "fishing/boat.h"
#include "platform/object.h"


class Store : public eng::Component {
public:
    eng::GameObject* storeCanvas = nullptr;  // the stand's panel, where it has one
    Boat* currentBoat = nullptr;             // whose fishermen the rod stand upgrades
    IStorage* currentStorage = nullptr;      // not used by any stand
    IUpgradable* currentUpgradable = nullptr;  // not used by any stand
    bool opened = false;                     // the stand's panel is open
    int objectCount = 0;

    virtual void OpenedStore() = 0;
    virtual void ClosedStore() = 0;
    virtual void StopStore() = 0;
    // A landing token brings `loseVal` (fish to pay for, or coins toward a purchase).
    virtual void BuyObject(int loseVal) = 0;
    virtual void SellObject() = 0;

    void Fields(eng::Fields& f) override {
        f("storeCanvas", storeCanvas);
        f("currentBoat", currentBoat);
        f("opened", opened);
        f("objectCount", objectCount);
    }
};
