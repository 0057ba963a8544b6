// Worker boats at scale: fifty of them, each with its port, fishing among a thousand fish.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "core/game_types.h"
#include "core/global_settings.h"
#include "economy/curve_movement.h"
#include "economy/money_fish_type.h"
#include "economy/pool_manager.h"
#include "economy/port_store.h"
#include "fishing/fish_type.h"
#include "platform/curve.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Fleet {
public:
    Fleet(int boats, int schools) {
        eng::RegisterEngineTypes();
        RegisterGameTypes();
        eng::Random::Seed(5);
        world_ = std::make_unique<eng::World>();
        eng::World& w = *world_;
        w.CreateObject("Hub").AddComponent<GlobalSettings>().totalTime = 0.5f;
        MakeSea(w);
        MakePools(w, 8 * boats);
        eng::Template* school = eng::Resources::LoadTemplate("Fish/School");
        for (int i = 0; i < schools && school; ++i)
            w.Instantiate(*school, eng::Vec3(-120 + 12.0f * static_cast<float>(i % 20), 0, 12.0f * static_cast<float>(i / 20)),
                          eng::kIdentity);
        eng::Template* port = eng::Resources::LoadTemplate("Island/Port");
        for (int i = 0; i < boats && port; ++i) {
            eng::GameObject* p = w.Instantiate(*port, eng::Vec3(-150 + 6.0f * static_cast<float>(i), 0.26f, -40),
                                               eng::Quat(glm::radians(eng::Vec3(0, 90, 0))));
            if (p)
                if (PortStore* store = p->GetComponent<PortStore>()) ports_.push_back(store);
        }
        w.Step(kFrame);
        for (PortStore* p : ports_) p->OpenBoat(true);
        // Three minutes: every boat has sailed out, fished, thrown its catch home and set out again.
        for (int i = 0; i < 60 * 180; ++i) w.Step(kFrame);
    }
    eng::World& world() { return *world_; }
    std::size_t ports() const { return ports_.size(); }

private:
    static void MakeSea(eng::World& w) {
        eng::GameObject& sea = w.CreateObject("Sea");
        auto& surface = sea.AddComponent<eng::NavMeshSurface>();
        surface.agentTypeID = 1;
        surface.agentRadius = 1.2f;
        surface.cellSize = 0.5f;
        surface.cellHeight = 0.2f;
        surface.maxSlope = 10;
        surface.minRegionArea = 8;
        eng::GameObject& water = w.CreateObject("Water", &sea.transform());
        auto& source = water.AddComponent<eng::NavMeshSource>();
        source.shape = eng::NavSourceShape::Plane;
        source.size = eng::Vec3(340, 0, 340);
    }
    static void MakePools(eng::World& w, int fishTokens) {
        eng::GameObject& o = w.CreateObject("Pools");
        auto& pools = o.AddComponent<PoolManager>();
        for (int i = 0; i < fishTokens; ++i) {
            eng::GameObject& token = w.CreateObject("FishToken" + std::to_string(i), &o.transform());
            token.SetActive(false);
            auto& curve = token.AddComponent<CurveMovement>();
            curve.obj_type = objType::fish;
            curve.scaleCurve = eng::Curve::Constant(1);
            auto& models = token.AddComponent<MoneyFishType>();
            for (int s = 0; s < kFishTypeCount; ++s) models.fishList.push_back(&w.CreateObject("Model", &token.transform()));
            pools.moneyFishList.push_back(&token);
        }
    }

    std::unique_ptr<eng::World> world_;
    std::vector<PortStore*> ports_;
};

// One whole frame of worker boats among two hundred schools (1,000 fish); no boats for the
// fish alone.
void BM_WorldFrameWorkerBoatsAmongAThousandFish(benchmark::State& state) {
    const int boats = static_cast<int>(state.range(0));
    Fleet fleet(boats, 200);
    if (fleet.ports() != static_cast<std::size_t>(boats)) {
        state.SkipWithError("the port template did not load");
        return;
    }
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) fleet.world().Step(kFrame);
    std::size_t allocations = eng_bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WorldFrameWorkerBoatsAmongAThousandFish)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
