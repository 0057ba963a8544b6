#pragma once
// The fisherman's rod: one model per rod level, exactly one shown, and the tip bone the
// rope and the resting hook hang from.
#include <string>
#include <vector>

#include "core/i_data.h"
#include "core/i_upgradable.h"
#include "platform/object.h"

class Rod : public eng::Component, public IUpgradable, public IData {
public:
    int rodLevel = 0;
    std::vector<eng::GameObject*> rodList;      // one rod model per level
    std::vector<eng::Transform*> rodBoneList;   // the tip bone of each model
    eng::Transform* bonePos = nullptr;          // chosen once, when the rod is created
    eng::GameObject* rodObject = nullptr;       // the model shown

    void Upgrade() override;
    void GetData() override;
    void SetData() override {}

    void Awake() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Rod>& ops);

private:
    void ShowLevel();
};
