#pragma once
// The navigation service: surfaces by agent type, and every enabled agent moved once a frame.
#include <unordered_map>
#include <vector>

#include "platform/navigation.h"
#include "platform/world.h"

namespace eng {

// Keeps the surfaces by agent type and moves every enabled agent once per frame, after the
// game's Update and routines.
class NavigationService : public FrameService {
public:
    explicit NavigationService(World& world);
    ~NavigationService() override;
    NavigationService(const NavigationService&) = delete;
    NavigationService& operator=(const NavigationService&) = delete;

    void AfterRoutines() override;

    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);

    // The built surface of this type whose mesh comes nearest `point`, and that point.
    // Surfaces of the type that would build in Start build now.
    NavMeshSurface* NearestSurface(int agentTypeID, const Vec3& point, NavLocation& nearest);
    const std::vector<NavMeshSurface*>& Surfaces(int agentTypeID);
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

private:
    struct Entry {
        NavMeshSurface* surface;
        int agentTypeID;  // the type it is filed under
    };
    // Refiles surfaces whose agentTypeID changed since they were enabled.
    void SyncTypes();
    void Separate();
    World& world_;
    std::vector<Entry> entries_;
    std::unordered_map<int, std::vector<NavMeshSurface*>> byType_;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace eng
