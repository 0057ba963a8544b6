// The sea at play: authored fish schools swimming, and the allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_counter.h"
#include "core/game_types.h"
#include "fishing/fish_part.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Sea {
public:
    explicit Sea(int schools) {
        eng::RegisterEngineTypes();
        RegisterGameTypes();
        eng::Random::Seed(3);
        world_ = std::make_unique<eng::World>();
        eng::Template* school = eng::Resources::LoadTemplate("Fish/School");
        for (int i = 0; i < schools && school; ++i)
            world_->Instantiate(*school, eng::Vec3(12.0f * static_cast<float>(i % 6), 0, 12.0f * static_cast<float>(i / 6)),
                                eng::kIdentity);
        // Warm up: every fish past its first pauses, every buffer at its steady size.
        for (int i = 0; i < 300; ++i) world_->Step(kFrame);
    }
    eng::World& world() { return *world_; }

private:
    std::unique_ptr<eng::World> world_;
};

// A whole frame of a sea of schools: fish behaviour, their animators and trigger colliders.
void BM_WorldFrameFishSchools(benchmark::State& state) {
    Sea sea(static_cast<int>(state.range(0)));
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) sea.world().Step(kFrame);
    std::size_t allocations = eng_bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["fish"] = static_cast<double>(state.range(0) * 5);
}
BENCHMARK(BM_WorldFrameFishSchools)->Arg(6)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
