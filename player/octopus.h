#pragma once
// The octopus: lies in wait in its lair (OctopusControl). When the avatar's boat or the
// swimming character comes in, a second later the game pauses and it surges to the victim
// and wraps it; a second after that the boat's wake stops and a swimming character dies.
// The rescue panel (when set) then offers the way back and lets the octopus go.
#include <string>
#include <vector>

#include "core/i_movable.h"
#include "platform/animation.h"
#include "platform/object.h"

class Character;
class OctopusControl;
class Player;
class SeaRescue;

class Octopus : public eng::Component, public IMovable {
public:
    static constexpr float kSurgeSpeed = 1.5f;
    static constexpr float kTurnSpeed = 2;
    static constexpr float kCatchSqrDistance = 1;

    eng::Animator* myAnim = nullptr;         // "catched"
    eng::Transform* characterPos = nullptr;  // the victim, from the grab on
    Character* character = nullptr;
    Player* player = nullptr;
    bool boatActive = false;
    eng::Transform* child = nullptr;         // the model turned while it attacks
    eng::Vec3 test{0, 0, 0};                 // offset from the victim where it stops
    SeaRescue* rescue = nullptr;             // optional: offers the way back after a grab

    void EnterPlayer(eng::Transform* boatPosition);
    // Lets the victim go: back to its den, the circle hidden. The lair stays spent.
    void Release();
    void Movement(float moveSpeed) override;
    void Rotation(float rotationSpeed) override;

    bool started() const { return once; }
    // The lair that woke it, so a release can hide its circle.
    void WokenBy(OctopusControl* lair) { lair_ = lair; }

    void Awake() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void State(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;

private:
    eng::Routine Active();

    bool once = false;
    OctopusControl* lair_ = nullptr;
    eng::Vec3 denPosition_{0, 0, 0};
    eng::Quat denRotation_{1, 0, 0, 0};
    eng::Quat childRotation_{1, 0, 0, 0};
};
