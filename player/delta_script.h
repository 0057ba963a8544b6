#pragma once
// Turns drags of the primary pointer into per-frame deltas, scaled so that a drag across
// the whole screen width gives the same total on any screen.
#include "platform/object.h"

class DeltaScript : public eng::Component {
public:
    static DeltaScript* scr;

    // Input scaling: a full-width drag gives 720 x sens whatever the screen.
    static constexpr float sens = 0.015f;
    static float mulX();  // 720 / screen width in pixels
    static float mulY();  // 1280 / screen height in pixels

    float deltaX = 0;
    float deltaY = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;

private:
    float lastPositionX = 0;
    float lastPositionY = 0;
};
