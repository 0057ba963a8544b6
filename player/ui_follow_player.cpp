#include "player/ui_follow_player.h"

#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "player/player.h"

void UIFollowPlayer::LateUpdate() {
    eng::RectTransform* panel = GetComponent<eng::RectTransform>();
    const eng::Camera* camera = eng::Camera::main();
    if (!panel || !camera || !Player::scr) return;
    const eng::Vec3 head = Player::scr->transform().position() + eng::Vec3(0, kHeightAbovePlayer, 0);
    const eng::Vec3 target = camera->WorldToScreenPoint(head);
    if (target.z <= 0) return;  // behind the camera: stay where it was
    const eng::Vec2 screen = eng::Input::screenSize();
    const eng::UiRect rect = panel->ScreenRect(screen);
    const eng::Vec2 now = rect.min + rect.size * eng::Vec2(panel->pivot);
    const float t = eng::Clamp01(kEasePerSecond * eng::Time::deltaTime());
    panel->SetScreenPosition(now + (eng::Vec2(target) - now) * t, screen);
}
