#pragma once
// Scales a transform up or down along authored curves. The pop-up curve plays at four
// times game speed; a finished pop-down hides the object and puts its scale back to 1.
#include "platform/curve.h"
#include "platform/object.h"

class CustomPopUp : public eng::Component {
public:
    eng::Curve popUpCurve;
    eng::Curve popDownCurve;
    bool onlyY = false;     // pop up along y only
    eng::Transform* tr = nullptr;
    bool testPopUp = false;    // authoring switches: start that pop next frame
    bool testPopDown = false;

    void StartPopUP();
    void StartPopDOWN();
    bool popping() const { return startPopUp || startPopDown; }

    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<CustomPopUp>& ops);
    void Update() override;

private:
    void StepPopUp(float dt);
    void StepPopDown(float dt);

    float timer = 0;
    bool startPopUp = false;
    bool startPopDown = false;
};
