#pragma once
// The avatar the user steers: walks the island on a navigation agent, stands still while a
// stand's menu is open, hands the joystick to its boat once aboard, carries a Storage and
// does business by touching tagged trigger volumes.
#include <span>
#include <string>
#include <vector>

#include "core/i_data.h"
#include "core/i_movable.h"
#include "platform/curve.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"

class Fisher;
class IPlayerBoat;
class Storage;

class Player : public eng::Component, public IMovable, public IData {
public:
    enum class MovementType { store = 0, normal = 1, boat = 2 };

    static Player* scr;

    Fisher* fisher = nullptr;
    Storage* myStorage = nullptr;     // on a child object, so the storage knows it is the avatar's
    eng::Curve capacityCurve;         // carrying capacity by capacity level
    eng::Rigidbody* myRb = nullptr;
    float moveSpeed = 9;
    MovementType movement_type = MovementType::store;
    eng::NavMeshAgent* myAgent = nullptr;
    IPlayerBoat* mainBoat = nullptr;  // written by the player's boat
    int capacityLevel = 0;
    bool storeActive = false;         // inside some trigger volume; the boat does not fish then

    void Movement(float speed) override;
    void Rotation(float rotationSpeed) override;
    void FisherActiveted(bool active);
    void GetFeatures();
    void GetData() override;
    void SetData() override {}

    eng::Vec3 moveVector() const { return moveVector_; }
    // The boat level the capacity and the hook-or-net choice go by; 0 without a boat.
    int BoatLevel() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Player>& ops);

private:
    eng::Vec2 JoystickDirection() const;
    void BoatControl();
    void StoreMovement();
    // The avatar's own rig (its hook or net and the fish on it) is not a place to enter.
    bool IsOwnRig(const eng::Collider& other) const;
    void Pay(eng::GameObject& volume);

    eng::Vec3 moveVector_{0, 0, 0};
    eng::CapsuleCollider* capsule_ = nullptr;
};

std::span<const char* const> EnumNames(Player::MovementType);
