/*
 * Keeps the registered surfaces and agents, finds the surface nearest a point for an agent type,
 * and moves the agents each frame. entries_ remembers the type each surface was filed under in
 * byType_, so lookups can first refile those whose agentTypeID has changed. AfterRoutines
 * simulates all agents, separates overlapping ones and only then writes transforms, so the pushes
 * show in the same frame.
 */
#include <algorithm>

#include "engine/navigation_service.h"
#include "platform/navigation.h"

namespace eng {

NavigationService::NavigationService(World& world) : world_(world) { agents_.reserve(128); }

NavigationService::~NavigationService() = default;

void NavigationService::AddSurface(NavMeshSurface& surface) {
    for (const Entry& e : entries_)
        if (e.surface == &surface) return;
    entries_.push_back({&surface, surface.agentTypeID});
    byType_[surface.agentTypeID].push_back(&surface);
}

void NavigationService::RemoveSurface(NavMeshSurface& surface) {
    std::erase_if(entries_, [&](const Entry& e) { return e.surface == &surface; });
    // Searches every list, because agentTypeID may have changed since the surface was filed.
    for (auto& [type, list] : byType_) std::erase(list, &surface);
    // Agents hold a plain pointer to their surface, so it must be dropped here.
    for (NavMeshAgent* agent : agents_)
        if (agent->surface_ == &surface) agent->Unbind();
}

// A surface filed under 0 whose agentTypeID is now 2 leaves list 0 and joins the end of list 2.
void NavigationService::SyncTypes() {
    for (Entry& e : entries_) {
        if (e.surface->agentTypeID == e.agentTypeID) continue;
        std::erase(byType_[e.agentTypeID], e.surface);
        e.agentTypeID = e.surface->agentTypeID;
        byType_[e.agentTypeID].push_back(e.surface);
    }
}

void NavigationService::AddAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavigationService::RemoveAgent(NavMeshAgent& agent) { std::erase(agents_, &agent); }

const std::vector<NavMeshSurface*>& NavigationService::Surfaces(int agentTypeID) {
    static const std::vector<NavMeshSurface*> kNone;
    SyncTypes();
    auto it = byType_.find(agentTypeID);
    return it == byType_.end() ? kNone : it->second;
}

// Builds surfaces still waiting for their start build, so a search can succeed before their Start
// has run. On equal distances the earlier surface wins; when null is returned, `nearest` is
// untouched.
NavMeshSurface* NavigationService::NearestSurface(int agentTypeID, const Vec3& point, NavLocation& nearest) {
    SyncTypes();
    auto it = byType_.find(agentTypeID);
    if (it == byType_.end()) return nullptr;
    NavMeshSurface* best = nullptr;
    float bestDistance = 0;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        NavMeshSurface* surface = it->second[i];
        surface->BuildIfStartPending();
        NavLocation at;
        if (!surface->hasNavMesh() || !surface->navMesh().FindNearestAnywhere(point, at)) continue;
        const float distance = glm::length(at.position - point);
        if (!best || distance < bestDistance) {
            best = surface;
            bestDistance = distance;
            nearest = at;
        }
    }
    return best;
}

void NavigationService::AfterRoutines() {
    const float dt = world_.time().deltaTime;
    for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->Simulate(dt);
    Separate();
    for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->ApplyToTransform(dt);
}

// Overlapping agents on the same mesh are pushed apart over the surface; the less
// important one (higher avoidancePriority) gives way, equals share the push.
void NavigationService::Separate() {
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        if (!a.surface_ || !a.motion_.placed() || a.radius <= 0) continue;
        for (std::size_t j = i + 1; j < agents_.size(); ++j) {
            NavMeshAgent& b = *agents_[j];
            if (b.surface_ != a.surface_ || !b.motion_.placed() || b.radius <= 0) continue;
            // Read again for each pair, so pushes from earlier pairs count.
            const Vec3 pa = a.motion_.location().position, pb = b.motion_.location().position;
            // Agents at least the taller one's height apart vertically, such as on two storeys, do
            // not collide.
            if (std::abs(pb.y - pa.y) >= std::max(a.height, b.height)) continue;
            Vec3 apart(pb.x - pa.x, 0, pb.z - pa.z);
            const float distance = glm::length(apart);
            // Two radii of 0.5 at distance 0.6 overlap by 0.4: with equal priorities each is
            // pushed 0.2, with 50 against 30 the first takes all 0.4.
            const float overlap = a.radius + b.radius - distance;
            if (overlap <= 0) continue;
            // Agents on the same spot have no direction between them, and dividing by that
            // distance would break down, so they part along X.
            apart = distance > 1e-4f ? apart / distance : Vec3(1, 0, 0);
            float shareA = 0.5f;
            if (a.avoidancePriority != b.avoidancePriority) shareA = a.avoidancePriority > b.avoidancePriority ? 1.0f : 0.0f;
            const NavMesh& mesh = a.surface_->navMesh();
            if (shareA > 0) a.motion_.Push(mesh, -apart * overlap * shareA);
            if (shareA < 1) b.motion_.Push(mesh, apart * overlap * (1 - shareA));
        }
    }
}

}  // namespace eng
