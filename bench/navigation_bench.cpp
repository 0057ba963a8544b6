// Navigation costs: building the island's mesh, and moving a crowd of agents one frame.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "bench/alloc_counter.h"
#include "engine/nav_mesh_builder.h"
#include "engine/navigation_service.h"
#include "platform/navigation.h"
#include "platform/world.h"

namespace {

using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalf = 100.0f;  // the island is 200 x 200
constexpr int kRocks = 60;
constexpr int kAgents = 100;

// Deterministic spread of rock positions (no global random state in a bench).
Vec3 RockAt(int i) {
    const float x = static_cast<float>((i * 7919) % 170) - 85.0f;
    const float z = static_cast<float>((i * 104729) % 170) - 85.0f;
    return {x, 1.0f, z};
}

struct IslandPiece {
    Vec3 position;
    Vec3 size;
    bool walkable;
};

std::vector<IslandPiece> IslandPieces() {
    std::vector<IslandPiece> pieces;
    pieces.push_back({{0, -0.5f, 0}, {2 * kHalf, 1, 2 * kHalf}, true});
    for (int i = 0; i < kRocks; ++i) pieces.push_back({RockAt(i), {2.0f + i % 4, 2, 2.0f + i % 3}, false});
    for (int d = 0; d < 4; ++d) pieces.push_back({{kHalf + 5, -0.5f, -60.0f + 40.0f * d}, {10, 1, 3}, true});
    return pieces;
}

// The builds run on several threads: Time is wall time and CPU is the whole process's, so
// CPU / Time is how many cores the build really had. The argument caps the threads (0: as
// many as the builder takes on this machine, 1: the cost on one core).
void BM_BuildIslandNavMesh(benchmark::State& state) {
    eng::NavGeometry geometry;
    for (const IslandPiece& p : IslandPieces())
        geometry.AddBox(glm::translate(eng::Mat4(1.0f), p.position), Vec3(0), p.size, p.walkable);
    eng::NavBuildSettings settings;
    const auto threads = static_cast<unsigned>(state.range(0));
    int polygons = 0, tiles = 0;
    for (auto _ : state) {
        eng::NavMesh mesh;
        std::string error;
        if (!eng::NavMeshBuilder::Build(geometry, settings, mesh, error, nullptr, threads))
            state.SkipWithError(error.c_str());
        polygons = mesh.polygonCount();
        tiles = mesh.tileCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
    state.counters["cellSize"] = settings.cellSize;
}
BENCHMARK(BM_BuildIslandNavMesh)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Showing a dock on the finished island: only the tiles under the dock are built again.
void BM_IslandDockUpdate(benchmark::State& state) {
    auto geometry = [](bool dock) {
        eng::NavGeometry g;
        for (const IslandPiece& p : IslandPieces())
            g.AddBox(glm::translate(eng::Mat4(1.0f), p.position), Vec3(0), p.size, p.walkable);
        if (dock) g.AddBox(glm::translate(eng::Mat4(1.0f), Vec3(-kHalf - 5, -0.5f, 10)), Vec3(0), {10, 1, 3}, true);
        return g;
    };
    const eng::NavGeometry without = geometry(false), with = geometry(true);
    const auto threads = static_cast<unsigned>(state.range(0));
    eng::NavMesh mesh;
    std::string error;
    eng::NavMeshBuilder::Build(without, {}, mesh, error);
    bool shown = false;
    int rebuilt = 0;
    for (auto _ : state) {
        shown = !shown;
        eng::NavMesh next;
        if (!eng::NavMeshBuilder::Build(shown ? with : without, {}, next, error, &mesh, threads))
            state.SkipWithError(error.c_str());
        rebuilt = next.tilesBuilt();
        mesh = std::move(next);
    }
    state.counters["tiles"] = mesh.tileCount();
    state.counters["tilesRebuilt"] = rebuilt;
}
BENCHMARK(BM_IslandDockUpdate)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A rebuild with nothing changed: what gathering, hashing and linking the tiles cost alone.
void BM_IslandRebuildUnchanged(benchmark::State& state) {
    eng::NavGeometry geometry;
    for (const IslandPiece& p : IslandPieces())
        geometry.AddBox(glm::translate(eng::Mat4(1.0f), p.position), Vec3(0), p.size, p.walkable);
    eng::NavMesh mesh;
    std::string error;
    eng::NavMeshBuilder::Build(geometry, {}, mesh, error);
    int rebuilt = 0;
    for (auto _ : state) {
        eng::NavMesh next;
        if (!eng::NavMeshBuilder::Build(geometry, {}, next, error, &mesh)) state.SkipWithError(error.c_str());
        rebuilt = next.tilesBuilt();
        mesh = std::move(next);
    }
    state.counters["tilesRebuilt"] = rebuilt;
}
BENCHMARK(BM_IslandRebuildUnchanged)->Unit(benchmark::kMillisecond);

// A world with the island surface and a hundred walkers, half on paths back and forth across
// the island, half steered by velocity (as the avatar is).
struct Crowd {
    eng::World world;
    std::vector<eng::NavMeshAgent*> agents;
    std::vector<Vec3> goals;

    Crowd() {
        eng::RegisterNavigationTypes();
        eng::GameObject& island = world.CreateObject("Island");
        island.AddComponent<eng::NavMeshSurface>();
        for (const IslandPiece& p : IslandPieces()) {
            eng::GameObject& o = world.CreateObject("Piece", &island.transform());
            o.transform().SetLocalPosition(p.position);
            auto& source = o.AddComponent<eng::NavMeshSource>();
            source.size = p.size;
            source.walkable = p.walkable;
        }
        for (int i = 0; i < kAgents; ++i) {
            eng::GameObject& o = world.CreateObject("Walker");
            const float x = -90.0f + 18.0f * static_cast<float>(i % 10);
            const float z = -90.0f + 18.0f * static_cast<float>(i / 10);
            o.transform().SetPosition({x, 0, z});
            agents.push_back(&o.AddComponent<eng::NavMeshAgent>());
            goals.push_back({-x, 0, -z});
        }
        world.Step(kDt);  // builds the surface, places the agents
        for (int i = 0; i < kAgents; ++i) {
            if (i % 2 == 0)
                agents[i]->SetDestination(goals[i]);
            else
                agents[i]->SetVelocity({i % 3 - 1.0f, 0, 1.5f});
        }
    }

    // Game-side logic: walkers that arrived turn round; steered ones bounce off the shore.
    void Steer() {
        for (int i = 0; i < kAgents; ++i) {
            eng::NavMeshAgent& a = *agents[i];
            if (i % 2 == 0 && a.velocity() == Vec3(0)) {
                goals[i] = -goals[i];
                a.SetDestination(goals[i]);
            } else if (i % 2 == 1 && std::abs(a.meshPosition().z) > kHalf - 2) {
                Vec3 v = a.velocity();
                v.z = a.meshPosition().z > 0 ? -1.5f : 1.5f;
                a.SetVelocity(v);
            }
        }
    }
};

void BM_HundredAgentsOneFrame(benchmark::State& state) {
    Crowd crowd;
    auto& navigation = crowd.world.Service<eng::NavigationService>();
    for (int i = 0; i < 120; ++i) crowd.world.Step(kDt);  // under way
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        crowd.Steer();
        const std::size_t before = eng_bench::AllocationCount();
        navigation.AfterRoutines();
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    int moving = 0;
    for (const eng::NavMeshAgent* a : crowd.agents) moving += a->velocity() != Vec3(0) ? 1 : 0;
    state.counters["agents"] = kAgents;
    state.counters["moving"] = moving;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_HundredAgentsOneFrame)->Unit(benchmark::kMicrosecond);

// Whole world frames with the crowd walking: allocations per steady frame.
void BM_SteadyWorldFrame(benchmark::State& state) {
    Crowd crowd;
    for (int i = 0; i < 120; ++i) crowd.world.Step(kDt);
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        crowd.Steer();
        const std::size_t before = eng_bench::AllocationCount();
        crowd.world.Step(kDt);
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyWorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
