#pragma once
// One thing the autopilot can buy next, where it is paid and what it costs now.
#include "platform/math.h"

class ButtonUpgradeScript;
class GameView;
class PortStore;

struct Purchase {
    enum class Kind { none, upgrade, boat, dock, workerBoat };
    Kind kind = Kind::none;
    int price = 0;
    ButtonUpgradeScript* button = nullptr;  // an upgrade: the panel row that sells it
    PortStore* port = nullptr;              // a worker boat: its berth
    eng::Vec3 where{0, 0, 0};               // the volume to walk into (the booth for upgrades)

    bool valid() const { return kind != Kind::none; }
    // "fishing upgrade", "boat", "dock", "worker boat".
    const char* Name() const;
};

// Counts of everything bought so far; a purchase shows as one of them rising.
struct Bought {
    int upgrades = 0, boats = 0, docks = 0, workerBoats = 0;
    int total() const { return upgrades + boats + docks + workerBoats; }
    bool operator==(const Bought&) const = default;
};

// What is for sale now, the cheapest first; the autopilot buys the best it can afford
// (the cheapest: every purchase raises the income or the capacity, and the cheapest one
// starts paying back soonest). Returns an invalid purchase when everything is bought.
Purchase BestPurchase(const GameView& view);
Bought CountBought(const GameView& view);
// True once every upgrade level, boat, dock and worker boat is bought.
bool EverythingBought(const GameView& view);
