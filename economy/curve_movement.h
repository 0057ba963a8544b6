#pragma once
// A flying token: fish, coin or screen coin. Flies along a quadratic curve in the hub's
// flight time, grows along its scale curve and, on landing, tells the receiver what came.
#include <string>
#include <vector>

#include "economy/storage.h"
#include "platform/curve.h"
#include "platform/object.h"
#include "platform/ui.h"

class CurveMovement : public eng::Component {
public:
    float speed = 4;           // not used by the flight
    float totalTime = 1;       // used only when the scene has no hub
    int money = 0;             // not used
    bool isActive = false;     // flying
    bool moneyActive = false;  // a screen coin: the money counter pops when it lands
    eng::Vec3 mid{0, 0, 0};
    eng::Vec3 end{0, 0, 0};
    eng::Vec3 startPos{0, 0, 0};
    Storage* targetStorage = nullptr;  // cleared on landing
    objType obj_type = objType::fish;  // what the token carries; decides the landing action
    eng::Curve scaleCurve;             // target scale over the normalised flight time
    float elapsDelayTime = 0;
    float totalDelayTime = 0;  // not used
    bool isClosed = false;     // hide on landing
    int myMoneyCount = 0;      // amount carried, set by the sender

    // One frame of flight; lands when the flight time is up.
    void Shoot(const eng::Vec3& start, const eng::Vec3& mid_Pos, const eng::Vec3& end);
    // A control point on the first half of the way from start to end, pushed up to `r`
    // sideways in the plane across the z axis.
    eng::Vec3 GetRandomMid(const eng::Vec3& start, const eng::Vec3& end);
    void resetScale();
    void moneyRotation() {}

    // Senders call this before reusing a token: one still in flight delivers at once, so
    // a pool that runs short never loses what its tokens carry.
    void ReleaseForLaunch();
    // Sends the token from `from` along the curve with control point `control` to `to`, growing from zero
    // scale; it hides itself when it lands. The sender sets what it carries first.
    void Launch(const eng::Vec3& from, const eng::Vec3& control, const eng::Vec3& to);
    // Puts the token at `position`: a world point, or screen pixels for a token on a
    // screen-space canvas (its rectangle follows).
    void MoveTo(const eng::Vec3& position);
    // Where a transform is in the space tokens fly in: screen pixels of its pivot for an
    // object on a screen-space canvas, otherwise its world position.
    static eng::Vec3 FlightPositionOf(const eng::Transform& target);

    float elapsedTime() const { return elapsedTime_; }
    float r() const { return r_; }
    // The hub's flight time (the token's own totalTime without a hub).
    float FlightTime() const;

    void Update() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<CurveMovement>& ops);

private:
    void Land();
    void TargetStorageControl();
    bool OnScreenCanvas() const;

    float elapsedTime_ = 0;
    float r_ = 400;
};
