#pragma once
// The developer panel's two actions: jump to a typed level, and start the save afresh.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class DevPanel : public eng::Component {
public:
    eng::InputField* ipf = nullptr;  // where the level number is typed

    // The save record's level := the whole number typed; other text changes nothing.
    void Call();
    // A fresh save record in place of the loaded one; written at the next save.
    void ResetData();

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<DevPanel>& ops);
};
