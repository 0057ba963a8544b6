#pragma once
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/ui.h"

// The on-screen label that floats above the avatar with its carried fish. The storage
// writes it; this eases it toward the avatar's head on screen after every frame's moves.
class UIFollowPlayer : public eng::Component {
public:
    static constexpr float kHeadHeight = 4.6f;
    static constexpr float kFollowRate = 5.0f;

    eng::Text* display = nullptr;
    eng::GameObject* full_text = nullptr;
    eng::Animator* display_anim = nullptr;

    void LateUpdate() override;
    void Fields(eng::Fields& f) override;
};
