/*
 * Offers the public face of a world: creating, finding and destroying objects, stepping time,
 * loading scenes and holding services. The state and the frame loop are in WorldCore, which each
 * World owns. A global pointer names the current world; Step, LoadSceneFile and the application
 * messages set it for the length of their call. Destruction and scene requests are only noted here
 * and carried out by the core at the end of a frame.
 */
#include "platform/world.h"

#include <algorithm>

#include "engine/content_loader.h"
#include "engine/world_core.h"

namespace eng {
namespace {
World* g_current = nullptr;
std::vector<World*> g_liveWorlds;  // worlds may end in any order, not only the last one first

// Makes `world` the current one for a call into it, and restores the outer one after.
class CurrentWorld {
public:
    // Nests: if a call into world A steps world B, B is current until that step ends, then A
    // again, even when an exception leaves the scope.
    explicit CurrentWorld(World* world) : outer_(g_current) { g_current = world; }
    ~CurrentWorld() { g_current = outer_; }
    CurrentWorld(const CurrentWorld&) = delete;
    CurrentWorld& operator=(const CurrentWorld&) = delete;

private:
    World* outer_;
};
}  // namespace

// A new world becomes current at once and remembers the one it replaced.
World::World() : core_(std::make_unique<WorldCore>(*this)), previous_(g_current) {
    g_current = this;
    g_liveWorlds.push_back(this);
}

World::~World() {
    // Runs first, while this world is still listed and its members are intact, because component
    // hooks run during the shutdown.
    core_->Shutdown();
    // Whoever came back to this world comes back to the one before it instead.
    std::erase(g_liveWorlds, this);
    // With A, B and C made in that order, ending B makes C's previous world A, so ending C later
    // doesn't bring back a dead pointer.
    for (World* w : g_liveWorlds)
        if (w->previous_ == this) w->previous_ = previous_;
    if (g_current == this) g_current = previous_;
}

// Needs a current world; exists() tells whether there is one.
World& World::current() { return *g_current; }
bool World::exists() { return g_current != nullptr; }

// Outside any world both clocks read 0.
double RoutineGameTime() { return g_current ? g_current->time().time : 0.0; }
double RoutineRealTime() { return g_current ? g_current->time().unscaledTime : 0.0; }

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
    // Objects are held by unique_ptr, so references to them stay valid when the vector grows.
    core_->objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *core_->objects_.back();
    o.sceneHandle_ = core_->sceneHandle_;
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

GameObject* World::Instantiate(const Template& t, Transform* parent) {
    return ContentLoader::InstantiateTemplate(*this, t, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    return ContentLoader::InstantiateTemplate(*this, t, parent, &position, &rotation);
}

void World::Destroy(GameObject& object) {
    // Queued until the end of the frame, so the object stays usable for the rest of it. Queuing it
    // twice does no harm, as DestroyNow returns on an object already destroyed.
    if (object.destroyed_) return;
    core_->pendingDestroy_.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    core_->pendingComponentDestroy_.push_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because UnloadScene looks at roots: keeping a child keeps its
    // whole tree.
    Transform* root = object.transform().root();
    root->gameObject().persistent_ = true;
}

GameObject* World::Find(std::string_view path) const {
    // For "a/b/c" this looks for a root named "a" and then for "b/c" below it. If that fails, the
    // next root of the same name is tried.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& o : core_->objects_) {
        if (o->destroyed_ || o->transform().parent() || o->name != first) continue;
        if (Transform* t = o->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : core_->objects_)
        if (!o->destroyed_ && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

Component* World::FindComponent(ComponentMatch match, bool includeInactive) const {
    // Components are listed in the order they were added, so the oldest match wins.
    for (Component* c : core_->components_) {
        if (c->destroyed_) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (match(*c)) return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------- frame

void World::Step(float unscaledDeltaTime) {
    CurrentWorld current(this);
    time_.unscaledDeltaTime = unscaledDeltaTime;
    // At a timeScale of 0.5 a 0.02 step adds 0.01 to game time; at 0 game time stands still while
    // unscaled time goes on.
    time_.deltaTime = unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    // Raised before the core steps: routines suspended in the last frame then have a lower
    // suspendFrame and are due again.
    time_.frameCount++;
    core_->Step();
}

void World::SendApplicationPause(bool paused) {
    CurrentWorld current(this);
    core_->SendApplicationPause(paused);
}

void World::SendApplicationQuit() {
    CurrentWorld current(this);
    core_->SendApplicationQuit();
}

std::size_t World::runningRoutineCount() const {
    std::size_t n = 0;
    for (const WorldCore::RoutineSlot& s : core_->routines_) n += s.alive ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- scenes

int World::activeSceneBuildIndex() const { return core_->activeScene_; }

bool World::LoadSceneFile(const std::string& file, int buildIndex) {
    CurrentWorld current(this);
    // Set before the load, so code that runs during it reads the new index. A failed load doesn't
    // set it back.
    core_->activeScene_ = buildIndex;
    return ContentLoader::LoadScene(*this, file);
}

// The switch waits for EndOfFrame, so callers finish the frame in the old scene. A second request
// in the same frame replaces the first.
void World::RequestScene(int buildIndex) { core_->requestedScene_ = buildIndex; }

std::shared_ptr<AsyncOperation> World::RequestSceneAsync(int buildIndex) {
    // Shared with the caller, who reads its progress and sets allowSceneActivation while
    // EndOfFrame advances it.
    core_->asyncOp_ = std::make_shared<AsyncOperation>();
    core_->asyncScene_ = buildIndex;
    core_->asyncStage_ = 0;
    return core_->asyncOp_;
}

const std::vector<std::string>& World::contentErrors() const { return core_->contentErrors_; }

// ---------------------------------------------------------------- services

FrameService* World::FindService(std::type_index type) const {
    auto it = core_->services_.find(type);
    return it == core_->services_.end() ? nullptr : it->second.get();
}

FrameService& World::AddService(std::type_index type, std::unique_ptr<FrameService> service) {
    // Taken before the move; the service itself stays at its heap address. The type must not have
    // a service yet, as emplace keeps an existing entry.
    FrameService& ref = *service;
    core_->services_.emplace(type, std::move(service));
    core_->AddFrameService(&ref);
    return ref;
}

}  // namespace eng
