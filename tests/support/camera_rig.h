#pragma once
// The camera rig as the island has it, built in code: the main camera with its brain and
// CameraScript, and the three virtual cameras (the player's on, the boat's and the port's off).
#include "platform/rendering.h"
#include "platform/world.h"
#include "player/camera_script.h"

namespace test {

inline eng::VirtualCamera& MakeVirtualCamera(eng::World& world, const char* name, bool enabled) {
    auto& v = world.CreateObject(name).AddComponent<eng::VirtualCamera>();
    v.SetEnabled(enabled);
    return v;
}

inline CameraScript& MakeCameraRig(eng::World& world) {
    eng::GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<eng::Camera>();
    cam.AddComponent<eng::CameraBrain>();
    auto& rig = cam.AddComponent<CameraScript>();
    rig.camPlayer = &MakeVirtualCamera(world, "PlayerCamera", true);
    rig.camMainboat = &MakeVirtualCamera(world, "BoatCamera", false);
    rig.camPort = &MakeVirtualCamera(world, "PortCamera", false);
    return rig;
}

}  // namespace test
