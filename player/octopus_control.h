#pragma once
// An octopus's lair, on a trigger volume tagged "octopus": the avatar or the swimming
// character that enters becomes its octopus's victim, and the circle marker shows.
#include <string>
#include <vector>

#include "platform/object.h"
#include "player/i_octopus_volume.h"

class Character;
class Octopus;

class OctopusControl : public eng::Component, public IOctopusVolume {
public:
    Octopus* myOctopus = nullptr;
    eng::GameObject* circle = nullptr;

    void PlayerEntered(Player& player) override;
    void CharacterEntered(Character& character);

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;

private:
    void Wake(eng::Transform& victim);
};
