#pragma once
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/ui.h"

// The on-screen label that floats above the avatar with its carried fish: every frame after
// all updates it eases toward the screen point above the avatar's head.
class UIFollowPlayer : public eng::Component {
public:
    static constexpr float kHeightAbovePlayer = 4.6f;  // world units above the avatar's position
    static constexpr float kEasePerSecond = 5.0f;

    eng::Text* display = nullptr;
    eng::GameObject* full_text = nullptr;
    eng::Animator* display_anim = nullptr;

    void Fields(eng::Fields& f) override {
        f("display", display);
        f("full_text", full_text);
        f("display_anim", display_anim);
    }
    void LateUpdate() override;
};
