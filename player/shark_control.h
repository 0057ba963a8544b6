#pragma once
// A shark's detection zone, on a trigger volume tagged "shark": while the swimming character
// is inside, its shark chases it and the circle marker shows.
#include <string>
#include <vector>

#include "platform/object.h"

class Character;
class Shark;

class SharkControl : public eng::Component {
public:
    Shark* myShark = nullptr;
    eng::GameObject* circle = nullptr;

    void EnterCharacter(Character* character);
    void ExitCharacter();

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
};
