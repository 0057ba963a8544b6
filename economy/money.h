#pragma once
// One money item: a block of the fish market's pile or of a chest's money list.
#include "platform/object.h"

class CurveMovement;

class Money : public eng::Component {
public:
    CurveMovement* curve = nullptr;  // the token on this object, if any
    float t = 0;                     // seconds since the hide was scheduled
    float total = 0;                 // delay before hiding
    bool active = false;             // a hide is scheduled

    // Hides the item now.
    void CloseMoney();
    // Hides it after index x Delay seconds.
    void Test(float Delay, int index);

    void Awake() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<Money>& ops);
};
