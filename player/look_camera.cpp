/*
 * Recomputes the facing each frame, and leaves it alone while no rig exists.
 */
#include "player/look_camera.h"

#include "player/camera_script.h"

void LookCamera::Update() {
    if (!CameraScript::scr) return;
    eng::Transform& t = transform();
    t.SetRotation(eng::LookRotation(t.position() - CameraScript::scr->transform().position()));
}
