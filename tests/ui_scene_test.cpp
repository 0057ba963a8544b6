// A HUD authored as a scene file: fields, references and bindings load, and broken
// bindings are reported by the load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "tests/support/find_component.h"

namespace {

namespace fs = std::filesystem;

// Loads a small HUD from JSON through the engine's own scene loader, then checks that fields,
// references and button bindings arrived and that a press really works. The fixture writes both
// scene texts into a temporary content root, and a test loads one of them by file name into its
// world. A press on the authored button travels through the binding into this probe, whose counter
// shows what was called and with which argument. The broken scene takes the same path and must
// come back as a failed load with readable errors.
class UiSceneProbe : public eng::Component {
public:
    int clicks = 0;
    std::string name;
    // Adds the argument instead of counting calls, so one total proves two things: a single call
    // with the authored 4 gives 4, a repeated one would give 8, and a lost argument would give
    // another number.
    void Clicked(int n) { clicks += n; }
    void Named(const std::string& n) { name = n; }
    // Scene bindings find a method by the string given here, so these names must match the
    // "operation" values in the JSON exactly.
    static void Operations(eng::Operations<UiSceneProbe>& ops) {
        ops("Clicked", &UiSceneProbe::Clicked);
        ops("Named", &UiSceneProbe::Named);
    }
};

// The Image keeps its values under "fields" because it has a field of its own called "type", which
// would clash with the "type" key that names the component. References are written as object
// paths, and the Joystick names children that come later in the text than itself.
const char* kHud = R"({"objects": [
  {"name": "Game", "components": [{"type": "UiSceneProbe"}]},
  {"name": "HUD", "components": [
     {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 2},
     {"type": "CanvasScaler", "referenceResolution": [720, 1280, 0], "matchWidthOrHeight": 1}],
   "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0, 0], "anchorMax": [1, 0, 0], "pivot": [1, 0, 0],
         "anchoredPosition": [-20, 20, 0], "sizeDelta": [200, 100, 0]},
        {"type": "Image", "fields": {"color": [1, 0.5, 0, 1], "sprite": "button", "type": "Filled",
                                     "fillMethod": "Horizontal", "fillAmount": 0.25}},
        {"type": "Outline", "effectColor": [0, 0, 0, 1], "effectDistance": [2, -2, 0]},
        {"type": "Button", "fireOn": "OnPress", "once": true,
         "onClick": [{"target": "Game", "component": "UiSceneProbe", "operation": "Clicked",
                      "argumentKind": "Int", "intArgument": 4}]}],
      "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0], "sizeDelta": [0, 0, 0]},
           {"type": "Text", "text": "PLAY", "font": "bold", "fontSize": 30, "alignment": "MiddleCenter",
            "resizeTextForBestFit": true, "resizeTextMinSize": 12, "resizeTextMaxSize": 90, "raycastTarget": false}]}]},
     {"name": "Stick", "components": [{"type": "Joystick", "handleRange": 80, "deadZone": 0.1,
                                       "background": "HUD/Stick/Background", "handle": "HUD/Stick/Background/Handle"}],
      "children": [{"name": "Background", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                    "children": [{"name": "Handle", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}
]})";

// Two bindings that fail at different stages: the first names an object that does not exist, the
// second gets as far as the component and fails on the operation.
const char* kBrokenHud = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
     {"name": "Play", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
        {"target": "Nowhere", "component": "UiSceneProbe", "operation": "Clicked"},
        {"target": "", "component": "Image", "operation": "Explode"}]}]}]}
]})";

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterUiTypes();
        // Must come before a load, since the scenes name the probe only by this string.
        eng::Registry::Get().AddComponent<UiSceneProbe>("UiSceneProbe");
        eng::Input::Reset();
        std::random_device random;
        // The random suffix keeps test processes that run at the same time out of each other's
        // directory.
        root_ = fs::temp_directory_path() / ("reelport-ui-scene-" + std::to_string(random()));
        fs::create_directories(root_ / "scenes");
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a test loads it.
        std::ofstream(root_ / "scenes" / "hud.json") << kHud;
        std::ofstream(root_ / "scenes" / "broken.json") << kBrokenHud;
        // The content root is shared by the whole process, so the old value is kept for TearDown
        // to put back.
        previousRoot_ = eng::Resources::ContentRoot();
        eng::Resources::SetContentRoot(root_.string());
    }
    void TearDown() override {
        eng::Resources::SetContentRoot(previousRoot_);
        eng::Input::Reset();
        std::error_code ignored;
        // With an error code passed in, a failed cleanup is reported there instead of thrown, and
        // does not fail the test.
        fs::remove_all(root_, ignored);
    }
    // Text for assertion messages; empty when the load reported nothing, so indexing the list
    // stays valid.
    std::string FirstError() const { return world.contentErrors().empty() ? "" : world.contentErrors()[0]; }

    fs::path root_;
    std::string previousRoot_;
    eng::World world;
};

TEST_F(UiScene, AuthoredHudLoadsAndWorks) {
    ASSERT_TRUE(world.LoadSceneFile("hud.json")) << FirstError();
    auto* canvas = test::FindComponent<eng::Canvas>(world, "HUD");
    auto* scaler = test::FindComponent<eng::CanvasScaler>(world, "HUD");
    auto* play = test::FindComponent<eng::RectTransform>(world, "HUD/Play");
    auto* label = test::FindComponent<eng::Text>(world, "HUD/Play/Label");
    auto* stick = test::FindComponent<eng::Joystick>(world, "HUD/Stick");
    auto* game = test::FindComponent<UiSceneProbe>(world, "Game");
    // Stops the test here if a lookup failed, because the lines below dereference these pointers.
    ASSERT_TRUE(canvas && scaler && play && label && stick && game);
    auto* image = play->GetComponent<eng::Image>();
    auto* outline = play->GetComponent<eng::Outline>();
    ASSERT_TRUE(image && outline);
    EXPECT_EQ(canvas->sortingOrder, 2);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    EXPECT_EQ(play->anchoredPosition, eng::Vec2(-20, 20));
    EXPECT_EQ(image->type, eng::ImageType::Filled);
    EXPECT_EQ(image->fillMethod, eng::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_EQ(image->sprite, "button");
    EXPECT_EQ(outline->effectDistance, eng::Vec2(2, -2));
    EXPECT_EQ(label->alignment, eng::TextAnchor::MiddleCenter);
    EXPECT_FALSE(label->raycastTarget);
    // Compares addresses: the path in the scene must have become a pointer to the very component
    // in this world, not merely to something non-null.
    EXPECT_EQ(stick->background, test::FindComponent<eng::RectTransform>(world, "HUD/Stick/Background"));
    EXPECT_EQ(stick->handle, test::FindComponent<eng::RectTransform>(world, "HUD/Stick/Background/Handle"));

    // 1080x1920 follows the height: 1.5 pixels per unit; Play sits 30 px in from the bottom-right.
    eng::Input::SetScreenSize(1080, 1920);
    eng::UiRect r = play->ScreenRect();
    EXPECT_NEAR(r.max().x, 1050, 1e-3f);
    EXPECT_NEAR(r.min.y, 30, 1e-3f);
    EXPECT_EQ(label->usedFontSize(), 83) << "200 x 100 units: 4 letters at 0.55 em fit up to 90, 1.2 em lines up to 83";

    // The rectangle is already in screen pixels, so its centre can be used as the pointer
    // position. At 1.5 pixels per unit the button is 300 x 150 px, which puts the centre at (900,
    // 105).
    eng::Input::SetPointer(true, r.center());
    // One step is enough because the button is authored to fire on the press, without waiting for
    // a release.
    world.Step(1.0f / 60);
    EXPECT_EQ(game->clicks, 4);
    EXPECT_FALSE(stick->dragging());
}

TEST_F(UiScene, BrokenBindingsAreLoadErrors) {
    EXPECT_FALSE(world.LoadSceneFile("broken.json"));
    const auto& errors = world.contentErrors();
    // Looks for a fragment anywhere in the list, so neither the order of the errors nor the text
    // around the fragment matters.
    auto has = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("onClick[0]: no object 'Nowhere'")) << FirstError();
    // Finding this one beside the first shows that the load goes on after a bad binding and
    // reports both.
    EXPECT_TRUE(has("onClick[1]: Image has no operation 'Explode'")) << FirstError();
}

}  // namespace
