// Physics step and sphere query costs, and heap allocations in steady play (goal: none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/physics_broad_phase.h"
#include "engine/physics_world.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Where a fish school's five slots lie round its centre, as in the shipped school.
constexpr float kSchoolRing[5][2] = {{0, 3.1f}, {-2.95f, 0.96f}, {-1.82f, -2.51f}, {1.82f, -2.51f}, {2.95f, 0.96f}};

// A pond of `count` colliders at a steady density (about one per 6 square metres), one in
// ten a trigger; a fifth of the solid ones swim about on rigid bodies.
struct Pond {
    eng::World world;
    eng::PhysicsWorld* physics = nullptr;
    std::vector<eng::Rigidbody*> swimmers;

    explicit Pond(int count) {
        eng::RegisterPhysicsTypes();
        physics = &world.Service<eng::PhysicsWorld>();
        std::mt19937 rng(7);
        float half = std::sqrt(float(count) * 6.0f) * 0.5f;
        std::uniform_real_distribution<float> pos(-half, half), depth(-2, 0), unit(0, 1), angle(0, 360);
        for (int i = 0; i < count; ++i) {
            eng::GameObject& o = world.CreateObject("Thing");
            o.transform().SetPosition({pos(rng), depth(rng), pos(rng)});
            o.transform().SetLocalEulerAngles({0, angle(rng), 0});
            if (i % 10 == 0) {
                auto& zone = o.AddComponent<eng::SphereCollider>();
                zone.isTrigger = true;
                zone.radius = 1.0f + unit(rng) * 1.5f;
                continue;
            }
            if (i % 3 == 0) {
                auto& rock = o.AddComponent<eng::BoxCollider>();
                rock.size = {0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)};
            } else {
                auto& fish = o.AddComponent<eng::CapsuleCollider>();
                fish.radius = 0.15f;
                fish.height = 0.8f;
                fish.direction = 2;
                if (i % 5 == 1) {
                    auto& rb = o.AddComponent<eng::Rigidbody>();
                    rb.useGravity = false;
                    rb.velocity = {unit(rng) * 2 - 1, 0, unit(rng) * 2 - 1};
                    swimmers.push_back(&rb);
                }
            }
        }
    }

    void Step(int frame) {
        // Turn the swimmers round now and then so the pond stays the same size.
        if (frame % 120 == 0)
            for (eng::Rigidbody* rb : swimmers) rb->velocity = -rb->velocity;
        world.Step(kDt);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Pond pond(static_cast<int>(state.range(0)));
    int frame = 0;
    for (int i = 0; i < 240; ++i) pond.Step(++frame);  // buffers reach their steady size
    std::size_t allocationsBefore = eng_bench::AllocationCount();
    for (auto _ : state) pond.Step(++frame);
    std::size_t allocations = eng_bench::AllocationCount() - allocationsBefore;
    state.counters["allocs_per_step"] = double(allocations) / double(state.iterations());
    state.counters["colliders"] = double(pond.physics->colliderCount());
    state.counters["trigger_pairs"] = double(pond.physics->overlappingPairCount());
}
// 500 colliders with 50 triggers is the game's case; the others show the growth with count.
BENCHMARK(BM_PhysicsStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// The step's physics part alone, without the rest of the frame.
void BM_PhysicsStepOnly(benchmark::State& state) {
    Pond pond(500);
    for (int i = 0; i < 10; ++i) pond.Step(i + 1);
    std::size_t allocationsBefore = eng_bench::AllocationCount();
    for (auto _ : state) pond.physics->PhysicsStep();
    state.counters["allocs_per_step"] =
        double(eng_bench::AllocationCount() - allocationsBefore) / double(state.iterations());
}
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

// The fish bench's colliders in a world: 150 trigger capsules in schools of five, no rigid
// bodies; every step a quarter of them swim (a different quarter each second), the rest wait.
void BM_PhysicsStepFishSchools(benchmark::State& state) {
    eng::RegisterPhysicsTypes();
    eng::World world;
    std::vector<eng::Transform*> fish;
    for (int school = 0; school < 30; ++school)
        for (const auto& slot : kSchoolRing) {
            eng::GameObject& o = world.CreateObject("Fish");
            o.transform().SetPosition({12.0f * float(school % 6) + slot[0], -0.5f, 12.0f * float(school / 6) + slot[1]});
            auto& body = o.AddComponent<eng::CapsuleCollider>();
            body.isTrigger = true;
            body.radius = 0.35f;
            body.height = 1.3f;
            body.direction = 2;
            fish.push_back(&o.transform());
        }
    auto& physics = world.Service<eng::PhysicsWorld>();
    int frame = 0;
    auto swim = [&] {
        ++frame;
        const int quarter = (frame / 60) % 4;
        const float turn = (frame / 240) % 2 == 0 ? 1.0f : -1.0f;  // each quarter's swim undone next round
        for (std::size_t i = quarter; i < fish.size(); i += 4) {
            eng::Transform& t = *fish[i];
            t.SetPosition(t.position() + eng::Vec3(0.01f, 0, 0.005f) * turn);
            t.SetRotation(eng::Euler({0, float(frame % 360), 0}));
        }
        physics.PhysicsStep();
    };
    for (int i = 0; i < 240; ++i) swim();
    std::size_t allocationsBefore = eng_bench::AllocationCount();
    for (auto _ : state) swim();
    state.counters["allocs_per_step"] =
        double(eng_bench::AllocationCount() - allocationsBefore) / double(state.iterations());
    state.counters["colliders"] = double(physics.colliderCount());
}
BENCHMARK(BM_PhysicsStepFishSchools)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereAmongFish(benchmark::State& state) {
    eng::RegisterPhysicsTypes();
    eng::World world;
    auto& physics = world.Service<eng::PhysicsWorld>();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-50, 50), angle(0, 360);
    for (int i = 0; i < 1000; ++i) {
        eng::GameObject& fish = world.CreateObject("Fish");
        fish.layer = 9;
        fish.transform().SetPosition({pos(rng), -1, pos(rng)});
        fish.transform().SetLocalEulerAngles({0, angle(rng), 0});
        auto& body = fish.AddComponent<eng::CapsuleCollider>();
        body.radius = 0.15f;
        body.height = 0.8f;
        body.direction = 2;
    }
    world.Step(kDt);
    std::vector<eng::Vec3> probes;
    for (int i = 0; i < 256; ++i) probes.push_back({pos(rng), -1, pos(rng)});
    std::vector<eng::Collider*> hits;
    hits.reserve(64);
    std::size_t found = 0, queries = 0;
    std::size_t allocationsBefore = eng_bench::AllocationCount();
    for (auto _ : state) {
        physics.OverlapSphere(probes[queries % probes.size()], 5.0f, 1u << 9, hits);
        found += hits.size();
        ++queries;
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["allocs_per_query"] =
        double(eng_bench::AllocationCount() - allocationsBefore) / double(state.iterations());
    state.counters["hits_per_query"] = double(found) / double(queries);
}
BENCHMARK(BM_OverlapSphereAmongFish)->Unit(benchmark::kMicrosecond);


// The broad phase alone, on the kinds of scene the game has. Bounds move a little each step,
// as swimming fish and hooks do; the static ones never change.
struct BroadPhaseScene {
    std::vector<eng::Bounds> bounds;
    std::vector<std::uint8_t> flagged;
    std::vector<eng::Vec3> drift;  // per step; zero for the static ones

    void Add(const eng::Vec3& centre, const eng::Vec3& half, bool isFlagged, const eng::Vec3& move) {
        bounds.push_back({centre - half, centre + half});
        flagged.push_back(isFlagged ? 1 : 0);
        drift.push_back(move);
    }
    void Step(int frame) {
        const float turn = frame % 240 < 120 ? 1.0f : -1.0f;  // back and forth, so the scene stays put
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            bounds[i].min += drift[i] * turn;
            bounds[i].max += drift[i] * turn;
        }
    }
};

// The fish bench's sea: schools of five on a ring, 12 m apart, every fish a trigger; one in
// `swimmerEvery` of them moves each step (in play about a quarter swim, the rest wait).
BroadPhaseScene FishSchools(int swimmerEvery) {
    BroadPhaseScene scene;
    for (int school = 0; school < 30; ++school)
        for (const auto& slot : kSchoolRing) {
            eng::Vec3 centre(12.0f * float(school % 6) + slot[0], -0.5f, 12.0f * float(school / 6) + slot[1]);
            const bool swims = scene.bounds.size() % swimmerEvery == 0;
            scene.Add(centre, eng::Vec3(0.6f), true, swims ? eng::Vec3(slot[1], 0, -slot[0]) * 0.004f : eng::Vec3(0));
        }
    return scene;
}

// The late game's harbour: zones and docks standing still, one trigger over the whole sea,
// fish and hooks moving among them.
BroadPhaseScene Harbour() {
    BroadPhaseScene scene;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-40, 40), half(1, 4), unit(-1, 1);
    scene.Add({0, 0, 0}, {150, 5, 150}, true, {0, 0, 0});
    for (int i = 0; i < 30; ++i) scene.Add({pos(rng), 0, pos(rng)}, {half(rng), 1, half(rng)}, true, {0, 0, 0});
    for (int i = 0; i < 15; ++i)
        scene.Add({pos(rng), -0.5f, pos(rng)}, eng::Vec3(0.5f), true, eng::Vec3(unit(rng), 0, unit(rng)) * 0.03f);
    scene.Add({0, 0.9f, 0}, {0.4f, 0.9f, 0.4f}, false, {0.02f, 0, 0.01f});  // the player, solid
    return scene;
}

// The physics bench's pond: one in ten a trigger, a fifth of the rest swimming.
BroadPhaseScene PondOf(int count) {
    BroadPhaseScene scene;
    std::mt19937 rng(7);
    float half = std::sqrt(float(count) * 6.0f) * 0.5f;
    std::uniform_real_distribution<float> pos(-half, half), unit(0, 1);
    for (int i = 0; i < count; ++i) {
        eng::Vec3 centre(pos(rng), -1, pos(rng));
        if (i % 10 == 0)
            scene.Add(centre, eng::Vec3(1.0f + unit(rng) * 1.5f), true, {0, 0, 0});
        else
            scene.Add(centre, eng::Vec3(0.3f + unit(rng) * 0.5f), false,
                      i % 5 == 1 ? eng::Vec3(unit(rng) * 2 - 1, 0, unit(rng) * 2 - 1) * (1.0f / 60) : eng::Vec3(0));
    }
    return scene;
}

void RunBroadPhase(benchmark::State& state, BroadPhaseScene scene) {
    eng::BroadPhase broad;
    std::vector<eng::IndexPair> pairs;
    int frame = 0;
    for (int i = 0; i < 240; ++i) {
        scene.Step(++frame);
        broad.FindPairs(scene.bounds, scene.flagged, pairs);
    }
    std::size_t found = 0, steps = 0;
    std::size_t allocationsBefore = eng_bench::AllocationCount();
    for (auto _ : state) {
        scene.Step(++frame);
        broad.FindPairs(scene.bounds, scene.flagged, pairs);
        found += pairs.size();
        ++steps;
    }
    state.counters["allocs_per_step"] =
        double(eng_bench::AllocationCount() - allocationsBefore) / double(state.iterations());
    state.counters["pairs"] = double(found) / double(steps);
}

void BM_BroadPhaseFishSchools(benchmark::State& state) { RunBroadPhase(state, FishSchools(1)); }
void BM_BroadPhaseFishSchoolsAQuarterSwimming(benchmark::State& state) { RunBroadPhase(state, FishSchools(4)); }
void BM_BroadPhaseHarbour(benchmark::State& state) { RunBroadPhase(state, Harbour()); }
void BM_BroadPhasePond(benchmark::State& state) { RunBroadPhase(state, PondOf(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_BroadPhaseFishSchools)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadPhaseFishSchoolsAQuarterSwimming)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadPhaseHarbour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadPhasePond)->Arg(500)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
