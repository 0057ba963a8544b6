/*
 * Keeps a screen label near the avatar's head, easing it there in LateUpdate so that it follows
 * the position the frame's updates left behind.
 */
#include "player/ui_follow_player.h"

#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "player/player.h"

void UIFollowPlayer::Fields(eng::Fields& f) {
    f("display", display);
    f("full_text", full_text);
    f("display_anim", display_anim);
}

void UIFollowPlayer::LateUpdate() {
    eng::RectTransform* rect = GetComponent<eng::RectTransform>();
    eng::Camera* camera = eng::Camera::MainIn(world());
    if (!rect || !camera || !Player::scr) return;
    const eng::Vec3 head = Player::scr->transform().position() + eng::Vec3(0, kHeadHeight, 0);
    const eng::Vec3 screen = camera->WorldToScreenPoint(head);
    // Behind the camera the projection flips; the label waits where it is.
    if (screen.z <= 0) return;
    // A 0.02 s frame moves the label a tenth of the way. From 0.2 s upward the clamp gives 1, so a
    // slow frame lands on the target instead of passing it.
    const float k = eng::Clamp01(kFollowRate * eng::Time::deltaTime());
    rect->MoveScreenPositionToward(eng::Vec2(screen.x, screen.y), k, eng::Input::screenSize());
}
