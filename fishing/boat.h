#pragma once
// One boat model: carries the fishermen who work on it, decides every frame whether they may
// cast and at which fish, holds the pile of fish caught on board and plays the wake.
#include <string>
#include <vector>

#include "economy/i_fish_pile.h"
#include "fishing/fishing_boat.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"

class AiBoatController;
class Fisher;
class FishScript;
class MainBoat;
class Storage;

class Boat : public FishingBoat, public IFishPile {
public:
    MainBoat* myMainBoat = nullptr;        // the holder on the parent object (player's boat)
    AiBoatController* myAiBoat = nullptr;  // authored on worker boats: their own hold decides
    Storage* myStorage = nullptr;          // on this object; the fishermen deliver into it
    eng::ParticleSystem* shipVfx = nullptr;
    float moveSpeed = 0;                   // sailing speed, raised by speed upgrades
    float rotationSpeed = 0;               // authored, not read
    int fishCapacity = 0;                  // authored, not read
    int fishermanCapacity = 0;             // number of standing points
    int catchedFishVal = 0;                // authored, not read
    eng::Transform* fishStorage = nullptr; // authored, not read
    std::vector<Fisher*> FisherList;       // fishermen working on board
    std::vector<eng::Transform*> FisherPointList;  // the first is where the avatar stands
    bool isActive = false;                 // fishing
    eng::Text* storageText = nullptr;      // authored, not read
    int control_layer = 0;                 // layer mask searched for fish (bit n = layer n)
    std::vector<eng::Collider*> currentFishList;  // fish found by the latest detection
    bool storeBool = false;                // the avatar stands inside some trigger volume
    std::vector<FishScript*> fishList;     // the pile on deck, in the order caught

    void PlaceTheFishermans();
    void VfxActive(bool active);
    void PlaceFish() override;
    void ClosedFish();
    void AddFish(FishScript& fish) override { fishList.push_back(&fish); }
    Storage* CatchStorage() override { return myStorage; }

    bool moveBool() const { return moveBool_; }
    int fishCount() const { return fishCount_; }
    int storageCapacity() const { return storageCapacity_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Boat>& ops);

private:
    void ControlProperties();
    void FishControl();
    // Launch on every fisherman, or withdraw every cast (idle).
    void CastAll(bool launch);

    // Detection results; kept between frames so the search allocates nothing once grown.
    std::vector<eng::Collider*> c;
    bool moveBool_ = false;
    int fishCount_ = 0;
    int storageCapacity_ = 0;
};
