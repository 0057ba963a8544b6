#include "platform/registry.h"
#include "player/delta_script.h"
#include "player/player.h"
#include "player/tutorial_object.h"
#include "player/ui_follow_player.h"

// The avatar and what follows it: the player controller, pointer deltas, tutorial
// markers and the storages' floating display.
void RegisterPlayerTypes() {
    eng::Registry& r = eng::Registry::Get();
    r.AddComponent<Player>("Player");
    r.AddComponent<DeltaScript>("DeltaScript");
    r.AddComponent<TutorialObject>("TutorialObject");
    r.AddComponent<UIFollowPlayer>("UIFollowPlayer");
}
