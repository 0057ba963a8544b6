#pragma once
// The swimming character: a second joystick-driven figure that walks its beach, dives into
// the sea along a short arc when it touches the sea's volume, swims from then on, and can be
// killed by the shark or the octopus. Its object is tagged "character".
#include <array>
#include <string>
#include <vector>

#include "core/i_movable.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/rendering.h"

class Character : public eng::Component, public IMovable {
public:
    enum class AnimationType { idle = 0, walk = 1, swim = 2 };

    static constexpr float kSpeed = 9;             // the per-frame step always walks at this
    static constexpr float kWaterOffset = -0.55f;  // the model rides this low once in the water

    eng::Animator* myAnim = nullptr;  // "isWalk", "isSwim", "speed"
    eng::ParticleSystem* splash_effect = nullptr;
    bool dead = false;

    void Movement(float moveSpeed) override;
    void Rotation(float rotationSpeed) override;
    void Dead();

    bool waiting() const { return _Wait; }
    bool inSea() const { return enterSea; }
    eng::Vec3 moveVector() const { return _moveVector; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void Fields(eng::Fields& f) override;
    void State(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Character>& ops);

private:
    eng::Vec2 JoystickDirection() const;
    void SetAnimation(AnimationType type);
    const std::array<eng::Vec3, 3>& CalculateCurve();
    eng::Routine EnterSea();

    eng::Vec3 _moveVector{0, 0, 0};
    eng::NavMeshAgent* _myAgent = nullptr;
    bool _Wait = false;
    std::array<eng::Vec3, 3> curveArray{};
    bool enterSea = false;
};
