// The whole game step of the shipped island, without rendering.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "audit/economy_ledger.h"
#include "audit/invariant_checker.h"
#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "core/game_manager.h"
#include "core/game_types.h"
#include "core/global_settings.h"
#include "core/level_script.h"
#include "core/sa.h"
#include "economy/dock_store.h"
#include "economy/expandable_dock.h"
#include "economy/port_store.h"
#include "economy/upgrade_stand.h"
#include "player/character.h"
#include "player/octopus.h"
#include "player/player.h"
#include "player/shark.h"
#include "player/swim_spot.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

// Through start-up into the island, then a few seconds of play so every pool is warm.
bool LoadIsland(eng::World& world, const std::filesystem::path& dir, benchmark::State& state) {
    std::filesystem::remove_all(dir);
    if (!StartShippedGame(world, dir)) {
        state.SkipWithError("the shipped content has errors");
        return false;
    }
    for (int i = 0; i < 60 * 5; ++i) world.Step(1.0f / 60);
    if (world.activeSceneBuildIndex() != 1) {
        state.SkipWithError("the island did not load");
        return false;
    }
    return true;
}

void MeasureSteps(eng::World& world, benchmark::State& state) {
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        std::size_t before = eng_bench::AllocationCount();
        world.Step(1.0f / 60);
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_IslandStep(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench";
    eng::World world;
    if (!LoadIsland(world, dir, state)) return;
    MeasureSteps(world, state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IslandStep)->Unit(benchmark::kMicrosecond);

// The upgrade panel open over the island, its buttons' press handlers stepping.
void BM_IslandStepWithUpgradePanelOpen(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench-panel";
    eng::World world;
    if (!LoadIsland(world, dir, state)) return;
    if (!GlobalSettings::scr || !GlobalSettings::scr->upgradeStand) {
        state.SkipWithError("the island has no upgrade stand");
        return;
    }
    GlobalSettings::scr->upgradeStand->OpenedStore();
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
    MeasureSteps(world, state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IslandStepWithUpgradePanelOpen)->Unit(benchmark::kMicrosecond);

// The harbour as bought through its stands: every dock built, every worker boat out.
ExpandableDock* BuyTheWholeHarbour(benchmark::State& state) {
    auto* harbour = GlobalSettings::scr ? dynamic_cast<ExpandableDock*>(GlobalSettings::scr->expandableDock) : nullptr;
    if (!harbour || !harbour->dockstore) {
        state.SkipWithError("the island has no harbour");
        return nullptr;
    }
    while (!harbour->isMax()) harbour->dockstore->BuyObject(harbour->dockstore->salePrice);
    for (PortStore* port : harbour->portList) port->BuyObject(port->salePrice);
    return harbour;
}

// Every dock built and every worker boat fishing, delivering and setting out again.
void BM_IslandStepWithTheWholeHarbourAtWork(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench-harbour";
    eng::World world;
    if (!LoadIsland(world, dir, state) || !BuyTheWholeHarbour(state)) return;
    // Two minutes of play: the boats have been out, home and out again; every list at its size.
    for (int i = 0; i < 60 * 120; ++i) world.Step(1.0f / 60);
    MeasureSteps(world, state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IslandStepWithTheWholeHarbourAtWork)->Unit(benchmark::kMicrosecond);

// The --check of a frame over the whole harbour at work: counting every storage, quay, pile
// and token, and the rules over them. `steps` = 1 steps the world too, 0 checks only.
void BM_InvariantCheckWithTheWholeHarbourAtWork(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench-check";
    eng::World world;
    EconomyLedger ledger(world);
    InvariantChecker checker(world, ledger);
    if (!LoadIsland(world, dir, state) || !BuyTheWholeHarbour(state)) return;
    for (int i = 0; i < 60 * 120; ++i) world.Step(1.0f / 60);
    // The harbour was paid with no coins flying: the books start here, with the carried
    // money squared with the banked, as a load would leave them.
    if (Player::scr && Player::scr->myStorage && GameManager::instance)
        Player::scr->myStorage->moneyCount = GameManager::instance->data.gameMoney;
    ledger.GameLoaded();
    const bool steps = state.range(0) != 0;
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        std::size_t before = eng_bench::AllocationCount();
        if (steps) world.Step(1.0f / 60);
        if (!checker.Check()) {
            state.SkipWithError(checker.violation()->Message().c_str());
            break;
        }
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InvariantCheckWithTheWholeHarbourAtWork)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The walkers' surface rebuilt after a dock goes up (the sea's is unchanged and skipped).
void BM_NavigationRebuildAfterADockPurchase(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench-rebuild";
    eng::World world;
    if (!LoadIsland(world, dir, state)) return;
    auto* harbour = GlobalSettings::scr ? dynamic_cast<ExpandableDock*>(GlobalSettings::scr->expandableDock) : nullptr;
    if (!harbour || harbour->dockList.empty() || !LevelScript::scr) {
        state.SkipWithError("the island has no harbour");
        return;
    }
    eng::GameObject& dock = *harbour->dockList.front();
    for (auto _ : state) {
        state.PauseTiming();
        dock.SetActive(!dock.activeSelf());
        state.ResumeTiming();
        LevelScript::scr->navmeshUpdate();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavigationRebuildAfterADockPurchase)->Unit(benchmark::kMillisecond);

// One frame of the second after a purchase: both surfaces asked again, nothing changed.
void BM_NavigationUpdateWithNothingChanged(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench-update";
    eng::World world;
    if (!LoadIsland(world, dir, state) || !LevelScript::scr) return;
    for (auto _ : state) LevelScript::scr->navmeshUpdate();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavigationUpdateWithNothingChanged)->Unit(benchmark::kMicrosecond);

// The sea's dangers after they struck: the shark holding the swimmer it bit, the octopus
// holding the player's boat, the rescue panel up and the game paused.
void BM_IslandStepWithSeaDangersAwake(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "reelport-island-bench-sea";
    eng::World world;
    if (!LoadIsland(world, dir, state)) return;
    auto* spot = world.FindObjectOfType<SwimSpot>();
    auto* shark = world.FindObjectOfType<Shark>();
    auto* octopus = world.FindObjectOfType<Octopus>();
    if (!spot || !shark || !octopus || !Player::scr) {
        state.SkipWithError("the island has no swim spot, shark or octopus");
        return;
    }
    octopus->player = Player::scr;
    octopus->EnterPlayer(&Player::scr->transform());
    spot->StartSwim();
    spot->character->transform().SetPosition(shark->transform().position() + eng::Vec3(0, 0, 6));
    for (int i = 0; i < 60 * 3; ++i) world.Step(1.0f / 60);
    if (!shark->deactive() || !octopus->boatActive) {
        state.SkipWithError("the shark did not bite or the octopus is not holding");
        return;
    }
    MeasureSteps(world, state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IslandStepWithSeaDangersAwake)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
