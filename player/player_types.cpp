#include "fishing/fisher.h"
#include "fishing/fisher_pattern_so.h"
#include "fishing/hook_script.h"
#include "fishing/rod.h"
#include "platform/registry.h"
#include "player/delta_script.h"
#include "player/player.h"
#include "player/tutorial_object.h"

// The avatar and its fishing rig: the player controller, pointer deltas, the fisherman
// with its rod, hook and tuning records.
void RegisterPlayerTypes() {
    eng::Registry& r = eng::Registry::Get();
    r.AddComponent<Player>("Player");
    r.AddComponent<DeltaScript>("DeltaScript");
    r.AddComponent<Fisher>("Fisher");
    r.AddComponent<Rod>("Rod");
    r.AddComponent<HookScript>("HookScript");
    r.AddRecord<FisherPatternSO>("FisherPatternSO");
    r.AddComponent<TutorialObject>("TutorialObject");
}
