// Pointer routing to buttons and input fields, and bindings run through the registry.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui_system.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

namespace Input = eng::Input;
using eng::Vec2;

// What buttons in these tests call.
class UiTestCounter : public eng::Component {
public:
    // Add accumulates rather than overwrites, so a binding that runs twice shows up as 6 where one
    // run gives 3.
    int total = 0;
    int pings = 0;
    std::string name;
    void Add(int n) { total += n; }
    void Ping() { ++pings; }
    void SetName(const std::string& n) { name = n; }
    // Lists the names that bindings can call on this type. A binding holds the operation as text,
    // so these strings must match the ones the tests pass; "Jump" is left out of the list, and the
    // broken-binding test relies on that.
    static void Operations(eng::Operations<UiTestCounter>& ops) {
        ops("Add", &UiTestCounter::Add);
        ops("Ping", &UiTestCounter::Ping);
        ops("SetName", &UiTestCounter::SetName);
    }
};

// The component type is fixed here, so a test picks its counter by object name. With no argument
// given, the binding carries a default OpArg.
eng::UiBinding Binding(const char* target, const char* op, eng::OpArg arg = {}) {
    return {target, "UiTestCounter", op, arg};
}

// Sets the kind along with the value; filling in i alone would leave the argument at its default
// kind.
eng::OpArg IntArg(int i) {
    eng::OpArg a;
    a.kind = eng::OpArg::Kind::Int;
    a.i = i;
    return a;
}

// A 720x1280 HUD: a Play button in the middle, a joystick at rest in the bottom-left
// corner, a counter inside the HUD and another at the top of the world.
class UiControls : public ::testing::Test {
protected:
    // Types are registered before the first object is built, because bindings look up components
    // and operations by name. Input and log state live outside the fixture, so both are cleared to
    // keep a held pointer or an old message from leaking in from an earlier test.
    void SetUp() override {
        eng::RegisterUiTypes();
        eng::Registry::Get().AddComponent<UiTestCounter>("UiTestCounter");
        Input::Reset();
        eng::Log::Clear();
        hud = &world.CreateObject("HUD");
        hud->AddComponent<eng::Canvas>();
        hud->AddComponent<eng::CanvasScaler>();
        // Two counters of the same type, one under the HUD and one at the root, let a test tell
        // which object a target name resolved to.
        localCounter = &world.CreateObject("Counter", &hud->transform()).AddComponent<UiTestCounter>();
        counter = &world.CreateObject("Scores").AddComponent<UiTestCounter>();

        eng::GameObject& stickObject = world.CreateObject("Stick", &hud->transform());
        stick = &stickObject.AddComponent<eng::Joystick>();
        // ExpectJoystickUntouched compares against this same (150, 150), so the two have to change
        // together.
        stick->background = &AddImage("Background", &stickObject.transform(), {150, 150}, {200, 200});
        stick->handle = &AddImage("Handle", &stick->background->transform(), {0, 0}, {80, 80});
        // AddImage anchors to the parent's bottom-left corner. Moving the anchors to the middle
        // makes the offset (0, 0) mean centred on the background.
        stick->handle->anchorMin = stick->handle->anchorMax = {0.5f, 0.5f};

        // Centred at (360, 640) and sized 200x100, Play covers x 260 to 460 and y 590 to 690. The
        // tests choose their points on or off the button from these bounds.
        play = &AddButton("Play", &hud->transform(), {360, 640}, {200, 100});
        // One click adds 3, so a total of 3 means one run and 6 means two.
        play->onClick.push_back(Binding("Scores", "Add", IntArg(3)));
    }
    void TearDown() override { Input::Reset(); }

    // A raycast image whose centre is at `at` from its parent's bottom-left corner.
    eng::RectTransform& AddImage(const char* name, eng::Transform* parent, Vec2 at, Vec2 size) {
        eng::GameObject& o = world.CreateObject(name, parent);
        auto& rt = o.AddComponent<eng::RectTransform>();
        // With both anchors on the same corner, anchoredPosition is measured from that corner and
        // sizeDelta is the full size of the rectangle.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        o.AddComponent<eng::Image>();
        return rt;
    }
    // The button goes on the same object as its image, which gives it an area the pointer can hit.
    eng::Button& AddButton(const char* name, eng::Transform* parent, Vec2 at, Vec2 size) {
        return AddImage(name, parent, at, size).gameObject().AddComponent<eng::Button>();
    }

    // Pointer and key changes take effect when the world steps, so a test queues its input first
    // and then runs a frame.
    void Frame() { world.Step(1.0f / 60); }
    void Press(Vec2 p) {
        Input::SetPointer(true, p);
        Frame();
    }
    void Release(Vec2 p) {
        Input::SetPointer(false, p);
        Frame();
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    // A joystick that takes a press starts a drag, moves its background to the pointer and then
    // steers. Checking all three catches a press that leaked through even if the direction is
    // still zero.
    void ExpectJoystickUntouched(const char* when) {
        EXPECT_FALSE(stick->dragging()) << when;
        EXPECT_EQ(stick->background->anchoredPosition, Vec2(150, 150)) << when;
        EXPECT_EQ(stick->Direction(), Vec2(0, 0)) << when;
    }

    // The pointers below refer to objects created in this world. A test that destroys one has to
    // stop using its pointer, as the destroyed-component test does.
    eng::World world;
    eng::GameObject* hud = nullptr;
    UiTestCounter* counter = nullptr;
    UiTestCounter* localCounter = nullptr;
    eng::Joystick* stick = nullptr;
    eng::Button* play = nullptr;
};

TEST_F(UiControls, ClickRunsTheBoundOperationAndNeverReachesTheJoystick) {
    Press({360, 640});
    EXPECT_TRUE(play->pressed());
    EXPECT_EQ(counter->total, 0) << "fires on release by default";
    ExpectJoystickUntouched("pressed");
    Input::SetPointer(true, {380, 650});  // a little drag stays on the button
    Frame();
    ExpectJoystickUntouched("dragged");
    // (380, 650) is still within Play's bounds, so the release counts as a click even though the
    // pointer moved.
    Release({380, 650});
    EXPECT_EQ(counter->total, 3);
    EXPECT_FALSE(play->pressed());
    ExpectJoystickUntouched("released");
}

TEST_F(UiControls, FireOnPressRunsAtOnce) {
    play->fireOn = eng::PressMode::OnPress;
    Press({360, 640});
    EXPECT_EQ(counter->total, 3);
    // The total stays at 3, which shows that the release does not fire the button a second time.
    Release({360, 640});
    EXPECT_EQ(counter->total, 3);
}

TEST_F(UiControls, ReleasingAwayFromTheButtonCancelsTheClick) {
    Press({360, 640});
    // (600, 1000) lies outside Play on both axes. The press began on the button, so the joystick
    // must not pick it up after the pointer leaves.
    Input::SetPointer(true, {600, 1000});
    Frame();
    Release({600, 1000});
    EXPECT_EQ(counter->total, 0);
    ExpectJoystickUntouched("after the cancelled click");
}

TEST_F(UiControls, TapShorterThanAFrameClicks) {
    // Both changes arrive before a single step, so the pointer is already up when the frame runs.
    // The click is found only if the press is remembered and not just the latest state.
    Input::SetPointer(true, {360, 640});
    Input::SetPointer(false, {360, 640});
    Frame();
    EXPECT_EQ(counter->total, 3);
    ExpectJoystickUntouched("tap");
}

TEST_F(UiControls, OnceOnlyFiresOnceUntilShownAgain) {
    for (eng::PressMode mode : {eng::PressMode::OnRelease, eng::PressMode::OnPress}) {
        counter->total = 0;
        play->fireOn = mode;
        play->once = true;
        // Hiding and showing re-arms the button. The second pass needs this, because the last tap
        // of the first pass leaves it spent.
        play->gameObject().SetActive(false);
        play->gameObject().SetActive(true);
        Tap({360, 640});
        Tap({360, 640});
        // A direct call obeys the once rule as well: the first tap brought the total to 3, and the
        // second tap and this call add nothing.
        play->Click();
        EXPECT_EQ(counter->total, 3);
        EXPECT_TRUE(play->fired());
        ExpectJoystickUntouched("second press on a spent button");
        play->gameObject().SetActive(false);
        play->gameObject().SetActive(true);
        Tap({360, 640});
        EXPECT_EQ(counter->total, 6);
    }
}

// Being interactable decides whether a click runs, not whether the press is caught. The press
// stops at the button instead of falling through to the joystick, and a direct Click is refused
// too.
TEST_F(UiControls, ButtonThatIsNotInteractableStillCatchesThePress) {
    play->interactable = false;
    Press({360, 640});
    ExpectJoystickUntouched("pressed");
    Release({360, 640});
    play->Click();
    EXPECT_EQ(counter->total, 0);
}

TEST_F(UiControls, HiddenButtonLetsThePressThroughToTheJoystick) {
    play->gameObject().SetActive(false);
    // The point is well outside the joystick's background, which spans 50 to 250 on both axes. The
    // stick therefore takes presses beyond its own pictures when nothing else catches them.
    Press({360, 640});
    EXPECT_TRUE(stick->dragging());
    Release({360, 640});
    EXPECT_EQ(counter->total, 0);
}

TEST_F(UiControls, PressOnALabelInsideTheButtonClicksIt) {
    eng::GameObject& label = world.CreateObject("Label", &play->transform());
    auto& rt = label.AddComponent<eng::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // With anchors spanning the whole parent, sizeDelta is added to the parent's size: 200x100
    // less 20 each way gives a 180x80 label.
    rt.sizeDelta = {-20, -20};
    label.AddComponent<eng::Text>().text = "Play";
    // The topmost hit is the text and not the button's image, so the click that follows has to
    // find its Button further up the hierarchy.
    EXPECT_EQ(world.Service<eng::UiSystem>().Raycast({360, 640}, {720, 1280}), label.GetComponent<eng::Text>());
    Tap({360, 640});
    EXPECT_EQ(counter->total, 3);
}

TEST_F(UiControls, HigherSortingOrderCatchesFirstWhateverTheCreationOrder) {
    eng::GameObject& popup = world.CreateObject("Popup");
    popup.AddComponent<eng::Canvas>().sortingOrder = 5;
    // Fills the whole 720x1280 area and has no button, so it swallows a press without running
    // anything. Close is added after it and therefore lies above it.
    auto& blocker = AddImage("Blocker", &popup.transform(), {360, 640}, {720, 1280});
    eng::Button& close = AddButton("Close", &popup.transform(), {360, 900}, {100, 100});
    close.onClick.push_back(Binding("Scores", "Ping"));

    Tap({360, 640});
    EXPECT_EQ(counter->total, 0) << "the popup's blocker is on top";
    ExpectJoystickUntouched("blocked");
    Tap({360, 900});
    EXPECT_EQ(counter->pings, 1);

    // The popup was created last, so winning so far could also come from creation order. Raising
    // the HUD to 10 against the popup's 5 shows that the sorting order decides.
    hud->GetComponent<eng::Canvas>()->sortingOrder = 10;
    Tap({360, 640});
    EXPECT_EQ(counter->total, 3) << "the HUD is on top now";

    hud->GetComponent<eng::Canvas>()->sortingOrder = 0;
    // The popup is on top again at 5 against 0, but its blocker no longer catches, so the tap
    // reaches Play and the total goes from 3 to 6.
    blocker.gameObject().GetComponent<eng::Image>()->raycastTarget = false;
    Tap({360, 640});
    EXPECT_EQ(counter->total, 6) << "an image that does not catch lets the press through";
}

TEST_F(UiControls, LaterSiblingIsOnTopWithinACanvas) {
    // Over is 100x100 on the same centre as Play, so the tap lands on both and sibling order alone
    // picks the winner.
    eng::Button& over = AddButton("Over", &hud->transform(), {360, 640}, {100, 100});
    over.onClick.push_back(Binding("Scores", "Ping"));
    Tap({360, 640});
    EXPECT_EQ(counter->pings, 1);
    EXPECT_EQ(counter->total, 0);

    // Moving Play to the end of its siblings puts it on top.
    play->transform().SetParent(nullptr);
    play->transform().SetParent(&hud->transform());
    Tap({360, 640});
    EXPECT_EQ(counter->pings, 1);
    EXPECT_EQ(counter->total, 3);
    // The list runs from bottom to top, so its last entry is the topmost graphic. The check for an
    // empty list comes first because back() on an empty vector is undefined.
    const auto& order = world.Service<eng::UiSystem>().drawOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(&order.back()->gameObject(), &play->gameObject());
}

TEST_F(UiControls, WorldSpaceCanvasDoesNotCatchThePointer) {
    hud->GetComponent<eng::Canvas>()->renderMode = eng::RenderMode::WorldSpace;
    EXPECT_EQ(world.Service<eng::UiSystem>().Raycast({360, 640}, {720, 1280}), nullptr);
}

// Play ends up with four bindings and a listener. The third binding fails and is logged, yet the
// SetName after it and the listener still run, so one failure does not stop the rest of the click.
TEST_F(UiControls, BindingsFindTargetsInTheirHierarchyOrTheWorld) {
    play->onClick.push_back(Binding("Counter", "Add", IntArg(10)));
    play->onClick.push_back(Binding("", "Ping"));  // on the button itself: it has no counter
    eng::OpArg name;
    name.kind = eng::OpArg::Kind::String;
    name.s = "Ana";
    play->onClick.push_back(Binding("Scores", "SetName", name));
    int listened = 0;
    play->AddListener([&] { ++listened; });
    Tap({360, 640});
    EXPECT_EQ(counter->total, 3);
    EXPECT_EQ(localCounter->total, 10);
    EXPECT_EQ(counter->name, "Ana");
    EXPECT_EQ(listened, 1);
    EXPECT_TRUE(eng::Log::Contains("UI binding on Play: Play has no UiTestCounter"));
}

// One broken binding, with the message expected in the log and a label for failed checks.
struct BadBindingCase {
    const char* what;
    eng::UiBinding binding;
    const char* error;
};

// Each case breaks a different link of the lookup: first the object, then the component type, then
// the operation.
TEST_F(UiControls, BrokenBindingsAreReportedAndSkipped) {
    const BadBindingCase cases[] = {
        {"no object", {"Nowhere", "UiTestCounter", "Add", {}}, "UI binding on Play: no object 'Nowhere'"},
        {"no such type", {"Scores", "NoSuchType", "Add", {}}, "UI binding on Play: Scores has no NoSuchType"},
        {"no operation", {"Scores", "UiTestCounter", "Jump", {}},
         "UI binding on Play: UiTestCounter has no operation 'Jump'"},
    };
    for (const BadBindingCase& c : cases) {
        // Emptying the log per case means a match can come only from the binding just invoked.
        eng::Log::Clear();
        EXPECT_FALSE(eng::InvokeBinding(c.binding, play->gameObject())) << c.what;
        EXPECT_TRUE(eng::Log::Contains(c.error)) << c.what;
    }
    EXPECT_EQ(counter->total, 0);
}

TEST_F(UiControls, ABindingNeverReachesADestroyedComponent) {
    // Fetched while the counter is still alive, since the object has to be reached after its
    // component is gone.
    eng::GameObject& scores = counter->gameObject();
    world.Destroy(*counter);
    counter = nullptr;  // gone at the end of the frame
    Frame();
    Tap({360, 640});
    EXPECT_EQ(scores.GetComponent<UiTestCounter>(), nullptr);
    EXPECT_TRUE(eng::Log::Contains("UI binding on Play: Scores has no UiTestCounter"));
    // A live one of the same type on that object still gets it.
    UiTestCounter& replacement = scores.AddComponent<UiTestCounter>();
    // The binding itself was not changed. It finds the replacement because the target is looked up
    // by name again when the click runs.
    Tap({360, 640});
    EXPECT_EQ(replacement.total, 3);
}

// Click is registered under its name like the counter's operations, so a binding can press a
// button with no pointer involved.
TEST_F(UiControls, ButtonClickIsAnOperationToo) {
    const eng::TypeInfo* type = eng::Registry::Get().Find("Button");
    ASSERT_NE(type, nullptr);
    const eng::Operation* click = type->FindOperation("Click");
    ASSERT_NE(click, nullptr);
    click->call(*play, {});
    EXPECT_EQ(counter->total, 3);
}

// ---------------------------------------------------------------- input field

class UiInputField : public UiControls {
protected:
    // The base SetUp runs first because the field needs its HUD and the registered types. The box
    // covers x 160 to 560 and y 960 to 1040, clear of Play.
    void SetUp() override {
        UiControls::SetUp();
        eng::RectTransform& box = AddImage("Name", &hud->transform(), {360, 1000}, {400, 80});
        field = &box.gameObject().AddComponent<eng::InputField>();
        field->characterLimit = 5;
        // The binding holds no argument of its own; SetName receives the field's text when the
        // edit ends.
        field->onEndEdit.push_back(Binding("Scores", "SetName"));
        shown = &world.CreateObject("Shown", &box.transform()).AddComponent<eng::Text>();
        // The text would otherwise be a raycast target lying over the box.
        shown->raycastTarget = false;
        field->textComponent = shown;
    }
    eng::InputField* field = nullptr;
    eng::Text* shown = nullptr;
};

TEST_F(UiInputField, TypingGoesToTheFocusedFieldUpToTheLimit) {
    // Text typed with no field focused is dropped, not saved up: it does not appear once the field
    // gains focus.
    Input::AddTextInput("abc");  // nothing focused yet
    Frame();
    EXPECT_EQ(field->text, "");
    Tap({360, 1000});
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(world.Service<eng::UiSystem>().focusedField(), field);
    ExpectJoystickUntouched("focused");
    // This is four characters in five bytes, as the second one takes two bytes in UTF-8. The limit
    // of 5 counts characters, so the next input still adds its first letter, "e", and loses the
    // rest.
    Input::AddTextInput("J\xC3\xB6rg");
    Frame();
    Input::AddTextInput("ensen");
    Frame();
    EXPECT_EQ(field->text, "J\xC3\xB6rge") << "five characters, the last one multi-byte";
    Input::PressKey(Input::Key::Backspace);
    Frame();
    EXPECT_EQ(field->text, "J\xC3\xB6rg");
    // Two presses within one frame remove a single character, taking away the "g" and leaving
    // three characters.
    Input::PressKey(Input::Key::Backspace);
    Input::PressKey(Input::Key::Backspace);  // one press per frame
    Frame();
    EXPECT_EQ(field->text, "J\xC3\xB6r");
    EXPECT_EQ(shown->text, field->text);
    EXPECT_EQ(counter->name, "");
}

TEST_F(UiInputField, ReturnEndsTheEditAndPassesTheText) {
    Tap({360, 1000});
    Input::AddTextInput("Mia");
    // Text and Return arrive in the same frame. The text has to be applied before the edit ends,
    // or the binding would receive an empty name.
    Input::PressKey(Input::Key::Return);
    Frame();
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(counter->name, "Mia");
    Input::AddTextInput("x");
    Frame();
    EXPECT_EQ(field->text, "Mia") << "no longer focused";
}

TEST_F(UiInputField, PressElsewhereEndsTheEdit) {
    Tap({360, 1000});
    Input::AddTextInput("Bo");
    Frame();
    // One press does two jobs: it ends the edit, which passes "Bo" on, and it clicks Play as
    // usual.
    Tap({360, 640});  // the Play button
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(counter->name, "Bo");
    EXPECT_EQ(counter->total, 3);
}

TEST_F(UiInputField, SetTextKeepsToTheLimitAndHidingDropsFocusQuietly) {
    // Setting the text from code is cut to five characters too and updates the shown text without
    // waiting for a frame.
    field->SetText("Alexander");
    EXPECT_EQ(field->text, "Alexa");
    EXPECT_EQ(shown->text, "Alexa");
    Tap({360, 1000});
    // Hiding drops the focus at once, with no frame in between, and does not run onEndEdit, so the
    // counter's name stays empty.
    field->gameObject().SetActive(false);
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(world.Service<eng::UiSystem>().focusedField(), nullptr);
    EXPECT_EQ(counter->name, "");
}

// A locked field behaves like a locked button: it catches the press, so the joystick stays put,
// but takes no focus.
TEST_F(UiInputField, FieldThatIsNotInteractableTakesNoFocus) {
    field->interactable = false;
    Tap({360, 1000});
    EXPECT_FALSE(field->focused());
    ExpectJoystickUntouched("pressed on a locked field");
}

}  // namespace
