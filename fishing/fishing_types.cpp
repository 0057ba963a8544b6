#include "fishing/ai_boat_controller.h"
#include "fishing/boat.h"
#include "fishing/dock.h"
#include "fishing/fish_part.h"
#include "fishing/fish_script.h"
#include "fishing/fish_type.h"
#include "fishing/fisher.h"
#include "fishing/fisher_pattern_so.h"
#include "fishing/hook_script.h"
#include "fishing/main_boat.h"
#include "fishing/rod.h"
#include "platform/registry.h"

// The fish, the boats and docks, and the fishing rig: the fisherman with its rod, hook and
// tuning records.
void RegisterFishingTypes() {
    eng::Registry& r = eng::Registry::Get();
    r.AddComponent<FishPart>("FishPart");
    r.AddComponent<FishType>("FishType");
    r.AddComponent<FishScript>("FishScript");
    r.AddComponent<Boat>("Boat");
    r.AddComponent<MainBoat>("MainBoat");
    r.AddComponent<AiBoatController>("AiBoatController");
    r.AddComponent<Dock>("Dock");
    r.AddComponent<Fisher>("Fisher");
    r.AddComponent<Rod>("Rod");
    r.AddComponent<HookScript>("HookScript");
    r.AddRecord<FisherPatternSO>("FisherPatternSO");
}
