/*
 * Flies a token along a curve and hands over what it carries on arrival. Launch sets the path and
 * switches the token on, Update calls Shoot each frame, and Shoot calls Land when the time is up.
 * Land resets the flight state, so a pooled token can be launched again; one still in the air has
 * to go through ReleaseForLaunch first. World tokens and screen coins share this path, and differ
 * only in how positions are read and set.
 */
#include "economy/curve_movement.h"

#include "core/global_settings.h"
#include "economy/curve_manager.h"
#include "economy/i_token_receiver.h"
#include "economy/money_manager.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/time.h"

void CurveMovement::Fields(eng::Fields& f) {
    f("speed", speed);
    f("totalTime", totalTime);
    f("money", money);
    f("isActive", isActive);
    f("moneyActive", moneyActive);
    f("mid", mid);
    f("end", end);
    f("startPos", startPos);
    f("targetStorage", targetStorage);
    f("obj_type", obj_type);
    f("scaleCurve", scaleCurve);
    f("elapsDelayTime", elapsDelayTime);
    f("totalDelayTime", totalDelayTime);
    f("isClosed", isClosed);
    f("myMoneyCount", myMoneyCount);
}

void CurveMovement::Operations(eng::Operations<CurveMovement>& ops) { ops("resetScale", &CurveMovement::resetScale); }

void CurveMovement::Update() {
    if (isActive) Shoot(startPos, mid, end);
}

// The global setting overrides the token's own totalTime whenever GlobalSettings exists.
float CurveMovement::FlightTime() const { return GlobalSettings::scr ? GlobalSettings::scr->totalTime : totalTime; }

void CurveMovement::Shoot(const eng::Vec3& start, const eng::Vec3& mid_Pos, const eng::Vec3& end) {
    float flightTime = FlightTime();
    // A flight time of zero or less lands on the first frame rather than dividing by it.
    float t = flightTime > 0 ? elapsedTime_ / flightTime : 1.0f;
    // Placed from the time flown before this frame: the last drawn point is one frame short.
    MoveTo(CurveManager::Curve(start, mid_Pos, end, t));
    float s = scaleCurve.Evaluate(t);
    // Blends from the current scale by t, so the size lags behind the curve early on: at t = 0 it
    // stays as it was, at 0.5 it closes half the gap.
    transform().SetLocalScale(eng::Lerp(transform().localScale(), eng::Vec3(s, s, s), t));
    // Advanced after drawing. With a flight time of 0.5 s and frames of 0.125 s, the token is
    // drawn at t = 0, 0.25, 0.5 and 0.75, then lands in that fourth frame.
    elapsedTime_ += eng::Time::deltaTime();
    moneyRotation();
    if (elapsedTime_ >= flightTime) Land();
}

void CurveMovement::Land() {
    if (obj_type == objType::money) eng::Sound::Play(eng::SoundEffect::Coin);
    if (moneyActive && MoneyManager::scr && MoneyManager::scr->moneyAnimator)
        MoneyManager::scr->moneyAnimator->Play("popup", 0, 0);
    if (isClosed) gameObject().SetActive(false);
    TargetStorageControl();
    isActive = false;
    // Launch does not clear this, so without the reset here the next flight would begin part of
    // the way along.
    elapsedTime_ = 0;
    elapsDelayTime = 0;
}

void CurveMovement::TargetStorageControl() {
    Storage* target = targetStorage;
    // Cleared before the stand is told, so one launch cannot deliver twice to the same target.
    targetStorage = nullptr;
    if (!target) return;
    ITokenReceiver* stand = target->GetComponent<ITokenReceiver>();
    // A target without a receiver gets no call, and neither does a token that is neither money nor
    // fish.
    if (!stand) return;
    if (obj_type == objType::money)
        stand->CoinLanded(myMoneyCount);
    else if (obj_type == objType::fish)
        stand->FishLanded(*target, myMoneyCount);
}

// Finishes the old flight early, so its load is still delivered. Call it before setting
// targetStorage or myMoneyCount for the new flight, because Land pays out whatever they hold at
// that moment.
void CurveMovement::ReleaseForLaunch() {
    if (!isActive) return;
    eng::Log::Warning("Token " + gameObject().name + " was taken again in flight: its pool is too small");
    Land();
}

// Picks a control point in the first half of the path, pushed sideways in the XY plane by up to
// r_. From (0,0,0) to (10,0,0), with a = 0.3 and b = 2, it is (3,-2,0).
eng::Vec3 CurveMovement::GetRandomMid(const eng::Vec3& start, const eng::Vec3& end) {
    eng::Vec3 d = end - start;
    float length = eng::Magnitude(d);
    // Start and end at nearly the same point have no direction; the zero vector drops the sideways
    // push and avoids dividing by zero.
    eng::Vec3 u = length > 0.00001f ? d / length : eng::Vec3(0, 0, 0);
    float a = eng::Clamp01(eng::Random::Range(0.0f, 0.5f));  // drawn first
    float b = eng::Random::Range(-r_, r_);
    return start + d * a + glm::cross(u, eng::Vec3(0, 0, 1)) * b;
}

void CurveMovement::Launch(const eng::Vec3& from, const eng::Vec3& control, const eng::Vec3& to) {
    isClosed = true;
    MoveTo(from);
    startPos = from;
    mid = control;
    end = to;
    // Starts from nothing, not from the size the last flight ended with.
    resetScale();
    isActive = true;
    // Switched on last, so the token does not appear at its old place or size.
    gameObject().SetActive(true);
}

void CurveMovement::resetScale() { transform().SetLocalScale(eng::Vec3(0, 0, 0)); }

bool CurveMovement::OnScreenCanvas() const {
    const eng::Canvas* canvas = eng::RootCanvasOf(gameObject());
    return canvas && canvas->renderMode == eng::RenderMode::ScreenSpaceOverlay;
}

void CurveMovement::MoveTo(const eng::Vec3& position) {
    transform().SetPosition(position);
    // UI layout reads the rectangle, not the transform: a screen coin moves its rectangle.
    if (eng::RectTransform* rect = GetComponent<eng::RectTransform>(); rect && OnScreenCanvas())
        rect->SetScreenPosition(eng::Vec2(position.x, position.y), eng::Input::screenSize());
}

// Gives the end point in the units MoveTo expects: pixels with z = 0 for a target on an overlay
// canvas, the world position for anything else.
eng::Vec3 CurveMovement::FlightPositionOf(const eng::Transform& target) {
    const eng::GameObject& object = target.gameObject();
    const eng::Canvas* canvas = eng::RootCanvasOf(object);
    if (!canvas || canvas->renderMode != eng::RenderMode::ScreenSpaceOverlay) return target.position();
    eng::UiRect rect = eng::PlaceUiObject(object, eng::Input::screenSize()).screenRect();
    const eng::RectTransform* layout = object.GetComponent<eng::RectTransform>();
    eng::Vec2 pivot = layout ? layout->pivot : eng::Vec2(0.5f, 0.5f);
    // The pivot is a fraction of the rectangle: min (100,40), size (60,20) and pivot (0.5,0.5)
    // give (130,50).
    eng::Vec2 point = rect.min + rect.size * pivot;
    return eng::Vec3(point.x, point.y, 0);
}
