#pragma once
// The engine's side of a World: its objects and components, the lists the frame loop walks,
// the routine slots, the services, and the lifecycle plumbing GameObject and Component call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/routine.h"
#include "platform/world.h"

namespace eng {

class WorldCore {
public:
    explicit WorldCore(World& world);
    WorldCore(const WorldCore&) = delete;
    WorldCore& operator=(const WorldCore&) = delete;

    // Ends every routine, then destroys every object; the world is still whole meanwhile.
    void Shutdown();

    // ---- lifecycle plumbing used by GameObject and Component ----
    void OnObjectActivated(GameObject& object);
    void OnObjectDeactivated(GameObject& object);
    void OnComponentAdded(Component& c);
    void OnComponentEnabledChanged(Component& c);
    // Puts a started component on the update lists, or takes it off, as it becomes able or
    // unable to run (enabled, on an active object, not destroyed).
    void RelistForUpdates(Component& c);
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    int currentSceneHandle() const { return sceneHandle_; }
    // Moves on whenever an object is re-parented or destroyed, so a path looked up once
    // (an animation track's target) can be kept while it stays the same.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void HierarchyChanged() { ++hierarchyVersion_; }
    // Awake/OnEnable for an object tree that was built with waking suspended.
    void WakeObjectTree(GameObject& root);
    void SuspendWaking(bool suspend) { wakeSuspended_ += suspend ? 1 : -1; }
    // The same error twice (two instances of one broken template) is listed once.
    void AddContentError(std::string error);
    void AddFrameService(FrameService* service) { frameServices_.push_back(service); }

    // ---- routines (through Component) ----
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopRoutinesOf(Component& owner);

    // ---- frame: steps 1 to 6, after the world has advanced its time ----
    void Step();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

private:
    friend class World;
    struct RoutineSlot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        bool alive = false;
        bool running = false;
        bool cancelled = false;
        int suspendFrame = -1;
    };
    static void InsertInCreationOrder(std::vector<Component*>& list, std::size_t& next, Component& c);
    static void RemoveInCreationOrder(std::vector<Component*>& list, std::size_t& next, Component& c);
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

    World& world_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;   // creation order; compacted at end of frame
    // The components that can run now (started, enabled, on an active object) with an Update or
    // LateUpdate of their own, in creation order. Kept as they change, so the frame walks only
    // those that run; most started ones wait hidden in pools. A walk's next index follows the
    // list when an update shows or hides another component.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::size_t nextUpdater_ = 0;
    std::size_t nextLateUpdater_ = 0;
    std::uint64_t nextCreationOrder_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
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
};

}  // namespace eng
