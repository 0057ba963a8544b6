#pragma once
// The species chooser on a flying fish token: shows the model of the fish it carries.
#include <string>
#include <vector>

#include "fishing/fish_kind.h"
#include "platform/object.h"

class MoneyFishType : public eng::Component {
public:
    std::vector<eng::GameObject*> fishList;    // one model per species, in Fish_Type order
    Fish_Type fish_type = Fish_Type::arowana;  // authored; nothing reads it

    // Hides every model, then shows the one of `type`.
    void ChangeType(Fish_Type type);

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<MoneyFishType>& ops);
};
