#pragma once
// A shark: patrols its water between authored points, chases the swimming character while
// its zone (SharkControl) is armed, and bites when the character touches its body: the
// victim dies, is carried in the mouth, and the shark stops for good.
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/object.h"

class Character;
class SeaRescue;

class Shark : public eng::Component {
public:
    static constexpr float kArriveSqrDistance = 0.2f;
    static constexpr float kRescueDelay = 2;  // the bite plays out before the message shows

    std::vector<eng::Transform*> movePoints;
    float waitTime = 0;
    eng::Animator* myAnim = nullptr;  // "attack"
    float speed = 0;
    float rotSpeed = 0;
    Character* character = nullptr;   // set and cleared by the zone
    bool playerActive = false;
    eng::Transform* mouth = nullptr;
    SeaRescue* rescue = nullptr;      // optional: offers the way back after a bite

    // The bite animation's event: the victim snaps into the mouth.
    void Attack();

    bool deactive() const { return _deactive; }
    bool waiting() const { return isWait; }
    eng::Transform* target() const { return targetPos; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Fields(eng::Fields& f) override;
    void State(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Shark>& ops);

private:
    void RandomPos();
    void Move();
    void Timer();
    void FollowPlayer();

    float elapsedTime = 0;
    bool isWait = false;
    eng::Transform* targetPos = nullptr;
    bool _deactive = false;
    int random = 0;
    // The one it bit: the zone may forget its character before the bite's event arrives.
    Character* victim_ = nullptr;
};
