#pragma once
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/ui.h"

// The on-screen label that floats above the avatar with its carried fish.
class UIFollowPlayer : public eng::Component {
public:
    eng::Text* display = nullptr;
    eng::GameObject* full_text = nullptr;
    eng::Animator* display_anim = nullptr;

    void Fields(eng::Fields& f) override {
        f("display", display);
        f("full_text", full_text);
        f("display_anim", display_anim);
    }
};
