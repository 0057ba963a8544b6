#pragma once
// A worker boat: sails to a school chosen at random, fishes there with its own fisherman
// until its hold is full, sails home and throws the catch to its port as flying fish, then
// sets out again. It gives up a school where nothing has come in range for 10 seconds and
// holds back while its port is crowded.
#include <span>
#include <string>
#include <vector>

#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"

class Boat;
class Fisher;
class PortStore;
class Storage;

class AiBoatController : public eng::Component {
public:
    enum class MoveType { idle = 0, dock = 1, fish = 2 };

    static constexpr float kGiveUpTime = 10;      // still, with no fish in range
    static constexpr int kPortHoldBack = 14;      // more fish than this at the port: wait
    static constexpr int kLeastDelivery = 3;      // fewer are not worth throwing
    static constexpr float kHomeSqrDistance = 4;  // within 2 units of home
    static constexpr float kClearDelay = 3;

    eng::NavMeshAgent* myAgent = nullptr;   // on this object
    Boat* currentBoat = nullptr;            // its myAiBoat points back here
    Fisher* worker = nullptr;
    PortStore* myPort = nullptr;            // on the parent object
    MoveType move_type = MoveType::idle;
    eng::Transform* basket_point = nullptr; // where the thrown fish land
    bool isMove = false;                    // the agent moves; the boat does not fish then
    float moveSpeed = 0;                    // authored, not read (the agent's speed governs)
    float rotationSpeed = 0;                // authored, not read
    eng::Transform* targetFishPoint = nullptr;
    eng::Vec3 startPos{0, 0, 0};            // home, where the catch is thrown

    void Movement(MoveType type);
    void ThrowFishBasket();
    void TargetControl();
    void PlaceWorker();

    float emptyAreaTime() const { return emptyAreaTime_; }
    bool clear_active() const { return clear_active_; }
    bool once_throw() const { return once_throw_; }
    bool areaControl() const { return areaControl_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<AiBoatController>& ops);

private:
    void MoveControl();
    void FishAreaControl();
    eng::Routine clearList();
    Storage* BoatStorage() const;
    Storage* PortStorage() const;
    int PortFish() const;

    eng::Rigidbody* myRb = nullptr;
    bool clear_active_ = false;
    float emptyAreaTime_ = 0;
    bool areaControl_ = false;
    bool once_throw_ = false;
    bool givenUp_ = false;  // sent home by giving up a school: any catch is thrown
};

std::span<const char* const> EnumNames(AiBoatController::MoveType);
