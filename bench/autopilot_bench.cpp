// The island played by the autopilot: its share of the frame, the game seconds a wall second
// plays headless, and that a frame it steers allocates nothing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "autopilot/autopilot.h"
#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "core/game_types.h"
#include "core/sa.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

constexpr float kDt = 1.0f / 60;

// From a fresh save through the tutorial and the first purchases: `minutes` of its play.
bool PlayFromFreshSave(eng::World& world, Autopilot& autopilot, const std::filesystem::path& dir, float minutes,
                       benchmark::State& state) {
    eng::Input::Reset();
    eng::Random::Seed(1);  // every run of the benchmark plays the same game
    std::filesystem::remove_all(dir);
    if (!StartShippedGame(world, dir)) {
        state.SkipWithError("the shipped content has errors");
        return false;
    }
    for (int i = 0; i < static_cast<int>(minutes * 60 / kDt); ++i) {
        autopilot.Feed(world);
        world.Step(kDt);
    }
    if (autopilot.stuck()) {
        state.SkipWithError(autopilot.stuckReport().c_str());
        return false;
    }
    if (autopilot.bought().total() == 0) {
        state.SkipWithError("the autopilot bought nothing in its first minutes");
        return false;
    }
    return true;
}

// arg 0: the game alone (the stick held where the autopilot left it); arg 1: the autopilot
// playing on, feeding the input before each step.
void BM_IslandStepPlayedByTheAutopilot(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "reelport-autopilot-bench";
    eng::World world;
    Autopilot autopilot;
    if (!PlayFromFreshSave(world, autopilot, dir, 10, state)) return;
    const bool steering = state.range(0) != 0;
    std::size_t allocations = 0, feedAllocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = eng_bench::AllocationCount();
        if (steering) autopilot.Feed(world);
        feedAllocations += eng_bench::AllocationCount() - before;
        world.Step(kDt);
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["autopilot_allocs_per_frame"] = static_cast<double>(feedAllocations) / static_cast<double>(frames);
    // Wall seconds per iteration turned into game seconds per wall second.
    state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kDt, benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IslandStepPlayedByTheAutopilot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
