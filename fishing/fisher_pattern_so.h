#pragma once
// Tuning of one fishing level: how long a fisherman waits for a bite and holds a catch,
// how fast it casts and how far its boat looks for fish.
#include "platform/resources.h"

class FisherPatternSO : public eng::Record {
public:
    int control_layer = 0;        // layer mask; the boat searches with its own mask
    float catch_time = 1;         // seconds a hooked fish is held before the pull
    float catch_idle_time = 1;    // seconds after the hook lands before the catch clip starts
    float catch_speed = 1;        // the animator's "speed" at every cast
    float control_range = 8;      // radius of the boat's fish search

    void Fields(eng::Fields& f) override;
};
