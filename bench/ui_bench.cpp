// A steady HUD frame: pointer routing with a live joystick drag, draw order over 60 graphics,
// best-fit labels and off-screen markers; time and allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/off_screen_indicators.h"
#include "engine/ui_system.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// A HUD world is built once per benchmark and stepped with a scripted pointer. BM_HudFrame holds
// the constructor's press down and slides it along, while BM_PressOnButton first lets it go and
// then presses and releases over the buttons. The pointer and screen size are global input state,
// so Hud resets them before building and again when it is destroyed.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kButtons = 30;
constexpr int kMarkers = 10;

// A plain perspective projection about (540, 960), the middle of the 1080 by 1920 screen set in
// Hud. The point (4, 0, 10) lands at x = 540 + 800 * 4 / 10 = 860. A depth near zero is replaced
// to avoid dividing by zero, but the true z is returned, so its sign still tells points ahead from
// points behind.
eng::Vec3 Project(eng::Vec3 p) {
    float z = std::abs(p.z) < 1e-6f ? 1e-6f : p.z;
    return {540 + 800 * p.x / z, 960 + 800 * p.y / z, p.z};
}

class Hud {
public:
    Hud() {
        eng::RegisterUiTypes();
        eng::Input::Reset();
        eng::Input::SetScreenSize(1080, 1920);
        world_ = std::make_unique<eng::World>();
        eng::GameObject& canvas = world_->CreateObject("HUD");
        canvas.AddComponent<eng::Canvas>();
        canvas.AddComponent<eng::CanvasScaler>();
        for (int i = 0; i < kButtons; ++i) {
            eng::GameObject& b = world_->CreateObject("Button " + std::to_string(i), &canvas.transform());
            auto& rt = b.AddComponent<eng::RectTransform>();
            rt.anchorMin = rt.anchorMax = {1, 1};
            // Rows of five, 90 apart. Within a row each button shifts by only 10 while being 100
            // wide, so neighbours overlap. Button 7 sits at (-80, -150) from the corner anchor.
            rt.anchoredPosition = {-60.0f - 10 * static_cast<float>(i % 5), -60.0f - 90 * static_cast<float>(i / 5)};
            rt.sizeDelta = {100, 80};
            b.AddComponent<eng::Image>();
            b.AddComponent<eng::Button>();
            eng::GameObject& l = world_->CreateObject("Label", &b.transform());
            auto& lr = l.AddComponent<eng::RectTransform>();
            // Anchors on opposite corners with no extra size make the label as large as its
            // button, which is the box the best fit works in.
            lr.anchorMin = {0, 0};
            lr.anchorMax = {1, 1};
            lr.sizeDelta = {0, 0};
            auto& text = l.AddComponent<eng::Text>();
            text.text = "Label " + std::to_string(i);
            text.resizeTextForBestFit = true;
            labels_[i] = &text;
        }
        eng::GameObject& stick = world_->CreateObject("Stick", &canvas.transform());
        auto& joystick = stick.AddComponent<eng::Joystick>();
        eng::GameObject& bg = world_->CreateObject("Background", &stick.transform());
        joystick.background = &bg.AddComponent<eng::RectTransform>();
        bg.AddComponent<eng::Image>();
        eng::GameObject& handle = world_->CreateObject("Handle", &bg.transform());
        joystick.handle = &handle.AddComponent<eng::RectTransform>();
        handle.AddComponent<eng::Image>();
        for (int i = 0; i < kMarkers; ++i) {
            eng::GameObject& m = world_->CreateObject("Boat " + std::to_string(i));
            // x runs from -20 to 16, with odd markers behind the viewer and even ones ahead. Of
            // those ahead, 4 and 6 project inside the screen's width (x 220 and 860), the others
            // outside it.
            m.transform().SetPosition({static_cast<float>(i - 5) * 4, 0, i % 2 ? -10.0f : 10.0f});
            m.AddComponent<eng::OffScreenMarker>();
        }
        world_->Service<eng::OffScreenIndicators>().SetWorldToScreen(&Project);
        eng::Input::SetPointer(true, {300, 400});  // a press on empty screen: the joystick drags
        for (int i = 0; i < 10; ++i) Frame(i);
    }
    ~Hud() {
        // The world goes first, so none of its objects are still alive when the input is reset.
        world_.reset();
        eng::Input::Reset();
    }

    // One frame as the game sees it: the drag moves, the renderer reads every label's size.
    void Frame(int i) {
        // x moves from 300 to 495 in steps of 5, then jumps back every 40 frames.
        eng::Input::SetPointer(true, {300 + static_cast<float>(i % 40) * 5, 400});
        world_->Step(kFrame);
        for (eng::Text* t : labels_) benchmark::DoNotOptimize(t->usedFontSize());
    }
    eng::World& world() { return *world_; }

private:
    std::unique_ptr<eng::World> world_;
    eng::Text* labels_[kButtons] = {};
};

void BM_HudFrame(benchmark::State& state) {
    Hud hud;
    int i = 0;
    std::size_t before = eng_bench::AllocationCount();
    for (auto _ : state) hud.Frame(i++);
    std::size_t allocations = eng_bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // Both sizes are read after the loop and describe the last frame; they confirm that the HUD
    // was really drawn and tracked.
    state.counters["draw_order"] = static_cast<double>(hud.world().Service<eng::UiSystem>().drawOrder().size());
    state.counters["indicators"] =
        static_cast<double>(hud.world().Service<eng::OffScreenIndicators>().indicators().size());
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// A press that lands on a button: the raycast over every graphic and the click.
void BM_PressOnButton(benchmark::State& state) {
    Hud hud;
    // The constructor leaves the pointer down. Releasing it and stepping once makes the loop's
    // first press a new one.
    eng::Input::SetPointer(false, {0, 0});
    hud.world().Step(kFrame);
    std::size_t before = eng_bench::AllocationCount();
    bool down = false;
    for (auto _ : state) {
        // One click takes two iterations, a press and a release, so time and allocations are
        // averaged over both kinds of frame.
        down = !down;
        eng::Input::SetPointer(down, {1080 - 90, 1920 - 90});  // the first button
        hud.world().Step(kFrame);
    }
    std::size_t allocations = eng_bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PressOnButton)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
