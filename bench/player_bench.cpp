// The avatar at play: a walking frame on the island's ground, and a frame aboard with the
// catch cycle running, each with its allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/alloc_counter.h"
#include "core/game_manager.h"
#include "core/game_types.h"
#include "core/global_settings.h"
#include "economy/storage.h"
#include "fishing/fish_script.h"
#include "fishing/fisher.h"
#include "fishing/fishing_boat.h"
#include "fishing/hook_script.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/rendering.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/i_player_boat.h"
#include "player/player.h"

namespace {

// Both benchmarks time whole steps of a small world built in code. Island's constructor builds
// that world and settles the avatar in it; from there a benchmark either calls WalkFrame straight
// away, or calls Board once and then FishFrame. The allocation counter is read after the warm-up
// and again after the timed loop, so set-up stays out of the averages. Input and random state are
// global, so the constructor resets the one and seeds the other before it creates the world.
constexpr float kFrame = 1.0f / 60.0f;

// The boat the fisherman delivers to; it hands each landed fish back to the sea.
class BenchBoat : public FishingBoat, public IPlayerBoat {
public:
    // Board sets this and home before its first FishFrame, because PlaceFish uses both without a
    // check.
    FishScript* fish = nullptr;
    eng::Vec3 home{0, 0, 0};
    Storage* CatchStorage() override { return GetComponent<Storage>(); }
    // One fish serves the whole run: it is detached from whatever carried it, put back at home,
    // and only then marked as not caught, so the next cast can take it again.
    void PlaceFish() override {
        fish->transform().SetParent(nullptr);
        fish->transform().SetPosition(home);
        fish->is_Catched = false;
    }
    int BoatLevel() const override { return 0; }
    void SetMoving(bool) override {}
};

class Island {
public:
    Island() {
        eng::RegisterEngineTypes();
        RegisterGameTypes();
        eng::Registry::Get().AddComponent<BenchBoat>("BenchBoat");
        // The fixed seed gives each Island the same starting point for its random draws.
        eng::Random::Seed(5);
        eng::Input::Reset();
        world_ = std::make_unique<eng::World>();
        eng::GameObject& game = world_->CreateObject("Game");
        game.AddComponent<GameManager>();
        auto& hub = game.AddComponent<GlobalSettings>();
        eng::GameObject& canvas = world_->CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        canvas.AddComponent<eng::RectTransform>();
        hub.joystick = &world_->CreateObject("Joystick", &canvas.transform()).AddComponent<eng::Joystick>();
        hub.levelProgressBar = &world_->CreateObject("Bar", &canvas.transform()).AddComponent<eng::Image>();
        hub.levelProgressText = &world_->CreateObject("Text", &canvas.transform()).AddComponent<eng::Text>();
        eng::GameObject& ground = world_->CreateObject("Ground");
        auto& source = ground.AddComponent<eng::NavMeshSource>();
        source.shape = eng::NavSourceShape::Plane;
        source.size = eng::Vec3(40, 0, 40);
        ground.AddComponent<eng::NavMeshSurface>();
        eng::Template* avatar = eng::Resources::LoadTemplate("Player/Avatar");
        player_ = world_->Instantiate(*avatar, eng::Vec3(0, 0, 0), eng::kIdentity)->GetComponent<Player>();
        // 60 steps of 1/60 are one second of game time, run before either benchmark adds its own
        // warm-up.
        for (int i = 0; i < 60; ++i) world_->Step(kFrame);
    }
    // The last key axis set by WalkFrame would otherwise outlive this Island and steer the next
    // one.
    ~Island() { eng::Input::Reset(); }

    // Walks in a slow circle around the middle of the ground.
    void WalkFrame() {
        // The angle grows by about 0.0133 radians a frame, so a full turn takes roughly 471
        // frames. The cosine and sine keep the axis at length one, so only its direction changes.
        angle_ += kFrame * 0.8f;
        eng::Input::SetKeyAxis({std::cos(angle_), std::sin(angle_)});
        world_->Step(kFrame);
    }

    // Aboard a boat with one fish 8 units ahead; the boat keeps asking for casts.
    void Board() {
        eng::GameObject& o = world_->CreateObject("Boat");
        eng::GameObject& pile = world_->CreateObject("Pile", &o.transform());
        o.AddComponent<Storage>().storagePoint = &pile.transform();
        boat_ = &o.AddComponent<BenchBoat>();
        eng::GameObject& f = world_->CreateObject("Fish");
        f.tag = "fish";
        boat_->home = player_->transform().position() + eng::Vec3(0.5f, -0.6f, 8);
        f.transform().SetPosition(boat_->home);
        auto& capsule = f.AddComponent<eng::CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.radius = 0.3f;
        boat_->fish = &f.AddComponent<FishScript>();
        player_->mainBoat = boat_;
        player_->myAgent->SetEnabled(false);
        player_->FisherActiveted(true);
        player_->fisher->myBoat = boat_;
        // 1 << 30 is 1,073,741,824, far more fish than a run lands, so a full store does not end
        // the catch cycle.
        player_->myStorage->storageCapacity = 1 << 30;
        // Ten seconds of fishing as warm-up. It comes last because FishFrame needs the boat, its
        // fish and the fisher wired above.
        for (int i = 0; i < 600; ++i) FishFrame();
    }
    void FishFrame() {
        Fisher& fisher = *player_->fisher;
        // A new target is given only when the fisher has none, so a cast under way keeps its fish.
        if (!fisher.targetFish) fisher.targetFish = boat_->fish;
        fisher.FisherSetAnim(Fisher::AnimType::launch);
        world_->Step(kFrame);
    }
    int caught() const { return player_->myStorage->fishCount; }

private:
    std::unique_ptr<eng::World> world_;
    // This and boat_ point at components that belong to world_, and are good only while it lives.
    Player* player_ = nullptr;
    BenchBoat* boat_ = nullptr;
    float angle_ = 0;
};

void BM_AvatarWalkingFrame(benchmark::State& state) {
    Island island;
    for (int i = 0; i < 120; ++i) island.WalkFrame();
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) island.WalkFrame();
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(eng_bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AvatarWalkingFrame)->Unit(benchmark::kMicrosecond);

void BM_AvatarFishingFrame(benchmark::State& state) {
    Island island;
    island.Board();
    // Read after Board, so fish landed in its warm-up are left out of the count.
    const int caughtBefore = island.caught();
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) island.FishFrame();
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(eng_bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    // A total for the run, so it grows with the iteration count. At zero, the timed frames held no
    // finished catch.
    state.counters["catches"] = static_cast<double>(island.caught() - caughtBefore);
}
BENCHMARK(BM_AvatarFishingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
