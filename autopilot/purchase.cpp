/*
 * Scans the game view for what can be bought now and keeps the cheapest offer, together with the
 * volume the avatar walks into to pay for it. Upgrade rows, the dealer, the dock stand and the
 * next berth all pass through one price comparison. Worker boats go through a single ownership
 * test, shared by the choice of offer, the counts and the check for a finished game, so the three
 * agree on what is owned.
 */
#include "autopilot/purchase.h"

#include "autopilot/game_view.h"
#include "economy/button_upgrade_script.h"
#include "economy/dock_store.h"
#include "economy/expandable_dock.h"
#include "economy/port_store.h"
#include "economy/upgrade_man.h"
#include "economy/upgrade_stand.h"

const char* Purchase::Name() const {
    switch (kind) {
        case Kind::none: return "nothing";
        case Kind::upgrade:
            if (!button) return "upgrade";
            switch (button->Type) {
                case ButtonType::fishing: return "fishing upgrade";
                case ButtonType::speed: return "speed upgrade";
                case ButtonType::capacity: return "capacity upgrade";
            }
            return "upgrade";
        case Kind::boat: return "boat";
        case Kind::dock: return "dock";
        case Kind::workerBoat: return "worker boat";
    }
    return "?";
}

namespace {

void Consider(Purchase& best, const Purchase& candidate) {
    // A stand that shows no price yet (the dealer before his stall opens) sells nothing.
    if (candidate.price <= 0) return;
    // The strict comparison keeps the earlier candidate on a tie: an upgrade at 50 stays ahead of
    // a boat at 50 because BestPurchase offers it first.
    if (!best.valid() || candidate.price < best.price) best = candidate;
}

// A berth whose boat is bought, or owned by the save and on its way back after a load.
bool BerthOwned(const GameView& view, std::size_t index) {
    // With two worker boats owned by the save, berths 0 and 1 count as owned even while bought()
    // is still false there.
    return view.ports()[index]->bought() || static_cast<int>(index) < view.WorkerBoatsOwned();
}

// The next worker boat for sale: the first berth not owned, once its dock stands.
PortStore* NextBerth(const GameView& view) {
    // The search ends at the first berth not owned. If its dock is inactive the answer is null,
    // and later berths are not tried, so berths sell strictly in order.
    for (std::size_t i = 0; i < view.ports().size(); ++i)
        if (!BerthOwned(view, i)) return view.ports()[i]->gameObject().activeInHierarchy() ? view.ports()[i] : nullptr;
    return nullptr;
}

}  // namespace

Purchase BestPurchase(const GameView& view) {
    Purchase best;
    if (UpgradeStand* booth = view.booth(); booth && booth->gameObject().activeInHierarchy())
        for (ButtonUpgradeScript* b : view.upgradeButtons())
            if (!b->isMax())
                Consider(best, {Purchase::Kind::upgrade, b->price, b, nullptr, view.BoothVolume()});
    // The dealer sells once he stands at his stall.
    if (UpgradeMan* dealer = view.dealer(); dealer && !dealer->isMax() && !dealer->isMove() &&
                                            dealer->gameObject().activeInHierarchy())
        Consider(best, {Purchase::Kind::boat, dealer->AskingPrice(), nullptr, nullptr,
                        view.VolumeCentre(dealer->gameObject(), dealer->StandTag())});
    if (ExpandableDock* harbour = view.harbour(); harbour && !harbour->isMax())
        if (DockStore* stand = view.dockStand(); stand && stand->gameObject().activeInHierarchy())
            Consider(best, {Purchase::Kind::dock, stand->AskingPrice(), nullptr, nullptr,
                            view.VolumeCentre(stand->gameObject(), stand->StandTag())});
    if (PortStore* port = NextBerth(view))
        Consider(best, {Purchase::Kind::workerBoat, port->AskingPrice(), nullptr, port, view.PortSign(*port)});
    return best;
}

// A missing dealer or harbour leaves its count at zero.
Bought CountBought(const GameView& view) {
    Bought b;
    for (const ButtonUpgradeScript* button : view.upgradeButtons()) b.upgrades += button->level;
    if (const UpgradeMan* dealer = view.dealer()) b.boats = dealer->level;
    if (const ExpandableDock* harbour = view.harbour()) b.docks = harbour->dock_level;
    for (std::size_t i = 0; i < view.ports().size(); ++i) b.workerBoats += BerthOwned(view, i) ? 1 : 0;
    return b;
}

// Stricter than finding no offer: a stand that is still inactive gives BestPurchase nothing to
// sell, yet its unfinished levels keep this false.
bool EverythingBought(const GameView& view) {
    for (const ButtonUpgradeScript* b : view.upgradeButtons())
        if (!b->isMax()) return false;
    if (view.dealer() && !view.dealer()->isMax()) return false;
    if (view.harbour() && !view.harbour()->isMax()) return false;
    for (std::size_t i = 0; i < view.ports().size(); ++i)
        if (!BerthOwned(view, i)) return false;
    return true;
}
