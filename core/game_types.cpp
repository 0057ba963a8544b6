#include "core/game_types.h"

#include "platform/registry.h"

void RegisterCoreTypes();
void RegisterSpawnTypes();
void RegisterFishingTypes();
void RegisterEconomyTypes();
void RegisterPlayerTypes();
void RegisterUiTypes();

void RegisterGameTypes() {
    RegisterCoreTypes();
    RegisterSpawnTypes();
    RegisterFishingTypes();
    RegisterEconomyTypes();
    RegisterPlayerTypes();
    RegisterUiTypes();
}
