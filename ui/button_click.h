#pragma once
// The press handler of a screen button: the Button on the same object catches the pointer
// and runs its bound operations (on press or on release, as its fireOn says); this then
// asks for a light haptic pulse. While held, the button shrinks a little and grows back
// when let go. A once-only handler switches itself off after firing; whoever shows the
// button again switches it back on. Switched off, the button takes no presses.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace StandardAssets {

class ButtonClick : public eng::Component {
public:
    bool once = false;            // fire once, then wait to be enabled again
    float pressedScale = 0.875f;  // of the rest scale, while held
    float scaleSpeed = 3;         // scale units per second of real time

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;

    eng::Vec3 restScale() const { return restScale_; }

private:
    void Clicked();

    eng::Button* button_ = nullptr;
    eng::Vec3 restScale_{1, 1, 1};
};

}  // namespace StandardAssets
