#include "autopilot/planner.h"

#include <algorithm>
#include <limits>

#include "autopilot/game_view.h"
#include "autopilot/steering.h"
#include "core/global_settings.h"
#include "economy/button_upgrade_script.h"
#include "economy/port_store.h"
#include "fishing/dock.h"
#include "fishing/fish_part.h"
#include "autopilot/game_view.h"

namespace {

// The boat lets go of the stick this near a school's centre, plus the way it drifts on once
// let go (its speed over the 4/s its velocity eases at), to stop inside the first
// fisherman's reach (8 m and up) yet off the fish, whose volumes would count as a stand the
// avatar stands in and stop the casting.
constexpr float kFishingDistance = 4.5f;
constexpr float kDriftPerSpeed = 0.25f;
// Game seconds at a school without a catch before the boat tries the nearest other one (it
// may have drifted onto a fish after all).
constexpr double kNoCatchPatience = 12.0;
// Schools this far past an octopus lair's edge are safe to sail to.
constexpr float kDangerMargin = 12.0f;
// Game seconds a school may show no fish to catch before the boat moves on: a cast withdrawn
// puts its fish back.
constexpr double kEmptySchoolPatience = 3.0;

Goal Make(Goal::Kind kind, eng::Vec3 target, bool sail, float within, const char* what, const char* waitingFor) {
    Goal g;
    g.kind = kind;
    g.target = target;
    g.sail = sail;
    g.arriveWithin = within;
    g.what = what;
    g.waitingFor = waitingFor;
    return g;
}

bool Affordable(const GameView& view, const Purchase& p) {
    // The booth charges the banked money; the stands take the coins the avatar carries.
    const int money = p.kind == Purchase::Kind::upgrade ? view.BankedMoney() : SpendableMoney(view);
    return p.valid() && money >= p.price;
}

// A berth with fish on its quay, the fullest first.
const PortStore* PortWithFish(const GameView& view) {
    const PortStore* best = nullptr;
    for (const PortStore* port : view.ports())
        if (port->bought() && port->fish_index() > 0 && (!best || port->fish_index() > best->fish_index())) best = port;
    return best;
}

}  // namespace

bool Goal::SameAs(const Goal& other) const {
    return kind == other.kind && sail == other.sail && FlatDistance(target, other.target) < 0.5f &&
           purchase.kind == other.purchase.kind;
}

int SpendableMoney(const GameView& view) { return std::min(view.CarriedMoney(), view.BankedMoney()); }

Goal Planner::Choose(const GameView& view, double now) {
    if (view.Paused()) return Make(Goal::Kind::wait, view.AvatarPosition(), false, 0, "wait", "the game to go on (a fly-over)");
    const Purchase best = BestPurchase(view);
    if (view.BoothOpen()) return Booth(view, best);
    if (view.InStore()) return Make(Goal::Kind::wait, view.AvatarPosition(), false, 0, "wait", "the stand to let go");
    if (view.Aboard()) return Afloat(view, now);
    return Ashore(view, best);
}

Goal Planner::Afloat(const GameView& view, double now) {
    // The tutorial's "GO BACK TO PORT" waits for the home dock; later any dock will do.
    if (view.CarryingFull()) return DockIn(view);
    if (!view.TutorialDone() && view.Stage() == TutorialStage::goPort) return DockIn(view);
    if (FishPart* school = ChooseSchool(view, now)) return Fish(view, *school);
    // Nothing left to catch anywhere: sell what is caught so far, and take the fish the
    // worker boats left on their berths; the schools come back once their fish have died.
    return DockIn(view);
}

Goal Planner::Ashore(const GameView& view, const Purchase& best) const {
    if (!view.TutorialDone() && view.Stage() == TutorialStage::upgrade) {
        Purchase booth;
        booth.kind = Purchase::Kind::upgrade;
        booth.where = view.BoothVolume();
        Goal g = Make(Goal::Kind::buy, booth.where, false, 0.6f, "walk into the upgrade booth", "its panel to open");
        g.purchase = booth;
        return g;
    }
    const bool room = view.CarriedFish() < view.Capacity();
    if (room)
        if (const PortStore* port = PortWithFish(view))
            return Make(Goal::Kind::pickUp, view.PortPickup(*port), false, 0.6f, "pick up the fish on a worker boat's berth",
                        "the fish to fly over");
    if (view.CarriedFish() > 0)
        return Make(Goal::Kind::sell, view.MarketVolume(), false, 0.6f, "sell the fish at the market",
                    "every fish to fly in");
    if (view.PileReady())
        return Make(Goal::Kind::collect, view.PileVolume(), false, 0.6f, "collect the market's money pile",
                    "the pile to be credited");
    if (view.PileItems() > 0)
        return Make(Goal::Kind::waitForPile, view.MarketVolume(), false, 0.6f, "wait at the market",
                    "the coins to land on the pile");
    if (Affordable(view, best)) {
        Goal g = Make(Goal::Kind::buy, best.where, false, 0.6f, "buy", "the purchase to be paid");
        g.what = best.Name();
        g.purchase = best;
        return g;
    }
    if (!NearestSchool(view, nullptr))
        return Make(Goal::Kind::wait, view.AvatarPosition(), false, 0, "wait", "a school with fish to catch");
    return Board(view);
}

Goal Planner::Board(const GameView& view) const {
    const Dock* dock = view.MooringDock();
    if (!dock) return Make(Goal::Kind::wait, view.AvatarPosition(), false, 0, "wait", "the boat to be moored at a dock");
    return Make(Goal::Kind::board, view.DockVolume(*dock), false, 0.5f, "board the boat", "the boarding bar to fill");
}

Goal Planner::DockIn(const GameView& view) const {
    const eng::Vec3 boat = view.BoatPosition();
    const Dock* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const Dock* home = GlobalSettings::scr ? GlobalSettings::scr->playerDock : nullptr;
    for (const Dock* d : view.docks()) {
        if (!d->gameObject().activeInHierarchy()) continue;
        if (!view.TutorialDone() && d != home) continue;
        const float distance = FlatDistance(boat, view.DockVolume(*d));
        if (distance < bestDistance) {
            best = d;
            bestDistance = distance;
        }
    }
    if (!best) return Make(Goal::Kind::wait, boat, true, 0, "wait", "a dock to sail into");
    return Make(Goal::Kind::dock, view.DockVolume(*best), true, 1.0f, "sail into a dock", "the avatar to be put ashore");
}

Goal Planner::Fish(const GameView& view, FishPart& school) const {
    return Make(Goal::Kind::fish, school.transform().position(), true,
                kFishingDistance + kDriftPerSpeed * view.BoatSpeed(), "fish at a school", "the fishermen to fill the hold");
}

Goal Planner::Booth(const GameView& view, const Purchase& best) const {
    Goal g = Make(Goal::Kind::booth, view.AvatarPosition(), false, 0, "close the upgrade panel", "the panel to close");
    // Buys upgrades while the best purchase is one it can pay; then closes the panel.
    if (best.kind == Purchase::Kind::upgrade && best.button && !best.button->isGray() && Affordable(view, best)) {
        g.what = best.Name();
        g.waitingFor = "the upgrade to be bought";
        g.purchase = best;
    }
    return g;
}

FishPart* Planner::ChooseSchool(const GameView& view, double now) {
    const auto& schools = view.schools();
    if (school_ && std::find(schools.begin(), schools.end(), school_) == schools.end()) school_ = nullptr;
    if (view.CarriedFish() != lastCarried_ || !school_) {
        lastCarried_ = view.CarriedFish();
        lastCatch_ = now;
    }
    if (school_ && now - lastCatch_ >= kNoCatchPatience) {
        lastCatch_ = now;
        if (FishPart* other = NearestSchool(view, school_)) {
            schoolEmptySince_ = -1;
            school_ = other;
            return school_;
        }
    }
    if (school_) {
        if (GameView::CatchableFish(*school_) > 0) {
            schoolEmptySince_ = -1;
            return school_;
        }
        if (schoolEmptySince_ < 0) schoolEmptySince_ = now;
        if (now - schoolEmptySince_ < kEmptySchoolPatience) return school_;
    }
    schoolEmptySince_ = -1;
    school_ = NearestSchool(view, nullptr);
    return school_;
}

FishPart* Planner::NearestSchool(const GameView& view, const FishPart* except) const {
    const eng::Vec3 boat = view.BoatPosition();
    FishPart* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (FishPart* s : view.schools()) {
        if (s == except || !s->gameObject().activeInHierarchy() || GameView::CatchableFish(*s) <= 0) continue;
        const eng::Vec3 p = s->transform().position();
        bool safe = true;
        for (std::size_t i = 0; i < view.dangers().size(); ++i)
            if (FlatDistance(p, view.dangers()[i]) < view.dangerRadii()[i] + kDangerMargin) safe = false;
        const float distance = FlatDistance(boat, p);
        if (safe && distance < nearestDistance) {
            nearest = s;
            nearestDistance = distance;
        }
    }
    return nearest;
}
