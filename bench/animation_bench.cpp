// One animation pass over 100 animated fishermen, and the allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/anim_controller.h"
#include "engine/animation_service.h"
#include "platform/animation.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAnimators = 100;

// Walking and fishing at once, with looping clips that fire events every loop and tracks
// on three children, so every part of the pass does work each frame.
const char* kController = R"({
  "parameters": [{"name": "walk", "type": "bool"}, {"name": "launch", "type": "bool"},
                 {"name": "speed", "type": "float", "default": 1}, {"name": "hit", "type": "trigger"}],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true, "tracks": [{"path": "Body", "position": [[0, 0, 0, 0], [0.5, 0, 0.1, 0], [1, 0, 0, 0]]}]},
    {"name": "Walk", "length": 0.8, "loop": true, "events": [{"time": 0.1, "function": "Step"}, {"time": 0.5, "function": "Step"}],
     "tracks": [{"path": "Body/Legs", "position": [[0, 0, 0, 0], [0.4, 0, 0, 1], [0.8, 0, 0, 0]],
                 "rotation": [[0, 0, 0, 0], [0.4, 20, 0, 0], [0.8, 0, 0, 0]]}]},
    {"name": "Cast", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "FindFish"},
                                                             {"time": 0.4, "function": "CatchActive", "int": 3}],
     "tracks": [{"path": "Rod", "rotation": [[0, 0, 0, 0], [0.5, 90, 0, 0]], "scale": [[0, 1, 1, 1], [0.5, 1, 2, 1]]}]}
  ],
  "layers": [
    {"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}]},
    {"name": "Walking", "states": [{"name": "Stand"}, {"name": "Walk", "clip": "Walk", "speedParameter": "speed"}],
     "transitions": [{"from": "Stand", "to": "Walk", "conditions": [{"parameter": "walk"}]},
                     {"from": "Walk", "to": "Stand", "conditions": [{"parameter": "walk", "mode": "false"}]},
                     {"from": "Any State", "to": "Stand", "conditions": [{"parameter": "hit"}]}]},
    {"name": "Fishing", "weight": 1, "states": [{"name": "Wait"}, {"name": "Cast", "clip": "Cast"}],
     "transitions": [{"from": "Wait", "to": "Cast", "conditions": [{"parameter": "launch"}]},
                     {"from": "Cast", "to": "Wait", "exitTime": 1, "conditions": [{"parameter": "launch", "mode": "false"}]}]}
  ]
})";

// Receives the clip events on each rig. The names registered in Operations are the ones the
// controller's events call, so a rename has to be made on both sides.
class Receiver : public eng::Component {
public:
    int calls = 0;
    void Step() { ++calls; }
    void FindFish() { ++calls; }
    // The event's own int arrives as the argument. The Cast clip passes 3, so one loop of it adds
    // 1 through FindFish and 3 here.
    void CatchActive(int n) { calls += n; }
    static void Operations(eng::Operations<Receiver>& ops) {
        ops("Step", &Receiver::Step);
        ops("FindFish", &Receiver::FindFish);
        ops("CatchActive", &Receiver::CatchActive);
    }
};

// Writes the controller to a temporary content folder, builds the rigs on top of it and steps them
// until warm; the destructor undoes all of it. Resources has one content root for the whole
// process, so two of these must not be alive at once.
class Scene {
public:
    Scene() {
        eng::RegisterAnimationTypes();
        eng::Registry::Get().AddComponent<Receiver>("AnimBenchReceiver");
        root_ = fs::temp_directory_path() / "reelport-animation-bench";
        fs::create_directories(root_ / "resources" / "Animators");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before an animator loads it.
        std::ofstream(root_ / "resources" / "Animators" / "Bench.json") << kController;
        // Read before the override below, so the destructor can put it back.
        previousRoot_ = eng::Resources::ContentRoot();
        eng::Resources::SetContentRoot(root_.string());
        world_ = std::make_unique<eng::World>();
        for (int i = 0; i < kAnimators; ++i) {
            eng::GameObject& o = world_->CreateObject("Fisherman " + std::to_string(i));
            // The object names and nesting spell the track paths in the controller: Body,
            // Body/Legs and Rod. A track whose path matches no child would have nothing to move.
            eng::GameObject& body = world_->CreateObject("Body", &o.transform());
            world_->CreateObject("Legs", &body.transform());
            world_->CreateObject("Rod", &o.transform());
            o.AddComponent<Receiver>();
            eng::Animator& a = o.AddComponent<eng::Animator>();
            a.controller = "Animators/Bench";
            // Walk takes its layer from Stand to Walk, and launch takes the other from Wait to
            // Cast. Neither flag is cleared and hit is not fired, so both layers keep looping
            // through the measurement.
            a.SetBool("walk", true);
            a.SetBool("launch", true);
            // Speeds run from 1.00 to 1.99, so the 0.8 second walk loop lasts between 0.8 and
            // about 0.4 seconds. Only the Walk state names this parameter; the other clips stay in
            // step across the rigs.
            a.SetFloat("speed", 1.0f + 0.01f * static_cast<float>(i));  // spread the event frames
        }
        // Warm up: every state entered, every buffer at its steady size.
        for (int i = 0; i < 120; ++i) world_->Step(kFrame);
    }
    ~Scene() {
        // The world goes first, so the animators are gone before the controllers they play are
        // unloaded.
        world_.reset();
        eng::UnloadAnimatorControllers();
        eng::Resources::SetContentRoot(previousRoot_);
        // The overload with an error code keeps a failed delete from throwing out of the
        // destructor, which would end the program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    eng::World& world() { return *world_; }

private:
    fs::path root_;
    std::string previousRoot_;
    std::unique_ptr<eng::World> world_;
};

// The animation pass alone, as the world runs it after routines.
void BM_AnimationPass100Animators(benchmark::State& state) {
    Scene scene;
    eng::AnimationService& service = scene.world().Service<eng::AnimationService>();
    // World::Step is not called in this benchmark, so the frame time is set by hand, once for all
    // passes.
    scene.world().time().deltaTime = kFrame;
    // Read after the scene is built and warmed up, so the setup's allocations stay out of the
    // count.
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) service.AfterRoutines();
    std::size_t allocations = eng_bench::AllocationCount() - before;
    // An average over the whole run: 500 allocations in 1000 passes read as 0.5, so growth that
    // happens only now and then still shows as a fraction.
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // Asked of the service instead of taken from kAnimators, so the report shows how many it
    // really holds.
    state.counters["animators"] = static_cast<double>(service.animatorCount());
}
BENCHMARK(BM_AnimationPass100Animators)->Unit(benchmark::kMicrosecond);

// A whole steady frame of a world holding only the 100 animated rigs.
void BM_WorldFrame100Animators(benchmark::State& state) {
    // The library may call this function several times with growing iteration counts. Each call
    // builds its own scene, outside the timed loop.
    Scene scene;
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) scene.world().Step(kFrame);
    std::size_t allocations = eng_bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WorldFrame100Animators)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
