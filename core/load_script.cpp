/*
 * Counts pending load operations and, when none are left, runs the registered loadEnd entries.
 * Start creates one of two loaders, and that loader registers the entry that fades and switches to
 * scene 1. The direct loader loads the scene after the fade; the async one loads it in the
 * background and holds back its activation. The count and loadProgress are static, and the fill
 * bar reads loadProgress to pace itself.
 */
#include "core/load_script.h"

#include "core/event_script.h"
#include "core/fade_script.h"
#include "core/sa.h"
#include "platform/log.h"
#include "platform/world.h"

namespace StandardAssets {

LoadScript* LoadScript::loadScript = nullptr;
int LoadScript::_loadOperation = 0;
float LoadScript::loadProgress = 0;

// These statics outlive a LoadScript instance, so a new run would otherwise start with the old
// count and progress.
void LoadScript::ResetRun() {
    loadScript = nullptr;
    _loadOperation = 0;
    loadProgress = 0;
}

// The name goes only to the log; adds and releases are not matched by it. Pair each add with
// exactly one release: with two pending, the second release reaches 0 and runs the entries, and a
// further one would run them again.
void LoadScript::AddLoadOperation(bool add, const std::string& debug) {
    _loadOperation += add ? 1 : -1;
    eng::Log::Info(std::string("Load operation \"") + debug + (add ? "\" added: " : "\" done: ") +
                   std::to_string(_loadOperation) + " pending");
    if (loadScript) loadScript->CheckLoadOperations();
}

void LoadScript::CheckLoadOperations() {
    if (_loadOperation > 0) return;
    // Entries may add or remove entries while running: walk a copy.
    std::vector<LoadEndEntry> entries = loadEnd;
    for (auto& e : entries)
        if (e.run) e.run();
}

void LoadScript::RemoveLoadEnd(eng::Component* owner) {
    std::erase_if(loadEnd, [owner](const LoadEndEntry& e) { return e.owner == owner; });
}

void LoadScript::Awake() {
    loadScript = this;
    // Added before Start creates the loader: if the count fell to zero before a loader had
    // registered, the list would be empty and no switch would follow.
    AddLoadOperation(true, "Init");
}

void LoadScript::OnDestroy() {
    if (loadScript == this) loadScript = nullptr;
}

void LoadScript::Start() {
    bool async = SA::Settings && SA::Settings->loadSettings.loadingType == LoadingType::async;
    eng::GameObject& loader = world().CreateObject(async ? "AsyncLoad" : "DirectlyLoad");
    if (async)
        loader.AddComponent<AsyncLoad>();
    else
        loader.AddComponent<DirectlyLoad>();
}

// ---------------------------------------------------------------- DirectlyLoad

void LoadScript::DirectlyLoad::Awake() {
    if (loadScript) loadScript->loadEnd.push_back({this, [this] { Load(); }});
    // Nothing is loaded ahead of the switch, so progress is complete at once and the fill bar
    // depends on its own clock alone.
    loadProgress = 1;
}

void LoadScript::DirectlyLoad::Start() { FadeScript::StartFade(false, nullptr); }

void LoadScript::DirectlyLoad::OnDestroy() {
    if (loadScript) loadScript->RemoveLoadEnd(this);
}

void LoadScript::DirectlyLoad::Load() {
    FadeScript::StartFade(true, [] {
        SA::LoadScene(1);
        EventScript::LoadSceneFinished();
    });
}

// ---------------------------------------------------------------- AsyncLoad

void LoadScript::AsyncLoad::Awake() {
    if (loadScript) loadScript->loadEnd.push_back({this, [this] { Load(); }});
    eng::Log::Info("SA: Loading async");
}

void LoadScript::AsyncLoad::Start() {
    FadeScript::StartFade(false, [this] {
        StartRoutine(LoadAsync());
        // Holds the loaded scene back until Load allows it, after the pending operations are done.
        if (asyncLoad) asyncLoad->allowSceneActivation = false;
    });
}

eng::Routine LoadScript::AsyncLoad::LoadAsync() {
    asyncLoad = eng::SceneManager::LoadSceneAsync(1);
    while (!asyncLoad->isDone) co_await eng::NextFrame();
}

void LoadScript::AsyncLoad::LateUpdate() {
    // A load held back from activation stops at 0.9, so dividing maps 0.45 to 0.5 and 0.9 to 1,
    // the value the fill bar waits for.
    if (asyncLoad) loadProgress = asyncLoad->progress / 0.9f;
}

void LoadScript::AsyncLoad::OnDestroy() {
    if (loadScript) loadScript->RemoveLoadEnd(this);
}

void LoadScript::AsyncLoad::Load() {
    FadeScript::StartFade(true, [this] {
        // With the black style the count can reach zero before the first fade started the
        // background load; start it here so the switch still happens.
        if (!asyncLoad) StartRoutine(LoadAsync());
        if (asyncLoad) asyncLoad->allowSceneActivation = true;
        EventScript::LoadSceneFinished();
    });
}

}  // namespace StandardAssets
