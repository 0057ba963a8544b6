#pragma once
// One of the tutorial's targets (the boat, the fishing area, the player's dock, the market,
// the upgrade stand): the 3D arrow shown while its stage is current and its entry in the
// off-screen indicator.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class TutorialObject : public eng::Component {
public:
    eng::GameObject* arrow = nullptr;
    eng::OffScreenMarker* myTarget = nullptr;

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
};
