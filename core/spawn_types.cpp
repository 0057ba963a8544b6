/*
 * Registers the three spawning components under their class names, so the registry can look them
 * up by string.
 */
#include "core/level_script.h"
#include "core/level_spawn_manager.h"
#include "core/resources_spawner.h"
#include "platform/registry.h"

void RegisterSpawnTypes() {
    eng::Registry& r = eng::Registry::Get();
    r.AddComponent<LevelSpawnManager>("LevelSpawnManager");
    r.AddComponent<ResourcesSpawner>("ResourcesSpawner");
    r.AddComponent<LevelScript>("LevelScript");
}
