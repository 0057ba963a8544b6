#pragma once
// Where the avatar goes swimming: walking into this beach volume hands the joystick to the
// swimming character (the avatar waits on the sand, deaf to the joystick) and switches to
// the swimmer's camera. The swim ends only through the rescue panel, which puts the avatar
// back on shore; the character lives once, so the spot is spent after one swim.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/rendering.h"

class Character;

class SwimSpot : public eng::Component {
public:
    Character* character = nullptr;          // hidden until the swim starts
    eng::Transform* startPoint = nullptr;    // where the swimmer appears, facing the sea
    eng::Transform* shorePoint = nullptr;    // where the avatar stands after the swim
    eng::VirtualCamera* swimCamera = nullptr;  // follows the swimmer, on during the swim

    void StartSwim();
    void EndSwim();

    bool swimming() const { return swimming_; }
    bool spent() const { return spent_; }

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Fields(eng::Fields& f) override;
    void State(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<SwimSpot>& ops);

private:
    bool swimming_ = false;
    bool spent_ = false;
};
