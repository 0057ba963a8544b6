#pragma once
// Counts the load operations that must finish before the game scene loads, and switches
// scenes through a loader when the count falls to zero.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace StandardAssets {

class LoadScript : public eng::Component {
public:
    class DirectlyLoad;
    class AsyncLoad;

    static LoadScript* loadScript;
    static int _loadOperation;
    static float loadProgress;

    struct LoadEndEntry {
        eng::Component* owner;
        std::function<void()> run;
    };
    std::vector<LoadEndEntry> loadEnd;

    static void AddLoadOperation(bool add, const std::string& debug);
    void CheckLoadOperations();
    static float GetLoadProgress() { return loadProgress; }
    // A loader that is destroyed takes its entry with it, so a late count never calls it.
    void RemoveLoadEnd(eng::Component* owner);
    static void ResetRun();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

class LoadScript::DirectlyLoad : public eng::Component {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Load();
};

class LoadScript::AsyncLoad : public eng::Component {
public:
    std::shared_ptr<eng::AsyncOperation> asyncLoad;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Load();

private:
    eng::Routine LoadAsync();
};

}  // namespace StandardAssets
