#include "core/game_types.h"

#include "platform/registry.h"

void RegisterCoreTypes();

void RegisterGameTypes() {
    RegisterCoreTypes();
}
