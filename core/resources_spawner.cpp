/*
 * Fills a spawner with copies of one object template. Start calls CheckPreloader once per copy;
 * that looks the path up in the static cache, goes through LoadObject on a miss, and hands the
 * entry to Spawn. The first spawner to use a path pays for the load and later ones reuse its
 * entry.
 */
#include "core/resources_spawner.h"

#include "core/global_settings.h"
#include "fishing/fish_part.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "player/tutorial_object.h"

std::vector<ResourcesSpawner::Preloader> ResourcesSpawner::preloaders;
namespace {
// The resources the cached templates came from; unloading them empties the cache.
unsigned g_cacheGeneration = 0;
}  // namespace
ResourcesSpawner::TemplateLoader ResourcesSpawner::loadTemplate = &eng::Resources::LoadTemplate;

void ResourcesSpawner::ResetPreloaders() { preloaders.clear(); }

void ResourcesSpawner::Fields(eng::Fields& f) {
    f("path", path);
    f("count", count);
}

void ResourcesSpawner::Validate(std::vector<std::string>& problems) const {
    if (path.empty()) problems.push_back("path: must name an object template");
    if (count < 0) problems.push_back("count: must not be negative");
}

void ResourcesSpawner::Start() {
    for (int i = 0; i < count; ++i) CheckPreloader();
    // The fishing area's tutorial marker rides on the spawner that places it.
    if (TutorialObject* marker = GetComponent<TutorialObject>(); marker && GlobalSettings::scr)
        GlobalSettings::scr->fishTutorialObj = marker;
}

void ResourcesSpawner::CheckPreloader() {
    // A changed generation means the cached template pointers belong to unloaded resources, so
    // they are dropped before the lookup can return one.
    if (g_cacheGeneration != eng::Resources::Generation()) {
        preloaders.clear();
        g_cacheGeneration = eng::Resources::Generation();
    }
    for (const Preloader& entry : preloaders) {
        if (entry.path == path) {
            Spawn(entry);
            // Spawn may have grown `preloaders` and invalidated this loop's iterators, so the loop
            // must not go on.
            return;
        }
    }
    LoadObject();
}

void ResourcesSpawner::LoadObject() {
    eng::Template* t = loadTemplate ? loadTemplate(path) : nullptr;
    // A failed load is not cached: with a count of 3 it is tried and logged three times.
    if (!t) {
        eng::Log::Error("Found no Object in Assets/Resources/" + path);
        return;
    }
    preloaders.push_back({path, t});
    // The second lookup finds the entry just added and spawns it.
    CheckPreloader();
}

void ResourcesSpawner::Spawn(const Preloader& entry) {
    // Copy what we need: instantiating may wake spawners that grow `preloaders`.
    eng::Template* t = entry.obj;
    eng::GameObject* instance = world().Instantiate(*t, &transform());
    if (!instance) return;
    eng::Transform& it = instance->transform();
    it.SetParent(&transform());
    it.SetLocalRotation(eng::kIdentity);
    it.SetLocalPosition(eng::Vec3(0, 0, 0));
    if (FishPart* school = instance->GetComponentInChildren<FishPart>(true)) {
        if (eng::Random::Range(0, 3) == 2) school->differentKind = false;
    }
    // Activation comes last, so an instance that arrives inactive wakes with its parent, pose and
    // school flag already set.
    instance->SetActive(true);
}
