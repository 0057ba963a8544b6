#pragma once
// The player's boat: one model per boat level (each a Boat), the current one shown, sailed
// with the joystick while the avatar is aboard. Boarding and leaving go through it, and it
// owns the saved boat level.
#include <string>
#include <vector>

#include "core/i_data.h"
#include "core/i_movable.h"
#include "core/i_upgradable.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "player/i_player_boat.h"

class Boat;
class TutorialObject;

class MainBoat : public eng::Component, public IUpgradable, public IMovable, public IData, public IPlayerBoat {
public:
    int boatLevel = 0;                      // index into boatList; the saved value replaces it
    std::vector<eng::GameObject*> boatList; // one model per level, exactly one shown
    Boat* currentBoat = nullptr;            // the Boat of the shown model
    bool isMove = false;                    // the joystick is held aboard
    TutorialObject* tutorialObj = nullptr;  // the boat's marker, from its own object

    void Movement(float moveSpeed) override;
    void Rotation(float rotationSpeed) override;
    void GetData() override;
    void SetData() override;
    void Upgrade() override;
    void SelectedBoat();
    void ExitBoat();

    int BoatLevel() const override { return boatLevel; }
    void SetMoving(bool moving) override { isMove = moving; }

    eng::Vec3 moveVector() const { return moveVector_; }
    eng::Vec3 lookPos() const { return lookPos_; }
    eng::Vec3 startPos() const { return startPos_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<MainBoat>& ops);

private:
    eng::Vec2 JoystickDirection() const;
    // Shows the model at `level` alone and makes its Boat the current one.
    void ShowModel(int level);
    // A level the model list has: out-of-range values come back as the nearest one.
    int ClampedLevel(int level, const char* from) const;

    eng::Rigidbody* myRb = nullptr;
    eng::NavMeshAgent* myAgent = nullptr;
    eng::Vec3 startPos_{0, 0, 0};
    eng::Vec3 moveVector_{0, 0, 0};
    eng::Vec3 lookPos_{0, 0, 0};
};
