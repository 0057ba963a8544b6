/*
 * Runs the life of components, the frame loop, coroutine-based routines and scene switches for one
 * world. Step goes through starts, updates, routines and late updates, with service calls between
 * them, and then EndOfFrame. Destroying only marks objects and components; their memory stays
 * until EndOfFrameCompact, so pointers held during a frame remain readable. Hooks may change
 * nearly anything while a loop runs, which is why loops go by index, flags are set before hooks
 * are called, and the update lists adjust their walk position.
 */
#include "engine/world_core.h"

#include <algorithm>

#include "engine/content_loader.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace eng {
namespace {
// Sums of frame times drift: a wait until 1.0 is accepted at 0.999995 rather than a frame late.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

WorldCore::WorldCore(World& world) : world_(world) {
    routines_.reserve(256);
    resumeList_.reserve(256);
    components_.reserve(1024);
}

void WorldCore::Shutdown() {
    // Routines first: their frames may point at components.
    for (std::uint32_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].alive) FreeRoutine(i);
    // Starts from the roots, as DestroyNow takes the children with it.
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->transform().parent()) DestroyNow(*o);
    // Memory goes after the hooks have run, so an OnDestroy can still read objects that were
    // destroyed before it.
    objects_.clear();
}

void WorldCore::AddContentError(std::string error) {
    if (std::find(contentErrors_.begin(), contentErrors_.end(), error) == contentErrors_.end())
        contentErrors_.push_back(std::move(error));
}

void WorldCore::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // Indexing with a live size lets `fn` add objects, which are then visited too.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->destroyed_) fn(*objects_[i]);
}

// ---------------------------------------------------------------- lifecycle

void WorldCore::ActivateComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the hook, so Awake runs once even if it causes another activation of the same
        // component.
        c.awoken_ = true;
        c.Awake();
        // Awake may destroy the component or hide its object; OnEnable then has to wait or never
        // comes.
        if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        // Records that an OnDisable is owed, so the two hooks stay in pairs however the component
        // is switched off.
        c.enableCalled_ = true;
        c.OnEnable();
        // The two flags keep a component hidden and shown again before its Start from being queued
        // twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    }
}

void WorldCore::WakeObjectTree(GameObject& root) {
    if (!root.activeInHierarchy() || root.destroyed_) return;
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        ActivateComponent(*root.components_[i]);
        // A hook has hidden the object, so the remaining components and children wait until it is
        // shown again.
        if (!root.activeInHierarchy()) return;
    }
    // Hooks may add or move children: index the live list (no copy, so showing an object
    // in steady play allocates nothing).
    const std::vector<Transform*>& children = root.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) WakeObjectTree(children[i]->gameObject());
}

void WorldCore::OnObjectActivated(GameObject& object) {
    // While a load builds objects, shown objects wake with the rest once references resolve.
    if (wakeSuspended_ > 0) return;
    WakeObjectTree(object);
}

void WorldCore::OnObjectDeactivated(GameObject& object) {
    // Called after the object (or an ancestor) became inactive; every object below that
    // was active is now inactive.
    for (auto& c : object.components_) {
        // Routines stop before OnDisable runs, so the hook finds none of the component's routines
        // left, unless one is running at that moment.
        StopRoutinesOf(*c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    for (Transform* child : object.transform().children())
        if (child->gameObject().activeSelf_) OnObjectDeactivated(child->gameObject());
}

void WorldCore::OnComponentAdded(Component& c) {
    // A rising number that is never reused; the update lists are sorted by it.
    c.creationOrder_ = ++nextCreationOrder_;
    components_.push_back(&c);
    // The update lists take components in as they start, which may be long after they were
    // made: room for every component now, so that starting one in play allocates nothing.
    if (updaters_.capacity() < components_.size()) updaters_.reserve(components_.capacity());
    if (lateUpdaters_.capacity() < components_.size()) lateUpdaters_.reserve(components_.capacity());
    if (wakeSuspended_ == 0 && c.object_->activeInHierarchy()) ActivateComponent(c);
}

void WorldCore::OnComponentEnabledChanged(Component& c) {
    // The update lists must follow even when the object is inactive, so this comes before the
    // early return.
    if (c.started_) RelistForUpdates(c);
    if (!c.object_->activeInHierarchy() || c.destroyed_) return;
    if (c.enabled_) {
        if (wakeSuspended_ == 0) ActivateComponent(c);
    } else if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
}

void WorldCore::DestroyNow(GameObject& object) {
    if (object.destroyed_) return;
    // A copy, because each destroyed child detaches itself from the live list.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) DestroyNow(child->gameObject());
    // Read before the object is marked and detached, which would make it inactive.
    bool active = object.activeInHierarchy();
    for (auto& c : object.components_) {
        StopRoutinesOf(*c);
        if (active && c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    // A second loop, so each component of the object has been disabled before the first OnDestroy
    // runs.
    for (auto& c : object.components_) {
        // A component that never woke gets no OnDestroy, and one destroyed on its own earlier
        // doesn't get a second.
        if (c->awoken_ && !c->destroyed_) c->OnDestroy();
        c->destroyed_ = true;
    }
    object.destroyed_ = true;
    HierarchyChanged();
    if (object.transform().parent()) {
        // Detach without activation callbacks: the object is gone.
        object.activeSelf_ = false;
        object.RefreshActiveInHierarchy();
        object.transform().SetParent(nullptr, true);
    }
    // The memory and the list entries stay until EndOfFrameCompact.
    componentsDirty_ = true;
}

// ---------------------------------------------------------------- frame

void WorldCore::Step() {
    // Starts go first, so Start comes before a component's first Update. Services handle input
    // before updates read it, and destruction comes last, after the code of the frame has run.
    RunStarts();
    for (std::size_t i = 0; i < frameServices_.size(); ++i) frameServices_[i]->PhysicsStep();
    RunUpdates();
    RunRoutines();
    for (std::size_t i = 0; i < frameServices_.size(); ++i) frameServices_[i]->AfterRoutines();
    RunLateUpdates();
    for (std::size_t i = 0; i < frameServices_.size(); ++i) frameServices_[i]->AfterLateUpdate();
    EndOfFrame();
    // Pointer and key edges last for exactly one frame.
    Input::EndFrame();
}

void WorldCore::InsertInCreationOrder(std::vector<Component*>& list, std::size_t& next, Component& c) {
    // Needs the list sorted by creation order, which inserting here keeps true.
    auto later = std::upper_bound(list.begin(), list.end(), c.creationOrder_,
                                  [](std::uint64_t order, const Component* x) { return order < x->creationOrder_; });
    // With next at 3, an insert at index 1 moves it to 4, so the walk still goes on with the same
    // component. An insert at or after next runs in this same walk.
    if (static_cast<std::size_t>(later - list.begin()) < next) ++next;  // before the walk: it runs next frame
    list.insert(later, &c);
}

void WorldCore::RemoveInCreationOrder(std::vector<Component*>& list, std::size_t& next, Component& c) {
    auto at = std::lower_bound(list.begin(), list.end(), c.creationOrder_,
                               [](const Component* x, std::uint64_t order) { return x->creationOrder_ < order; });
    // A component that isn't listed leaves the list and the walk position untouched.
    if (at == list.end() || *at != &c) return;
    // With next at 3, removing index 1 moves it to 2. This also covers a component that removes
    // itself while it runs; without the step back, the one after it would be skipped.
    if (static_cast<std::size_t>(at - list.begin()) < next) --next;
    list.erase(at);
}

void WorldCore::RelistForUpdates(Component& c) {
    // The one condition for being in the update lists. Code that changes any of these flags has to
    // call this function again.
    const bool runs = c.started_ && !c.destroyed_ && c.enabled_ && c.objectActive_;
    // listed_ mirrors the lists, so a repeated call neither inserts a component twice nor searches
    // in vain.
    if (runs == c.listed_) return;
    c.listed_ = runs;
    if (runs) {
        // Types without an update hook stay out of that list and cost nothing per frame.
        if (c.type_->hasUpdate) InsertInCreationOrder(updaters_, nextUpdater_, c);
        if (c.type_->hasLateUpdate) InsertInCreationOrder(lateUpdaters_, nextLateUpdater_, c);
    } else {
        if (c.type_->hasUpdate) RemoveInCreationOrder(updaters_, nextUpdater_, c);
        if (c.type_->hasLateUpdate) RemoveInCreationOrder(lateUpdaters_, nextLateUpdater_, c);
    }
}

void WorldCore::RunStarts() {
    // The count is fixed up front: components queued by a Start in this loop wait for the next
    // frame.
    std::size_t n = startQueue_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = startQueue_[i];
        // Cleared before the checks, so a component that is hidden now can be queued again when it
        // is next enabled.
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before Start, as RelistForUpdates reads it, and Start doesn't run a second time.
        c->started_ = true;
        // Only started components can update; listing them here spares the frame loop a
        // look at every component that never woke (the hidden species of each fish slot).
        RelistForUpdates(*c);
        c->Start();
    }
    // Removes just the entries handled above and keeps those added meanwhile.
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(n));
}

// An update may show, hide, enable or destroy others: the lists follow at once, and the walk's
// next index with them, so each component still runs when it comes up if it can run then.
void WorldCore::RunUpdates() {
    for (nextUpdater_ = 0; nextUpdater_ < updaters_.size();) {
        // The index moves on before the call, so inserts and removals made by Update adjust the
        // position of the following component.
        Component* c = updaters_[nextUpdater_++];
        if (!c->destroyed_) c->Update();
    }
    // At 0 no insert or removal outside the walk can shift the position.
    nextUpdater_ = 0;
}

void WorldCore::RunLateUpdates() {
    for (nextLateUpdater_ = 0; nextLateUpdater_ < lateUpdaters_.size();) {
        Component* c = lateUpdaters_[nextLateUpdater_++];
        if (!c->destroyed_) c->LateUpdate();
    }
    nextLateUpdater_ = 0;
}

void WorldCore::EndOfFrame() {
    // Hooks may queue more components while this runs; the live size picks them up in the same
    // frame.
    for (std::size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
        Component* c = pendingComponentDestroy_[i];
        if (c->destroyed_) continue;
        StopRoutinesOf(*c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
        componentsDirty_ = true;
        // The component is taken out of its object's list later, as this loop may still hold
        // pointers to it.
        strippedObjects_.push_back(c->object_);
    }
    pendingComponentDestroy_.clear();
    // Objects follow their separately destroyed components, which are skipped by then because they
    // are marked.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyNow(*pendingDestroy_[i]);
    pendingDestroy_.clear();

    if (requestedScene_ >= 0) {
        int scene = requestedScene_;
        // Cleared before the switch, so a request made while the new scene loads is kept for the
        // next frame.
        requestedScene_ = -1;
        // A direct request goes first; a background one keeps its stage and carries on in a later
        // frame.
        SwitchScene(scene);
    } else if (asyncOp_) {
        // Background load: one frame to read the file, then wait for the activation switch.
        if (asyncStage_ == 0) {
            asyncStage_ = 1;
            // Progress holds at 0.9 until allowSceneActivation is set, and reaches 1 once the
            // scene has been switched.
            asyncOp_->progress = 0.9f;
        } else if (asyncOp_->allowSceneActivation) {
            // A local copy keeps the operation alive after the reset. The member is emptied before
            // the switch, so a background request made during the load isn't wiped out.
            auto op = asyncOp_;
            int scene = asyncScene_;
            asyncOp_.reset();
            SwitchScene(scene);
            op->progress = 1;
            op->isDone = true;
        }
    }
    if (componentsDirty_) EndOfFrameCompact();
}

void WorldCore::SendApplicationPause(bool paused) {
    // Components added by these hooks are not told. None leave the list here, since destroyed ones
    // are dropped in EndOfFrameCompact.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->awoken_ && c->object_->activeInHierarchy()) c->OnApplicationPause(paused);
    }
}

void WorldCore::SendApplicationQuit() {
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->awoken_ && c->object_->activeInHierarchy()) c->OnApplicationQuit();
    }
}

// ---------------------------------------------------------------- scenes

void WorldCore::UnloadScene() {
    for (std::uint32_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& s = routines_[i];
        if (!s.alive) continue;
        GameObject* root = &s.owner->gameObject().transform().root()->gameObject();
        // Routines under a persistent root carry on through the scene change.
        if (!root->persistent_) {
            RoutineHandle h{i, s.generation};
            StopRoutine(h);
        }
    }
    // Taken as a copy, because the hooks run by DestroyNow may change the list of objects.
    std::vector<GameObject*> roots = world_.Roots();
    for (GameObject* r : roots)
        if (!r->persistent_) DestroyNow(*r);
    for (std::size_t i = 0; i < frameServices_.size(); ++i) frameServices_[i]->OnSceneUnloaded();
}

void WorldCore::SwitchScene(int buildIndex) {
    const auto& scenes = SceneManager::BuildScenes();
    // A bad index is logged and the present scene stays loaded.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    UnloadScene();
    // Raised before the load, since new objects are stamped with the current handle as they are
    // made.
    sceneHandle_++;
    // Frees the old scene before the new one is built, so the two don't take up memory together,
    // apart from persistent objects.
    EndOfFrameCompact();
    activeScene_ = buildIndex;
    ContentLoader::LoadScene(world_, scenes[buildIndex]);
}

void WorldCore::EndOfFrameCompact() {
    componentsDirty_ = false;
    auto gone = [](Component* c) { return c->destroyed_; };
    // The component lists are purged before objects_, because the test reads each component and
    // the objects own them. remove_if keeps the order, so the update lists stay sorted.
    components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), gone), updaters_.end());
    lateUpdaters_.erase(std::remove_if(lateUpdaters_.begin(), lateUpdaters_.end(), gone), lateUpdaters_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), [](Component* c) { return c->destroyed_; }),
                      startQueue_.end());
    // Components destroyed on their own leave their object's list (a destroyed object goes whole).
    for (GameObject* o : strippedObjects_)
        if (!o->destroyed_)
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    strippedObjects_.clear();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; }),
                   objects_.end());
}

// ---------------------------------------------------------------- routines

RoutineHandle WorldCore::StartRoutine(Component& owner, Routine routine) {
    if (owner.destroyed_ || !owner.object_->activeInHierarchy()) {
        Log::Warning("Routine not started: the object " + owner.object_->name + " is inactive");
        return {};
    }
    std::uint32_t index;
    // Freed slots are used again, so the vector grows only when more routines are alive than ever
    // before.
    if (!freeRoutines_.empty()) {
        index = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(routines_.size());
        routines_.push_back({});
    }
    RoutineSlot& s = routines_[index];
    // The slot now owns the coroutine frame, and FreeRoutine destroys it.
    s.handle = routine.Release();
    s.owner = &owner;
    s.alive = true;
    s.cancelled = false;
    RoutineHandle handle{index, s.generation};
    // The routine runs to its first wait right here, before the caller gets its handle.
    ResumeRoutine(index);
    // The routine may have ended in that first run, and its slot may even hold another one by now.
    // The caller then gets an empty handle.
    if (!routines_[index].alive || routines_[index].generation != handle.generation) return {};
    return handle;
}

void WorldCore::ResumeRoutine(std::uint32_t index) {
    routines_[index].running = true;
    Routine::Handle h = routines_[index].handle;
    h.resume();
    RoutineSlot& s = routines_[index];  // the vector may have grown meanwhile
    s.running = false;
    // Keeps RunRoutines from resuming it again in the frame in which it paused.
    s.suspendFrame = world_.time().frameCount;
    // A routine stopped while it ran is destroyed here, once it has paused; a coroutine frame
    // can't be destroyed while it executes.
    if (s.cancelled || h.done()) FreeRoutine(index);
}

void WorldCore::FreeRoutine(std::uint32_t index) {
    RoutineSlot& s = routines_[index];
    Routine::Handle h = s.handle;
    s.handle = {};
    s.alive = false;
    s.cancelled = false;
    s.owner = nullptr;
    // Handles given out earlier stop matching. Zero is skipped when the counter wraps.
    if (++s.generation == 0) s.generation = 1;
    freeRoutines_.push_back(index);
    // Comes last: destroying the frame runs destructors of its locals, which may start or stop
    // routines, and the slot is already free by then.
    if (h) h.destroy();
}

void WorldCore::StopRoutine(RoutineHandle& handle) {
    if (!handle) return;
    if (handle.index < routines_.size()) {
        RoutineSlot& s = routines_[handle.index];
        // A handle for slot 3 with generation 1 does nothing once that slot is at generation 2, so
        // it can't stop the routine that took its place.
        if (s.alive && s.generation == handle.generation) {
            if (s.running)
                s.cancelled = true;
            else
                FreeRoutine(handle.index);
        }
    }
    // The caller's handle is emptied even when the routine had already ended.
    handle.Reset();
}

void WorldCore::StopRoutinesOf(Component& owner) {
    for (std::uint32_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& s = routines_[i];
        if (!s.alive || s.owner != &owner) continue;
        if (s.running)
            s.cancelled = true;
        else
            FreeRoutine(i);
    }
}

bool WorldCore::RoutineReady(const RoutineSlot& s) const {
    const RoutineWait& w = s.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        // A plain pause needs no test here, since RunRoutines already lets a frame pass.
        case RoutineWait::Kind::Frame: return true;
        case RoutineWait::Kind::GameTime: return world_.time().time + kTimeEpsilon >= w.until;
        case RoutineWait::Kind::RealTime: return world_.time().unscaledTime + kTimeEpsilon >= w.until;
        // The condition is called once for each check, so it may run in many frames before it
        // holds.
        case RoutineWait::Kind::Until: return w.condition(w.context);
    }
    return true;
}

void WorldCore::RunRoutines() {
    // The list is drawn up before anything resumes, so a routine started during this pass waits
    // for the next frame.
    resumeList_.clear();
    for (std::uint32_t i = 0; i < routines_.size(); ++i) {
        const RoutineSlot& s = routines_[i];
        if (s.alive && !s.running && s.suspendFrame < world_.time().frameCount) resumeList_.push_back(i);
    }
    for (std::size_t k = 0; k < resumeList_.size(); ++k) {
        std::uint32_t i = resumeList_[k];
        RoutineSlot& s = routines_[i];
        // Stopped or replaced by an earlier routine in this pass.
        if (!s.alive || s.running || s.suspendFrame >= world_.time().frameCount) continue;
        // `s` isn't touched after this call, because the resumed routine may start others and so
        // move routines_ in memory.
        if (RoutineReady(s)) ResumeRoutine(i);
    }
}

}  // namespace eng
