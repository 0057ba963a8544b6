#pragma once
// The running world: every scene object, the frame loop and the engine services.
//
// One frame of Step():
//   1. Start for components that have not started;
//   2. one physics step (trigger enter, stay, exit);
//   3. Update of every enabled component on an active object;
//   4. timed routines resume;  then services that move things (agents, animators);
//   5. LateUpdate;
//   6. end of frame: deferred destruction and a requested scene switch.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eng {

class Template;

// An engine service that takes part in the frame (physics, navigation, animation).
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void PhysicsStep() {}   // step 2
    virtual void AfterRoutines() {} // between steps 4 and 5
    virtual void AfterLateUpdate() {}
    virtual void OnSceneUnloaded() {}
};

struct TimeState {
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0;
    float timeScale = 1;
    int frameCount = 0;
    int targetFrameRate = -1;
    int vSyncCount = 1;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists();

    // ---- objects ----
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // The new instance's root; activated (and woken) when the template's root is active.
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
    void Destroy(GameObject& object);  // at the end of the frame
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    GameObject* Find(std::string_view path) const;  // "Root/Child", first match, inactive included
    std::vector<GameObject*> Roots() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // ---- frame ----
    void Step(float unscaledDeltaTime);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // ---- scenes ----
    int activeSceneBuildIndex() const { return activeScene_; }
    // Loads a scene file at once into this world (tests and tools); errors go to contentErrors().
    bool LoadSceneFile(const std::string& file, int buildIndex = -1);
    void RequestScene(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestSceneAsync(int buildIndex);
    // Authoring errors of the last load, "file: field: message", all of them.
    const std::vector<std::string>& contentErrors() const { return contentErrors_; }
    // The same error twice (two instances of one broken template) is listed once.
    void AddContentError(std::string error);
    void ClearContentErrors() { contentErrors_.clear(); }

    // ---- services ----
    template <class S>
    S& Service();
    void AddFrameService(FrameService* service) { frameServices_.push_back(service); }

    // ---- routines (through Component) ----
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopRoutinesOf(Component& owner);
    std::size_t runningRoutineCount() const;

    // ---- lifecycle plumbing used by GameObject/Component ----
    void OnObjectActivated(GameObject& object);
    void OnObjectDeactivated(GameObject& object);
    void OnComponentAdded(Component& c);
    void OnComponentEnabledChanged(Component& c);
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    int currentSceneHandle() const { return sceneHandle_; }
    // Awake/OnEnable for an object tree that was built with waking suspended.
    void WakeObjectTree(GameObject& root);
    void SuspendWaking(bool suspend) { wakeSuspended_ += suspend ? 1 : -1; }

private:
    struct RoutineSlot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        bool alive = false;
        bool running = false;
        bool cancelled = false;
        int suspendFrame = -1;
    };
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunLateUpdates();
    void EndOfFrame();
    void ResumeRoutine(std::uint32_t index);
    void FreeRoutine(std::uint32_t index);
    bool RoutineReady(const RoutineSlot& s) const;
    void DestroyNow(GameObject& object);
    void UnloadScene();
    void SwitchScene(int buildIndex);
    void ActivateComponent(Component& c);
    void EndOfFrameCompact();

    TimeState time_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;   // creation order; compacted at end of frame
    std::vector<Component*> updaters_;     // those with an Update of their own
    std::vector<Component*> lateUpdaters_; // those with a LateUpdate of their own
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<GameObject*> strippedObjects_;  // lost a component this frame
    std::vector<RoutineSlot> routines_;
    std::vector<std::uint32_t> freeRoutines_;
    std::vector<std::uint32_t> resumeList_;
    std::unordered_map<std::type_index, std::unique_ptr<FrameService>> services_;
    std::vector<FrameService*> frameServices_;
    std::vector<std::string> contentErrors_;
    int activeScene_ = -1;
    int sceneHandle_ = 1;
    int requestedScene_ = -1;
    std::shared_ptr<AsyncOperation> asyncOp_;
    int asyncScene_ = -1;
    int asyncStage_ = 0;
    bool componentsDirty_ = false;
    int wakeSuspended_ = 0;
    World* previous_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (c->destroyed_) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (T* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class S>
S& World::Service() {
    auto it = services_.find(typeid(S));
    if (it != services_.end()) return static_cast<S&>(*it->second);
    auto service = std::make_unique<S>(*this);
    S& ref = *service;
    services_.emplace(typeid(S), std::move(service));
    AddFrameService(&ref);
    return ref;
}

}  // namespace eng
