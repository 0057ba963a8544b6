#pragma once
// Makes a canvas scale from the one portrait reference resolution: narrow screens follow
// their width, screens 0.6 wide or wider follow their height.
#include "platform/object.h"

class CanvasModifier : public eng::Component {
public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    // 1 (match height) when the aspect, cut to one decimal, is above 0.5; else 0.
    static float MatchFor(float aspect);
    void Apply();

    void Awake() override { Apply(); }
};
