#pragma once
// Benches that play the shipped game start it as a player's launch does.
#include <filesystem>

#include "core/game_types.h"
#include "core/sa.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/world.h"

// Through start-up with the save (or none) in `dir`; false when the content has errors.
inline bool StartShippedGame(eng::World& world, const std::filesystem::path& dir) {
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    eng::Device::SetPersistentDataPath(dir.string());
    StandardAssets::SA::Hide::ResetRun();
    return world.LoadSceneFile("startup.json", 0);
}
