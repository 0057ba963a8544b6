// The frame loop's own cost: updates per component, a routine's life, allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/math.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

class Spinner : public eng::Component {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

class Waiter : public eng::Component {
public:
    int done = 0;
    eng::Routine Wait() {
        co_await eng::WaitSeconds(0.05f);
        co_await eng::NextFrame();
        ++done;
    }
};

void Register() {
    eng::Registry::Get().AddComponent<Spinner>("BenchSpinner");
    eng::Registry::Get().AddComponent<Waiter>("BenchWaiter");
}

void BM_FrameWithComponents(benchmark::State& state) {
    Register();
    eng::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; i += 10) {
        auto& o = world.CreateObject("Object");
        for (int k = 0; k < 10; ++k) o.AddComponent<Spinner>();
    }
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithComponents)->Arg(10000);

void BM_RoutineStartToFinish(benchmark::State& state) {
    Register();
    eng::World world;
    auto& waiter = world.CreateObject("Waiter").AddComponent<Waiter>();
    world.Step(1.0f / 60);
    for (auto _ : state) {
        waiter.StartRoutine(waiter.Wait());
        while (world.runningRoutineCount() > 0) world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_RoutineStartToFinish);

// A moving root with rigs of children under it, as a boat with its crew: each step moves the
// root and reads every leaf's world position, so every transform below refreshes once.
void BM_TransformRefreshUnderAMovingRoot(benchmark::State& state) {
    eng::World world;
    const int depth = static_cast<int>(state.range(0));
    constexpr int kRigs = 16;
    auto& root = world.CreateObject("Root");
    std::vector<eng::Transform*> leaves;
    for (int r = 0; r < kRigs; ++r) {
        eng::Transform* at = &root.transform();
        for (int d = 0; d < depth; ++d) {
            auto& o = world.CreateObject("Part", at);
            o.transform().SetLocalPosition({0.1f * static_cast<float>(r), 0.5f, 0.25f});
            o.transform().SetLocalEulerAngles({5.0f * static_cast<float>(d), 10.0f * static_cast<float>(r), 3});
            o.transform().SetLocalScale({1, 1.1f, 0.9f});
            at = &o.transform();
        }
        leaves.push_back(at);
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        root.transform().SetPosition({x, 0, 0});
        for (eng::Transform* leaf : leaves) benchmark::DoNotOptimize(leaf->position());
    }
    state.counters["ns_per_refresh"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRigs * depth,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformRefreshUnderAMovingRoot)->Arg(1)->Arg(8);

// A swimmer's turn (NLerp toward a look): a chain of square roots and divides. /0 turns one
// swimmer after another from its own last result (the latency of one turn); /1 turns 64 swimmers
// that do not depend on each other (what overlapping chains could reach).
void BM_TurnToward(benchmark::State& state) {
    constexpr int kSwimmers = 64;
    std::vector<eng::Quat> rotations(kSwimmers, eng::kIdentity);
    std::vector<eng::Vec3> ways;
    for (int i = 0; i < kSwimmers; ++i) {
        const float a = 0.37f * static_cast<float>(i);
        ways.emplace_back(std::sin(a), 0.0f, std::cos(a));
    }
    const bool independent = state.range(0) == 1;
    eng::Quat last = eng::kIdentity;
    for (auto _ : state) {
        for (int i = 0; i < kSwimmers; ++i) {
            const eng::Quat& from = independent ? rotations[static_cast<std::size_t>(i)] : last;
            last = eng::TurnToward(from, ways[static_cast<std::size_t>(i)], 0.0666f);
            if (independent) rotations[static_cast<std::size_t>(i)] = last;  // needed again 64 turns on
        }
        benchmark::DoNotOptimize(last);
    }
    state.counters["ns_per_turn"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSwimmers,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnToward)->Arg(0)->Arg(1);

// A school's swim step for each moving fish, without the rest of the frame: move toward a level
// goal, turn toward it, set both under the slot, then read the world position and rotation back
// (as the physics snapshot does). /1 swims one fish (its chain of roots and divides in a row),
// /47 as many as move in a 150-fish school's frame.
void BM_SwimStep(benchmark::State& state) {
    const int swimmers = static_cast<int>(state.range(0));
    eng::World world;
    auto& slot = world.CreateObject("Slot");
    slot.transform().SetLocalPosition({-1.82f, -0.05f, -2.51f});
    slot.transform().SetLocalEulerAngles({0, 144, 0});
    std::vector<eng::Transform*> fish;
    for (int i = 0; i < swimmers; ++i) {
        eng::Transform& t = world.CreateObject("Fish", &slot.transform()).transform();
        t.SetLocalPosition({0.1f * static_cast<float>(i), 0, 0});
        fish.push_back(&t);
    }
    eng::Vec3 goals[6];
    for (int g = 0; g < 6; ++g) goals[g] = eng::Vec3(4 * std::sin(1.05f * g), -0.05f, 4 * std::cos(1.05f * g));
    std::vector<int> goalOf(static_cast<std::size_t>(swimmers), 0);
    const float step = 1.3f / 60, turn = 4.0f / 60;
    for (auto _ : state) {
        for (int i = 0; i < swimmers; ++i) {
            eng::Transform& t = *fish[static_cast<std::size_t>(i)];
            int& g = goalOf[static_cast<std::size_t>(i)];
            const eng::Vec3 position = eng::MoveTowards(t.position(), goals[g], step);
            const eng::Vec3 toGoal = goals[g] - position;
            t.SetPositionAndRotation(position, eng::LevelTurnToward(t.rotation(), toGoal, turn));
            if (eng::SqrMagnitude(toGoal) <= 0.2f) g = (g + 1) % 6;
        }
        for (eng::Transform* t : fish) {
            benchmark::DoNotOptimize(t->position());
            benchmark::DoNotOptimize(t->rotation());
        }
    }
    state.counters["ns_per_fish"] = benchmark::Counter(static_cast<double>(state.iterations()) * swimmers,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SwimStep)->Arg(1)->Arg(47);

// Heap allocations of a steady-state frame with updates and routines starting and ending.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    Register();
    eng::World world;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 100; ++i) {
        auto& o = world.CreateObject("Object");
        o.AddComponent<Spinner>();
        waiters.push_back(&o.AddComponent<Waiter>());
    }
    auto frame = [&] {
        for (Waiter* w : waiters)
            if (world.runningRoutineCount() < 100) w->StartRoutine(w->Wait());
        world.Step(1.0f / 60);
    };
    for (int i = 0; i < 120; ++i) frame();  // warm up pools and buffers
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        std::size_t before = eng_bench::AllocationCount();
        frame();
        allocations += eng_bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace

BENCHMARK_MAIN();
