// The shipped game's frame late in the game: a save with everything bought (every upgrade
// level, both boats, every dock, every worker boat), loaded through start-up as a player's
// game is, then stepped at the shipped frame time, with nobody at the stick or with the
// autopilot fishing and selling as the long autopilot runs spend most of their time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "audit/economy_ledger.h"
#include "audit/invariant_checker.h"
#include "autopilot/autopilot.h"
#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "core/game_types.h"
#include "core/sa.h"
#include "core/save_data.h"
#include "core/save_file.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.0f / 60;

StandardAssets::SaveData EverythingBought() {
    StandardAssets::SaveData save;
    save.privacyPolicyAccepted = true;
    save.coins = 600;
    save.gameProgressLevel = 1;
    save.boatLevel = 2;
    save.dockLevel = 3;
    save.upgradeSpeedLevel = 5;
    save.upgradeRodLevel = 5;
    save.upgradeCapacityLevel = 5;
    save.workerIndex = 4;
    save.gameProgressValue = 0.2f;
    save.tutorialFinished = true;
    save.soldFish = 20;
    save.soldTutorial = true;
    save.stage.tutorialStage = TutorialStage::idle;
    return save;
}

bool LoadLateGame(eng::World& world, const std::filesystem::path& dir, benchmark::State& state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto bytes = StandardAssets::EncodeSaveData(EverythingBought());
    std::ofstream(dir / "save.data", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!StartShippedGame(world, dir)) {
        state.SkipWithError("the shipped content has errors");
        return false;
    }
    for (int i = 0; i < 60 * 5; ++i) world.Step(kFrame);
    if (world.activeSceneBuildIndex() != 1) {
        state.SkipWithError("the island did not load");
        return false;
    }
    return true;
}

// Times `frame` once an iteration and reports heap allocations a frame and game time
// against real time.
template <typename Frame>
void MeasureFrames(benchmark::State& state, Frame&& frame) {
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = eng_bench::AllocationCount();
        frame();
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
}

// µs a frame and heap allocations a frame, after `warmSeconds` of play so the worker boats
// have been out, home and out again and every list is at its size.
void BM_LateGameFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "reelport-late-game-bench";
    eng::World world;
    if (!LoadLateGame(world, dir, state)) return;
    const int warmSeconds = static_cast<int>(state.range(0));
    for (int i = 0; i < 60 * warmSeconds; ++i) world.Step(kFrame);
    MeasureFrames(state, [&] { world.Step(kFrame); });
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LateGameFrame)->Arg(120)->Arg(1800)->Unit(benchmark::kMicrosecond);

// µs a frame of the autopilot's late game: it sails out, fishes, docks, sells and collects
// while the worker boats come and go. Arg 1 adds the run's invariant check after each frame,
// as `--check` does. A fixed number of frames (ten game minutes, after ten of warming, by when
// the routine and token pools have grown to the pile's peak), so every run measures the same
// stretch of play.
void BM_LateGameAutopilotFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "reelport-late-game-autopilot-bench";
    eng::Input::Reset();
    eng::Random::Seed(1);
    eng::World world;
    EconomyLedger ledger(world);
    if (!LoadLateGame(world, dir, state)) return;
    const bool checking = state.range(0) != 0;
    std::unique_ptr<InvariantChecker> checker = checking ? std::make_unique<InvariantChecker>(world, ledger) : nullptr;
    Autopilot autopilot;
    auto frame = [&] {
        autopilot.Feed(world);
        world.Step(kFrame);
        if (checker && !checker->Check()) state.SkipWithError(checker->violation()->Message().c_str());
    };
    for (int i = 0; i < 60 * 600; ++i) frame();
    MeasureFrames(state, frame);
    if (autopilot.stuck()) state.SkipWithError(autopilot.stuckReport().c_str());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LateGameAutopilotFrame)->Arg(0)->Arg(1)->Iterations(60 * 600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
