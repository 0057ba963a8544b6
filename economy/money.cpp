/*
 * Hides a money item at once or after a delay. Test arms the timer, Update runs it down and
 * CloseMoney disarms it and switches the object off.
 */
#include "economy/money.h"

#include "economy/curve_movement.h"
#include "platform/time.h"

void Money::Fields(eng::Fields& f) {
    f("t", t);
    f("total", total);
    f("active", active);
}

void Money::Operations(eng::Operations<Money>& ops) { ops("CloseMoney", &Money::CloseMoney); }

void Money::Awake() {
    if (CurveMovement* own = GetComponent<CurveMovement>()) curve = own;
}

void Money::Update() {
    if (!active) return;
    t += eng::Time::deltaTime();
    if (t > total) CloseMoney();
}

void Money::CloseMoney() {
    active = false;
    gameObject().SetActive(false);
}

void Money::Test(float Delay, int index) {
    t = 0;
    // Test(0.1, 5) gives 0.5 s, so items given rising indexes disappear one after another.
    total = index * Delay;
    active = true;
}
