/*
 * Two start calls choose a direction and Update advances it, writing the curve's value at timer as
 * the scale until the end time is reached. Both directions share one timer, so starting either
 * rewinds it and cancels the other. The test switches go through the same start calls and clear
 * themselves.
 */
#include "ui/custom_pop_up.h"

#include "platform/time.h"

namespace {
constexpr float kPopUpSpeed = 4;

// A pop ends at the curve's key count, not at its last key's time.
float EndTime(const eng::Curve& curve) { return static_cast<float>(curve.keys().size()); }
}  // namespace

void CustomPopUp::Fields(eng::Fields& f) {
    f("popUpCurve", popUpCurve);
    f("popDownCurve", popDownCurve);
    f("onlyY", onlyY);
    f("tr", tr);
    f("testPopUp", testPopUp);
    f("testPopDown", testPopDown);
}

void CustomPopUp::Validate(std::vector<std::string>& problems) const {
    if (!tr) problems.push_back("tr: must be set");
}

void CustomPopUp::Operations(eng::Operations<CustomPopUp>& ops) {
    ops("StartPopUP", &CustomPopUp::StartPopUP);
    ops("StartPopDOWN", &CustomPopUp::StartPopDOWN);
}

void CustomPopUp::StartPopUP() {
    timer = 0;
    startPopUp = true;
    // With both flags set, Update would advance the shared timer twice a frame.
    startPopDown = false;
}

void CustomPopUp::StartPopDOWN() {
    timer = 0;
    startPopUp = false;
    startPopDown = true;
}

void CustomPopUp::Update() {
    if (testPopUp) {
        StartPopUP();
        testPopUp = false;
    }
    if (testPopDown) {
        StartPopDOWN();
        testPopDown = false;
    }
    const float dt = eng::Time::deltaTime();
    if (startPopUp) StepPopUp(dt);
    if (startPopDown) StepPopDown(dt);
}

void CustomPopUp::StepPopUp(float dt) {
    // A curve with 4 keys ends at timer 4, which is about one second here but four seconds in
    // StepPopDown.
    timer += kPopUpSpeed * dt;
    const float v = popUpCurve.Evaluate(timer);
    if (tr) {
        // With onlyY the current x and z are kept and y alone follows the curve.
        eng::Vec3 scale = onlyY ? tr->localScale() : eng::Vec3(v, v, v);
        scale.y = v;
        tr->SetLocalScale(scale);
    }
    if (timer >= EndTime(popUpCurve)) {
        startPopUp = false;
        timer = 0;
    }
}

void CustomPopUp::StepPopDown(float dt) {
    timer += dt;
    const float v = popDownCurve.Evaluate(timer);
    if (tr) tr->SetLocalScale(eng::Vec3(v, v, v));
    if (timer >= EndTime(popDownCurve)) {
        startPopDown = false;
        // Hidden first, so the jump back to full size is not drawn.
        gameObject().SetActive(false);
        if (tr) tr->SetLocalScale(eng::Vec3(1, 1, 1));
        timer = 0;
    }
}
