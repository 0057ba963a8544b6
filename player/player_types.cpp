#include "platform/registry.h"
#include "player/delta_script.h"
#include "player/player.h"
#include "player/tutorial_object.h"
#include "player/ui_follow_player.h"

// The avatar and what follows it: the player controller, pointer deltas, the storages'
// floating display, the tutorial's markers.
void RegisterPlayerTypes() {
    eng::Registry& r = eng::Registry::Get();
    r.AddComponent<Player>("Player");
    r.AddComponent<DeltaScript>("DeltaScript");
    r.AddComponent<UIFollowPlayer>("UIFollowPlayer");
    r.AddComponent<TutorialObject>("TutorialObject");
}
