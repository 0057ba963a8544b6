#pragma once
// What the autopilot is doing now: where it goes, how (walking or sailing), and what it
// waits for once there.
#include "autopilot/purchase.h"
#include "platform/math.h"

struct Goal {
    enum class Kind { wait, board, fish, dock, sell, waitForPile, collect, pickUp, buy, booth };
    Kind kind = Kind::wait;
    eng::Vec3 target{0, 0, 0};
    bool sail = false;          // with the boat over the sea; else on foot
    float arriveWithin = 0.6f;  // metres from the target where it lets go of the stick
    const char* what = "wait";        // what it is after
    const char* waitingFor = "";      // what it waits for once there
    Purchase purchase;                // for buy and booth

    bool SameAs(const Goal& other) const;
};
