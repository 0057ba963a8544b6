#pragma once
// Keeps the horizontal view of a 9:16 screen on taller, narrower ones by widening the
// main camera's vertical field of view; wider screens keep the vertical angle.
#include "platform/object.h"
#include "platform/rendering.h"

class FOVScaler : public eng::Component {
public:
    bool isVirtualCamera = false;
    bool updateInEditor = false;  // repeat every frame (a resizable window wants it)
    float defaultFOV = 35.98339f;

    // The vertical field of view, in degrees, for a screen of width/height `aspect`.
    float VerticalFieldOfView(float aspect) const;
    void Apply();

    void Start() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;

private:
    eng::Camera* cam = nullptr;
    float defaultAspect = 0.5625f;
    // The last angle worked out and what it came from: a window keeps its shape for long
    // stretches, and the trigonometry need not run again for the same screen.
    float keptAspect_ = 0;
    float keptDefaultFOV_ = 0;
    float keptFOV_ = 0;
};
