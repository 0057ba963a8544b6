#pragma once
// A fish school: its slots are the children. When every fish has died the school waits
// five seconds and brings them all back.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

class FishScript;
class FishType;

class FishPart : public eng::Component {
public:
    static constexpr float kRespawnDelay = 5.0f;

    int aliveFishVal = 0;                      // living fish; raised once per slot on creation
    std::vector<FishType*> fishList;           // filled on creation
    std::vector<eng::Vec3> startFishPosList;   // authored, unused
    bool differentKind = false;                // true: each slot draws its own species

    // One fish of this school died.
    void FishControl();
    // A fish that was taken but never landed swims again from its own slot.
    void TakeBack(FishScript& fish);

    bool respawn() const { return respawn_; }  // the respawn routine is waiting or running

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<FishPart>& ops);

private:
    eng::Routine ReSpawn();
    bool respawn_ = false;
    eng::RoutineHandle respawnRoutine_;
};
