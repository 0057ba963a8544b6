#include "platform/registry.h"
#include "player/camera_script.h"
#include "player/delta_script.h"
#include "player/fov_scaler.h"
#include "player/look_camera.h"
#include "player/player.h"
#include "player/tutorial_object.h"
#include "player/tutorial_script.h"
#include "player/ui_follow_player.h"
#include "player/water_camera.h"

// The avatar and what follows it: the player controller, pointer deltas, the tutorial
// and its markers, the storages' floating display and the camera rig.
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
}
