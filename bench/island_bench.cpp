// The whole game step of the shipped island, without rendering.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/alloc_counter.h"
#include "core/game_types.h"
#include "core/sa.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

void BM_IslandStep(benchmark::State& state) {
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench";
    std::filesystem::remove_all(dir);
    eng::Device::SetPersistentDataPath(dir.string());
    StandardAssets::SA::Hide::ResetRun();
    eng::World world;
    if (!world.LoadSceneFile("startup.json", 0)) {
        state.SkipWithError("the shipped content has errors");
        return;
    }
    // Through start-up into the island, then a few seconds of play so every pool is warm.
    for (int i = 0; i < 60 * 5; ++i) world.Step(1.0f / 60);
    if (world.activeSceneBuildIndex() != 1) {
        state.SkipWithError("the island did not load");
        return;
    }
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        std::size_t before = eng_bench::AllocationCount();
        world.Step(1.0f / 60);
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IslandStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
