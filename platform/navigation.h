#pragma once
// Navigation: walkable geometry in, a navmesh out, and agents that walk it.
// Walkers (avatar, dealer) and boats are different agent types; each type has its own
// surfaces and meshes, chosen by agentTypeID.
//
// Two layers. The mesh layer (NavGeometry, NavMesh, NavAgentMotion; the engine builds meshes) knows
// nothing of scene objects. The scene layer (NavMeshSource, NavMeshSurface, NavMeshAgent,
// and the engine's navigation service) gathers geometry from objects and moves agents once per frame.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace eng {

// ======================= mesh layer =======================

// The agent a mesh is built for and the voxel size of the build.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;      // degrees
    float stepHeight = 0.4f;
    float cellSize = 0.2f;       // horizontal voxel; about a third of the radius keeps edges tight
    float cellHeight = 0.1f;
    float minRegionArea = 1.0f;  // square metres; smaller pieces of mesh are dropped
};

// World-space triangles for one build, each walkable or not, plus the obstacle volumes that
// non-walkable shapes cut out of the mesh. Front faces wind clockwise seen from the front
// (the engine's left-handed convention); only front faces that point up can be walked on.
class NavGeometry {
public:
    struct Obstacle {
        std::array<Vec3, 8> footprint{};  // convex outline on the xz plane (y unused)
        int count = 0;
        float minY = 0, maxY = 0;
    };

    void Clear();
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool walkable);
    // Indexed triangles in the space `toWorld` maps from: any mesh (collectors use this).
    void AddTriangles(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices, const Mat4& toWorld,
                      bool walkable);
    // A box of `size` centred on `center`, local to `toWorld`. Not walkable: an obstacle volume too.
    void AddBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, bool walkable);
    // A plane in the local xz plane facing +y, size.x by size.z. Not walkable: a thin obstacle volume.
    void AddPlane(const Mat4& toWorld, const Vec3& center, const Vec3& size, bool walkable);

    const std::vector<float>& vertices() const { return vertices_; }  // x, y, z per vertex
    const std::vector<int>& triangles() const { return triangles_; }  // three indices per triangle
    const std::vector<std::uint8_t>& walkable() const { return walkable_; }  // one per triangle
    const std::vector<Obstacle>& obstacles() const { return obstacles_; }
    int triangleCount() const { return static_cast<int>(walkable_.size()); }
    bool HasWalkableTriangle() const;
    // Changes when any vertex, triangle, flag or obstacle changes.
    std::uint64_t Hash() const;

private:
    void AddObstacle(const std::span<const Vec3> corners);
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<std::uint8_t> walkable_;
    std::vector<Obstacle> obstacles_;
};

using NavPolyRef = std::uint32_t;

// A point on a mesh and the polygon it lies on; poly 0 means "not on the mesh".
struct NavLocation {
    NavPolyRef poly = 0;
    Vec3 position{0, 0, 0};
    bool valid() const { return poly != 0; }
};

// A polygon corridor from an agent to its goal. Fixed capacity: agents keep one each and
// replanning never allocates.
struct NavPath {
    static constexpr int kMaxPolys = 256;
    std::array<NavPolyRef, kMaxPolys> polys{};
    int polyCount = 0;
    Vec3 end{0, 0, 0};       // on the mesh: the goal, or the reachable point closest to it
    bool complete = false;   // the corridor reaches the goal's polygon
    bool truncated = false;  // the corridor was longer than kMaxPolys; replan near its end
    void Clear() {
        polyCount = 0;
        complete = false;
        truncated = false;
    }
    bool empty() const { return polyCount == 0; }
};

// The next corners of a corridor seen from a position (the string-pulled path).
struct NavCorners {
    static constexpr int kMax = 32;
    std::array<Vec3, kMax> points{};
    int count = 0;
    bool reachesEnd = false;  // the last point is the corridor's end
    // Length from `from` through every corner.
    float Length(const Vec3& from) const;
};

// What string-pulling one corridor needs besides the start: the edge crossed from each of its
// polygons to the next, and its end on its last polygon. An agent keeps one, so the edges are
// looked up once per corridor and not every frame; NavMesh::FindCorners fills it again when
// the mesh or the corridor is not the one it stands for.
struct NavPortals {
    std::uint64_t mesh = 0;  // the build it was found on; 0: nothing kept
    std::array<NavPolyRef, NavPath::kMaxPolys> polys{};
    int polyCount = 0;
    // Edges found, from the first polygon on; fewer than polyCount - 1 when two polygons of the
    // corridor are not neighbours (the string then ends on the last polygon reached).
    int portalCount = 0;
    bool wholeEdges = true;  // every edge found is a whole polygon edge between ground polygons
    std::array<Vec3, NavPath::kMaxPolys> left{}, right{};
    // The corridor's end and its closest point on the boundary of the last polygon.
    Vec3 end{0, 0, 0};
    Vec3 endOnMesh{0, 0, 0};
    bool endFound = false;
};

// A built navmesh and its queries. Move-only; empty until NavMeshBuilder fills it.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&& other) noexcept;
    NavMesh& operator=(NavMesh&& other) noexcept;

    bool empty() const;
    int polygonCount() const;
    int tileCount() const;   // tiles with something walkable
    int tilesBuilt() const;  // tiles made for this mesh (voxelised, or copied from one alike); the rest came from the previous one
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    bool Contains(NavPolyRef poly) const;
    // Different for every build (0 when empty): a result kept from one build is not the next's.
    std::uint64_t buildId() const;

    // Nearest mesh point inside the box of `halfExtents` around `point`.
    bool FindNearest(const Vec3& point, const Vec3& halfExtents, NavLocation& out) const;
    // Nearest mesh point at any distance: widening searches, the last covering the whole mesh.
    bool FindNearestAnywhere(const Vec3& point, NavLocation& out) const;
    // Corridor from `start` toward `goal`; when the goal cannot be reached the corridor ends
    // at the reachable point closest to it. False only when there is no corridor at all.
    bool FindPath(const NavLocation& start, const NavLocation& goal, NavPath& out) const;
    // String-pulls `path` from `from`, which must lie on the corridor's first polygon.
    bool FindCorners(const Vec3& from, const NavPath& path, NavCorners& out) const;
    // The same corners, from the corridor's edges kept in `kept` (found again when stale).
    bool FindCorners(const Vec3& from, const NavPath& path, NavCorners& out, NavPortals& kept) const;
    // Moves from `from` toward `target` over the surface: slides along edges, never leaves the
    // mesh, y on the surface. With a corridor, its start follows the polygons crossed.
    NavLocation MoveAlongSurface(const NavLocation& from, const Vec3& target, NavPath* corridor = nullptr) const;
    // When `target` is in plain sight of `from` over the surface, replaces the corridor up to
    // there with the polygons under the straight line. A corridor bent back round a tile
    // corner the agent stepped over gets straight again. False when the way is blocked.
    bool ShortcutCorridor(const NavLocation& from, const Vec3& target, NavPath& path) const;

private:
    friend class NavMeshBuilder;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct NavAgentParams {
    float speed = 3.5f;
    float acceleration = 8.0f;  // m/s²; zero or less changes speed at once
    float stoppingDistance = 0.0f;
    bool isStopped = false;
};

// One agent's movement over one mesh, without scene objects; NavMeshAgent wraps it.
// Either it follows a path (SetDestination) or it moves at the velocity it was given.
class NavAgentMotion {
public:
    static constexpr float kArriveEpsilon = 0.01f;   // arrived when this close past the stopping distance
    static constexpr float kResumeDistance = 0.2f;   // pushed this far from the goal, walk back
    static constexpr float kShortcutRange = 10.0f;   // looks for a straight line to a goal this near

    // Puts the agent on the mesh point nearest `position`; drops the path. False when the mesh is empty.
    bool Place(const NavMesh& mesh, const Vec3& position);
    void Unplace();
    bool placed() const { return location_.valid(); }
    const NavLocation& location() const { return location_; }

    // Plans to the mesh point nearest `goal`. False when not placed or no path exists.
    bool SetDestination(const NavMesh& mesh, const Vec3& goal);
    void ResetPath();
    bool hasPath() const { return hasPath_; }
    bool arrived() const { return arrived_; }
    const Vec3& destination() const { return destination_; }
    // Along the path to its end; zero without a path.
    float remainingDistance() const { return hasPath_ ? remaining_ : 0.0f; }
    const NavPath& path() const { return path_; }

    Vec3 velocity() const { return velocity_; }
    // Without a path the agent keeps moving at this velocity; on a path steering continues from it.
    void SetVelocity(const Vec3& v) { velocity_ = Vec3(v.x, 0, v.z); }

    // One frame of movement.
    void Step(const NavMesh& mesh, const NavAgentParams& params, float dt);
    // Shoves the agent over the surface (separation from other agents).
    void Push(const NavMesh& mesh, const Vec3& offset);

private:
    void FollowPath(const NavMesh& mesh, const NavAgentParams& params, float dt);
    // Updates remaining_ from the current location; false when the corridor is unusable.
    bool MeasureRemaining(const NavMesh& mesh);
    void Arrive();
    // Any change of location_ or path_ ends what the last measure and plan can stand for.
    void Moved() { measured_ = false; }

    NavLocation location_;
    NavPath path_;
    NavCorners corners_;
    NavPortals portals_;  // of path_, or of the corridor before it
    Vec3 destination_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    float remaining_ = 0;
    bool hasPath_ = false;
    bool arrived_ = false;

    // Queries are pure functions of the mesh and their inputs, and a boat holding its course
    // asks the same ones every frame: their last answers are kept and used while the inputs
    // are bit for bit the same. measured_: corners_ and remaining_ are those of location_ on
    // path_, and measuring again would not change path_.
    bool measured_ = false;
    std::uint64_t measuredMesh_ = 0;
    // The last goal and its nearest mesh point.
    std::uint64_t goalMesh_ = 0;
    Vec3 goal_{0, 0, 0};
    NavLocation goalOnMesh_;
    // The last plan: from where, and what it left.
    struct Plan {
        std::uint64_t mesh = 0;
        NavLocation from;
        Vec3 goal{0, 0, 0};
        NavPath path;
        NavCorners corners;
        float remaining = 0;
        bool measured = false;
    };
    Plan plan_;
};

// ======================= scene layer =======================

enum class NavSourceShape { Box, Plane };
std::span<const char* const> EnumNames(NavSourceShape);

// Geometry for the surfaces above it: a box or plane in the object's transform. A walkable
// source adds floor; a non-walkable one is an obstacle cut out of the mesh.
class NavMeshSource : public Component {
public:
    NavSourceShape shape = NavSourceShape::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};  // a plane uses x and z
    bool walkable = true;

    void AddTo(NavGeometry& geometry) const;
    void Fields(eng::Fields& f) override;
};

// A surface gathers, under its object (active objects only): NavMeshSources, then Box and
// Plane MeshRenderers (floor, or wall by their slope; a NavMeshSource on the same object
// speaks for it instead), then whatever the collectors add. A collector gets the surface's
// object and adds the geometry under it; other mesh kinds come in this way.
using NavGeometryCollector = void (*)(GameObject& root, NavGeometry& out);
void AddNavGeometryCollector(NavGeometryCollector collector);
void RemoveNavGeometryCollector(NavGeometryCollector collector);

class NavigationService;

// Builds and holds the navmesh of one agent type from the geometry under its object.
class NavMeshSurface : public Component {
public:
    int agentTypeID = 0;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;
    float stepHeight = 0.4f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float minRegionArea = 1.0f;
    bool buildOnStart = true;

    // Always rebuilds. On failure logs an error naming this object and keeps the old mesh.
    // True when the new mesh was built.
    bool BuildNavMesh();
    // Rebuilds only when the gathered geometry or the settings changed since the last build
    // (a failed one included, so an unchanged bad input is not retried nor logged again).
    // True when the mesh is built from the current input.
    bool UpdateNavMesh();

    bool hasNavMesh() const { return !mesh_.empty(); }
    const NavMesh& navMesh() const { return mesh_; }
    // Bumped by every successful build; agents replan when it changes.
    int meshGeneration() const { return generation_; }
    // Builds actually run (successful or not); skipped updates do not count.
    int buildCount() const { return buildCount_; }
    NavBuildSettings settings() const;
    // Gathers this surface's input: sources, then collectors.
    void Gather(NavGeometry& out) const;
    // Builds now if Start is still to come and would build; lets an agent be placed early.
    void BuildIfStartPending();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<NavMeshSurface>& ops);

private:
    friend class NavigationService;
    bool Build(std::uint64_t hash);

    NavMesh mesh_;
    NavGeometry geometry_;
    std::uint64_t lastHash_ = 0;
    bool attempted_ = false;
    bool lastBuildOk_ = false;
    int generation_ = 0;
    int buildCount_ = 0;
    NavigationService* service_ = nullptr;
};

// Moves its object over the mesh of its agent type, toward a destination or at a velocity.
class NavMeshAgent final : public Component {
public:
    int agentTypeID = 0;
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;      // object height above the mesh
    int avoidancePriority = 50;   // lower is more important: the other agent gives way
    float radius = 0.5f;
    float height = 2.0f;
    bool updateRotation = true;
    bool isStopped = false;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v) { motion_.SetVelocity(v); }
    bool SetDestination(const Vec3& goal);
    void ResetPath() { motion_.ResetPath(); }
    bool Warp(const Vec3& position);
    float remainingDistance() const { return motion_.remainingDistance(); }
    bool hasPath() const { return motion_.hasPath(); }
    // The goal of the last SetDestination.
    const Vec3& destination() const { return motion_.destination(); }
    bool isOnNavMesh() const { return surface_ != nullptr && motion_.placed(); }
    // Where the agent stands on the mesh (the object sits baseOffset above it).
    Vec3 meshPosition() const { return motion_.location().position; }
    const NavMeshSurface* surface() const { return surface_; }

    void OnEnable() override;
    void OnDisable() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<NavMeshAgent>& ops);

private:
    friend class NavigationService;
    NavAgentParams params() const;
    // Makes sure the agent stands on a current mesh of its type; false when there is none.
    bool EnsurePlaced();
    void Unbind();
    void Simulate(float dt);
    void ApplyToTransform(float dt);

    NavAgentMotion motion_;
    NavMeshSurface* surface_ = nullptr;
    int generation_ = -1;
    Vec3 written_{0, 0, 0};  // object position last written; anything else means it was moved
    bool hasWritten_ = false;
    // What was last written and the transform's world version just after: while both stand,
    // writing the same place again would set the same local position and only mark the
    // object and everything under it as moved.
    Vec3 writtenTarget_{0, 0, 0};
    std::uint64_t writtenVersion_ = 0;
    NavigationService* service_ = nullptr;
};

// True when an enabled NavMeshAgent on an active object drives this object (physics leaves it alone).
bool IsDrivenByAgent(GameObject& object);

// Registers "NavMeshSurface", "NavMeshSource" and "NavMeshAgent". Idempotent.
void RegisterNavigationTypes();

}  // namespace eng
