#pragma once
// A fish slot of a school: one model per species, exactly one shown.
#include <string>
#include <vector>

#include "fishing/fish_kind.h"
#include "platform/object.h"

class FishScript;

class FishType : public eng::Component {
public:
    std::vector<eng::GameObject*> fishList;  // one model per species, in Fish_Type order
    Fish_Type fish_type = Fish_Type::arowana;  // used by ChangeType() only
    FishScript* fish = nullptr;  // the shown model's behaviour; authored to the initial one

    // Shows the model at `value` and makes it the slot's fish.
    void ChangeType(int value);
    // The same with the authored fish_type.
    void ChangeType();

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<FishType>& ops);
};
