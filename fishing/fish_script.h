#pragma once
// One fish model's behaviour: swims between its move points, pausing at each, until a
// fisherman targets it; then it is caught, piled and finally dies.
#include <string>
#include <vector>

#include "fishing/fish_kind.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"

class FishPart;

class FishScript : public eng::Component {
public:
    FishPart* myFishPart = nullptr;          // set by the school
    bool is_Catched = false;                 // targeted or caught: does not swim
    Fish_Type myType = Fish_Type::arowana;   // set by FishType::ChangeType
    float rotSpeed = 0;                      // turning factor per second
    int fish_money = 0;
    eng::Animator* myAnim = nullptr;         // taken from this object when it has one
    eng::ParticleSystem* catched_Particle = nullptr;
    eng::GameObject* ripple = nullptr;       // the disc on the surface; only while swimming
    float speed = 0;                         // units per second
    std::vector<eng::Transform*> movePoints; // at least one
    eng::Vec3 startScale{1, 1, 1};
    float waitTime = 0;                      // pause at each move point, seconds

    // Caught by a hook or net.
    void Catched();
    // Laid into a pile; the caller places it.
    void IdlePos();
    // Used up: hidden and counted out of its school.
    void Death();
    // Back to swimming (the school's respawn).
    void Active();

    // Working state, read by tests and the inspector.
    int random() const { return random_; }
    eng::Transform* targetPos() const { return targetPos_; }
    bool isWait() const { return isWait_; }
    float elapsedTime() const { return elapsedTime_; }
    eng::CapsuleCollider* myCollider() const { return myCollider_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<FishScript>& ops);

private:
    void Move(float dt);
    void Timer(float dt);
    void RandomPos();
    void ShowRipple(bool show);

    int random_ = 0;
    eng::Transform* targetPos_ = nullptr;
    eng::CapsuleCollider* myCollider_ = nullptr;
    float elapsedTime_ = 0;
    bool isWait_ = false;
};
