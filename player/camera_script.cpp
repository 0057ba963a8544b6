/*
 * Aims the virtual cameras at their subjects and runs the timed fly-overs that pause the game to
 * show the boat or the port. GetData binds each camera to its target, and ChangeCamera starts one
 * ChangeCam routine per request. Overlapping routines share two members: pausing_ counts those
 * that hold the pause, and showing_ lists the cameras still in use.
 */
#include "player/camera_script.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "fishing/main_boat.h"
#include "platform/time.h"
#include "platform/world.h"
#include "player/i_port_reveal.h"
#include "player/player.h"

CameraScript* CameraScript::scr = nullptr;

void CameraScript::Fields(eng::Fields& f) {
    f("camPlayer", camPlayer);
    f("camMainboat", camMainboat);
    f("camPort", camPort);
    // The rotation passes through f as Euler angles and is rebuilt afterwards, so a value that f
    // writes into euler reaches rot.
    eng::Vec3 euler = eng::ToEuler(rot);
    f("rot", euler);
    rot = eng::Euler(euler);
    f("distance", distance);
}

void CameraScript::Validate(std::vector<std::string>& problems) const {
    if (!camPlayer) problems.push_back("camPlayer: must be set");
    if (!camMainboat) problems.push_back("camMainboat: must be set");
    if (!camPort) problems.push_back("camPort: must be set");
}

void CameraScript::Operations(eng::Operations<CameraScript>& ops) {
    ops("GetData", &CameraScript::GetData);
    ops("SetData", &CameraScript::SetData);
    ops("FollowPlayer", &CameraScript::FollowPlayer);
    // The argument names the camera: "camMainboat" or "camPort".
    ops.Custom("ChangeCamera", [](CameraScript& c, const eng::OpArg& a) {
        // An unknown name yields nullptr and the operation does nothing.
        if (eng::VirtualCamera* cam = c.CameraNamed(a.s)) c.ChangeCamera(cam);
    });
    // The argument is the path of the object to follow.
    ops.Custom("ChangeFollowObject",
               [](CameraScript& c, const eng::OpArg& a) { c.ChangeFollowObject(c.world().Find(a.s)); });
}

void CameraScript::Awake() {
    scr = this;
    showing_.reserve(4);
}

void CameraScript::OnDestroy() {
    // An instance that has since taken over scr keeps it when an older one is destroyed.
    if (scr == this) scr = nullptr;
}

eng::VirtualCamera* CameraScript::CameraNamed(const std::string& name) const {
    if (name == "camPlayer") return camPlayer;
    if (name == "camMainboat") return camMainboat;
    if (name == "camPort") return camPort;
    return nullptr;
}

// ---------------------------------------------------------------- binding

static void Frame(eng::VirtualCamera* cam, eng::Transform* target) {
    // With either one missing, the camera keeps the target it had.
    if (!cam || !target) return;
    cam->follow = target;
    cam->lookAt = target;
}

void CameraScript::GetData() {
    // Each camera is bound on its own, so a missing player, boat or dock leaves the other bindings
    // intact.
    const GlobalSettings* hub = GlobalSettings::scr;
    if (Player::scr) Frame(camPlayer, &Player::scr->transform());
    if (hub && hub->mainBoat) Frame(camMainboat, &hub->mainBoat->transform());
    if (hub && hub->expandableDock) Frame(camPort, hub->expandableDock->CamPoint());
}

void CameraScript::ChangeFollowObject(eng::GameObject* obj) {
    if (obj) Frame(camPlayer, &obj->transform());
}

void CameraScript::FollowPlayer() {
    if (!Player::scr) return;
    eng::Transform& t = transform();
    // The share of the remaining way covered this frame: 0.16 at 0.02 s. From 0.125 s up the clamp
    // holds it at 1, so a long frame lands on the target instead of overshooting.
    const float k = eng::Clamp01(8 * eng::Time::deltaTime());
    t.SetPosition(eng::Lerp(t.position(), Player::scr->transform().position() + distance, k));
    t.SetRotation(eng::NLerp(t.rotation(), rot, k));
}

// ---------------------------------------------------------------- fly-overs

void CameraScript::ChangeCamera(eng::VirtualCamera* targetCam) {
    // ChangeCam dereferences its camera unchecked, so null must be stopped here.
    if (targetCam) StartRoutine(ChangeCam(targetCam));
}

void CameraScript::SetPaused(bool paused) {
    if (GameManager::instance) GameManager::instance->gamePaused = paused;
}

bool CameraScript::StillShown(const eng::VirtualCamera* cam) const {
    return std::find(showing_.begin(), showing_.end(), cam) != showing_.end();
}

eng::Routine CameraScript::ChangeCam(eng::VirtualCamera* targetCam) {
    co_await eng::WaitSeconds{kLeadIn};
    // A count, not a flag: two overlapping fly-overs take it 1, 2, 1, 0, and only the last one's
    // end releases the pause.
    pausing_ += 1;
    SetPaused(true);
    showing_.push_back(targetCam);
    if (camPlayer) camPlayer->SetEnabled(false);
    targetCam->SetEnabled(true);
    co_await eng::WaitSeconds{kShowTime};

    // Runs after the camera has been on for kShowTime, so the upgrade happens in view.
    if (targetCam == camMainboat && GlobalSettings::scr && GlobalSettings::scr->mainBoat)
        GlobalSettings::scr->mainBoat->Upgrade();
    if (targetCam == camPort) {
        if (GlobalSettings::scr && GlobalSettings::scr->expandableDock)
            GlobalSettings::scr->expandableDock->StartPortReveal();
        co_await eng::WaitSeconds{1.0f};
    }
    co_await eng::WaitSeconds{0.5f};

    // An overlapping fly-over keeps its own camera, and the player's waits until the last ends.
    showing_.erase(std::find(showing_.begin(), showing_.end(), targetCam));
    // Two fly-overs of camPort list it twice; the first to finish removes one entry, and the
    // camera stays on for the second.
    if (!StillShown(targetCam)) targetCam->SetEnabled(false);
    if (showing_.empty() && camPlayer) camPlayer->SetEnabled(true);
    // The pause outlasts the return to the player's camera by this second, which leaves time for
    // the blend.
    co_await eng::WaitSeconds{1.0f};

    pausing_ -= 1;
    if (pausing_ == 0) SetPaused(false);
}
