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
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/frame_service.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace eng {

class Template;
class WorldCore;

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
    std::size_t runningRoutineCount() const;

    // ---- scenes ----
    int activeSceneBuildIndex() const;
    // Loads a scene file at once into this world (tests and tools); errors go to contentErrors().
    bool LoadSceneFile(const std::string& file, int buildIndex = -1);
    void RequestScene(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestSceneAsync(int buildIndex);
    // Authoring errors of the last load, "file: field: message", all of them.
    const std::vector<std::string>& contentErrors() const;

    // ---- services ----
    template <class S>
    S& Service();

    // The engine's side of this world (engine/world_core.h): lifecycle plumbing, routine
    // slots, the frame loop's lists.
    WorldCore& core() { return *core_; }
    const WorldCore& core() const { return *core_; }

private:
    using ComponentMatch = bool (*)(const Component&);
    Component* FindComponent(ComponentMatch match, bool includeInactive) const;
    FrameService* FindService(std::type_index type) const;
    FrameService& AddService(std::type_index type, std::unique_ptr<FrameService> service);

    TimeState time_;
    std::unique_ptr<WorldCore> core_;
    World* previous_ = nullptr;  // the current world before this one was made
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    Component* c = FindComponent([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                                 includeInactive);
    return c ? dynamic_cast<T*>(c) : nullptr;
}

template <class S>
S& World::Service() {
    if (FrameService* s = FindService(typeid(S))) return static_cast<S&>(*s);
    return static_cast<S&>(AddService(typeid(S), std::make_unique<S>(*this)));
}

}  // namespace eng
