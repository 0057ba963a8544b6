// The engine side of rendering in a steady frame: 20 busy particle systems, ropes, three
// virtual cameras and a brain that keeps switching between them; allocations per frame.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/render_service.h"
#include "platform/registry.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace {

// Two costs are measured over the same Scene: a whole world step, and the building of rope ribbons
// alone. Scene's constructor creates the objects and steps the world until it is warm, so both
// benchmarks start from the same state. BM_RenderingFrame then keeps stepping, while
// BM_RopeRibbons leaves the world still and reads its line renderers from the RenderService.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSystems = 20;
constexpr int kRopes = 4;
constexpr int kRopePoints = 32;

struct Scene {
    eng::World world;
    eng::VirtualCamera* cameras[3] = {};

    Scene() {
        eng::RegisterRenderingTypes();
        eng::GameObject& main = world.CreateObject("Main Camera");
        main.AddComponent<eng::Camera>();
        // Half a second is 30 frames, the same interval at which BM_RenderingFrame changes the
        // leading camera; a shorter blend would leave frames without one.
        main.AddComponent<eng::CameraBrain>().defaultBlendTime = 0.5f;
        eng::GameObject& boat = world.CreateObject("Boat");
        for (int i = 0; i < 3; ++i) {
            eng::GameObject& o = world.CreateObject("Virtual");
            cameras[i] = &o.AddComponent<eng::VirtualCamera>();
            cameras[i]->follow = &boat.transform();
            cameras[i]->lookAt = &boat.transform();
            // The x offsets are 0, 3 and 6, so a switch between cameras has a real distance to
            // cover.
            cameras[i]->followOffset = eng::Vec3(static_cast<float>(i) * 3, 4, -8);
        }
        for (int i = 0; i < kSystems; ++i) {
            eng::GameObject& o = world.CreateObject("Splash");
            o.transform().SetPosition({static_cast<float>(i), 0, 0});
            auto& p = o.AddComponent<eng::ParticleSystem>();
            p.rateOverTime = 200;
            p.burstCount = 20;
            p.duration = 0.5f;
            p.startLifetime = 2;
            p.gravityModifier = 1;
        }
        for (int i = 0; i < kRopes; ++i) {
            auto& line = world.CreateObject("Rope").AddComponent<eng::LineRenderer>();
            line.SetPositionCount(kRopePoints);
            // Each point lies 0.1 lower and 0.2 further along z than the one before: point 0 is at
            // height 3, point 31 at -0.1 with z 6.2.
            for (int k = 0; k < kRopePoints; ++k)
                line.SetPosition(k, {static_cast<float>(i), 3 - 0.1f * static_cast<float>(k), 0.2f * static_cast<float>(k)});
        }
        for (int i = 0; i < 120; ++i) world.Step(kFrame);  // particle counts reach their steady level
    }
};

void BM_RenderingFrame(benchmark::State& state) {
    Scene scene;
    // The priority rises with the frame, so the newest leader outranks the earlier ones without
    // their being lowered. Camera 0 ends its first turn at 39, and camera 1 takes over at frame 30
    // with 40.
    int frame = 0;
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) {
        // A different camera wins every half second, so blends are always running.
        scene.cameras[(frame / 30) % 3]->priority = 10 + frame;
        scene.world.Step(kFrame);
        ++frame;
    }
    std::size_t allocations = eng_bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // Summed once after the loop, so it shows the load at the end of the run and not an average.
    int particles = 0;
    for (const eng::ParticleSystem* p : scene.world.Service<eng::RenderService>().particleSystems)
        particles += p->particleCount();
    state.counters["particles"] = particles;
}
BENCHMARK(BM_RenderingFrame)->Unit(benchmark::kMicrosecond);

void BM_RopeRibbons(benchmark::State& state) {
    Scene scene;
    std::vector<eng::Vec3> out;
    // Room for 4 * 32 * 6 = 768 entries is taken before counting starts. Clearing the vector keeps
    // that room, so it does not grow within the loop unless the ribbons need more.
    out.reserve(kRopes * kRopePoints * 6);
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) {
        out.clear();
        for (const eng::LineRenderer* line : scene.world.Service<eng::RenderService>().lineRenderers)
            line->BuildRibbon({0, 5, -10}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(eng_bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RopeRibbons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
