// Two frames of the shipped island: the player's boat fishing at a school, and the fish market
// paying out 40 fish (200 coins flying onto the pile). Each reports the time of one game step
// and the heap allocations per step once the pools, routines and buffers are warm.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "core/game_types.h"
#include "core/global_settings.h"
#include "core/sa.h"
#include "economy/fish_store.h"
#include "economy/storage.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/player.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped game from start-up, a few seconds into the island.
class Island {
public:
    Island() {
        dir_ = std::filesystem::temp_directory_path() / "reelport-boat-bench";
        std::filesystem::remove_all(dir_);
        eng::Input::Reset();
        world_ = std::make_unique<eng::World>();
        if (!StartShippedGame(*world_, dir_)) return;
        Step(3);
        ok_ = world_->activeSceneBuildIndex() == 1 && GlobalSettings::scr && GlobalSettings::scr->mainBoat &&
              GlobalSettings::scr->FishStore && Player::scr;
    }
    ~Island() {
        eng::Input::Reset();
        world_.reset();
        std::filesystem::remove_all(dir_);
    }
    bool ok() const { return ok_; }
    eng::World& world() { return *world_; }
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world_->Step(kFrame);
    }
    // Steers the avatar (or its boat) toward `goal` on the ground plane until within `reach`.
    bool SteerTo(const eng::Transform& mover, eng::Vec3 goal, float reach, float limit) {
        for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
            eng::Vec3 d = goal - mover.position();
            d.y = 0;
            if (glm::length(d) < reach) {
                eng::Input::SetKeyAxis({0, 0});
                return true;
            }
            d = glm::normalize(d);
            eng::Input::SetKeyAxis({d.x, d.z});
            world_->Step(kFrame);
        }
        eng::Input::SetKeyAxis({0, 0});
        return false;
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::World> world_;
    bool ok_ = false;
};

bool Aboard() { return Player::scr->movement_type == Player::MovementType::boat; }

// Empties the avatar's load and the deck so the fishermen keep casting.
void Unload(Boat& boat) {
    Storage& load = *Player::scr->myStorage;
    load.fishCount = 0;
    load.fishList.clear();
    load.TextUpdate();
    boat.ClosedFish();
    if (boat.myStorage) boat.myStorage->fishCount = 0;
}

void BM_BoatFishingAtASchool(benchmark::State& state) {
    Island island;
    if (!island.ok()) {
        state.SkipWithError("the shipped island did not load");
        return;
    }
    // Walk down the pier, board, and sail to the tutorial school.
    Player& player = *Player::scr;
    MainBoat& boat = *GlobalSettings::scr->mainBoat;
    island.SteerTo(player.transform(), eng::Vec3(0, 0, -40), 0.5f, 6);
    island.Step(0.5f);
    if (!Aboard()) {
        state.SkipWithError("the avatar did not board at the home dock");
        return;
    }
    const eng::Transform* school = island.world().Find("World/FishingAreas/TutorialArea")
                                       ? &island.world().Find("World/FishingAreas/TutorialArea")->transform()
                                       : nullptr;
    if (!school || !island.SteerTo(boat.transform(), school->position(), 3, 10)) {
        state.SkipWithError("the boat did not reach the school");
        return;
    }
    island.Step(1);  // glide to a stop
    Boat& deck = *boat.currentBoat;
    // Several catch cycles, a full load and a respawn, so every buffer has grown.
    int caught = 0;
    for (int i = 0; i < static_cast<int>(30 / kFrame); ++i) {
        island.world().Step(kFrame);
        if (player.myStorage->isFull) {
            caught += player.myStorage->fishCount;
            Unload(deck);
        }
    }
    if (caught == 0) {
        state.SkipWithError("nothing was caught at the school");
        return;
    }
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = eng_bench::AllocationCount();
        island.world().Step(kFrame);
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
        if (player.myStorage->isFull) {
            state.PauseTiming();
            caught += player.myStorage->fishCount;
            Unload(deck);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["fish_caught"] = caught;
}
BENCHMARK(BM_BoatFishingAtASchool)->Unit(benchmark::kMicrosecond);

void BM_MarketPayingOut40Fish(benchmark::State& state) {
    Island island;
    if (!island.ok()) {
        state.SkipWithError("the shipped island did not load");
        return;
    }
    Storage& load = *Player::scr->myStorage;
    FishStore& market = *GlobalSettings::scr->FishStore;
    Storage& till = *market.myStorage;
    const eng::Vec3 landing = till.storagePoint ? till.storagePoint->position() : till.transform().position();
    auto sell = [&] {
        load.fishCount = 40;
        load.SendObjectType(landing, 40, objType::fish, &till);
    };
    // The payout is over when the whole pile lies there and the prompt shows.
    auto paid = [&] { return market.money_index() + market.overflow() >= 200 && market.moneyCanvas->activeSelf(); };
    auto collect = [&] {
        market.CloseMoney();
        island.Step(3);  // the pile fades away
    };
    // A minute of island life and a few whole payouts first: pools, routine frames and buffers
    // grow to their size (the physics' contact lists too, as the fish of the schools around
    // the island swim through each other).
    island.Step(60);
    for (int warm = 0; warm < 4; ++warm) {
        sell();
        for (int i = 0; i < 1200 && !paid(); ++i) island.world().Step(kFrame);
        if (!paid()) {
            state.SkipWithError("40 fish did not pay out 200 coins");
            return;
        }
        collect();
    }
    sell();
    std::size_t allocations = 0, frames = 0, payouts = 0;
    for (auto _ : state) {
        const std::size_t before = eng_bench::AllocationCount();
        island.world().Step(kFrame);
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
        if (paid()) {
            state.PauseTiming();
            ++payouts;
            collect();
            sell();
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["payouts"] = static_cast<double>(payouts);
}
BENCHMARK(BM_MarketPayingOut40Fish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
