#pragma once
// The upgrade booth: walking into it stops the avatar, puts the joystick at rest and opens
// the upgrade panel; the panel's close button shuts it again. It charges nothing itself:
// the panel's buttons take the money at once.
#include <string>
#include <vector>

#include "economy/store.h"
#include "platform/object.h"
#include "platform/physics.h"

class ButtonUpgradeScript;
class TutorialObject;

class UpgradeStand : public Store {
public:
    std::vector<ButtonUpgradeScript*> buttonList;  // not used: the hub's list is the one refreshed
    TutorialObject* tutorialObj = nullptr;         // from the stand's own object

    void OpenedStore() override;
    void ClosedStore() override;
    void StopStore() override {}
    void BuyObject(int) override {}
    void SellObject() override {}
    // Every button of the panel re-checks its price against the banked money.
    void ButtonPropertiesUpdate();

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<UpgradeStand>& ops);
};
