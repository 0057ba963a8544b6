#include "platform/registry.h"
#include "player/camera_script.h"
#include "player/character.h"
#include "player/delta_script.h"
#include "player/fov_scaler.h"
#include "player/look_camera.h"
#include "player/octopus.h"
#include "player/octopus_control.h"
#include "player/player.h"
#include "player/sea_rescue.h"
#include "player/shark.h"
#include "player/shark_control.h"
#include "player/swim_spot.h"
#include "player/tutorial_object.h"
#include "player/tutorial_script.h"
#include "player/ui_follow_player.h"
#include "player/water_camera.h"

// The avatar and what follows it: the player controller, pointer deltas, the tutorial
// and its markers, the storages' floating display, the camera rig, and the sea's
// dangers: the swimmer, the shark, the octopus, and the rescue after them.
void RegisterPlayerTypes() {
    eng::Registry& r = eng::Registry::Get();
    r.AddComponent<Player>("Player");
    r.AddComponent<DeltaScript>("DeltaScript");
    r.AddComponent<TutorialObject>("TutorialObject");
    r.AddComponent<TutorialScript>("TutorialScript");
    r.AddComponent<UIFollowPlayer>("UIFollowPlayer");
    r.AddComponent<CameraScript>("CameraScript");
    r.AddComponent<FOVScaler>("FOVScaler");
    r.AddComponent<LookCamera>("LookCamera");
    r.AddComponent<WaterCamera>("WaterCamera");
    r.AddComponent<Character>("Character");
    r.AddComponent<Shark>("Shark");
    r.AddComponent<SharkControl>("SharkControl");
    r.AddComponent<Octopus>("Octopus");
    r.AddComponent<OctopusControl>("OctopusControl");
    r.AddComponent<SeaRescue>("SeaRescue");
    r.AddComponent<SwimSpot>("SwimSpot");
}
