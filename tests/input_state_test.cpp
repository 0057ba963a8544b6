// The per-frame input state: held state, one-frame edges and typed text.
#include <gtest/gtest.h>

#include <string>

#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

namespace Input = eng::Input;
using eng::Vec2;

// Pins down which input lasts and which ends with the frame: held state carries over, while edges
// and typed text are dropped. The tests put events in through calls such as SetPointer, PressKey
// and AddTextInput, read them back, and call EndFrame where a frame would end; the last test
// leaves that to World::Step. The state is shared by the whole process, so the fixture resets it
// before and after each test.
class InputState : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

struct PointerReading {
    bool held, down, up;
};

// A failure is reported at these lines, not at the caller's, so `when` tells which moment it was.
void ExpectPointer(PointerReading expected, const char* when) {
    EXPECT_EQ(Input::GetMouseButton(0), expected.held) << when;
    EXPECT_EQ(Input::GetMouseButtonDown(0), expected.down) << when;
    EXPECT_EQ(Input::GetMouseButtonUp(0), expected.up) << when;
}

TEST_F(InputState, PressHoldAndReleaseEdgesLastOneFrame) {
    Input::SetPointer(true, {10, 20});
    ExpectPointer({true, true, false}, "pressed");
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 20));
    Input::EndFrame();
    Input::SetPointer(true, {15, 25});  // still held: no new edge
    ExpectPointer({true, false, false}, "held");
    EXPECT_EQ(Input::mousePosition(), Vec2(15, 25));
    Input::EndFrame();
    Input::SetPointer(false, {15, 25});
    ExpectPointer({false, false, true}, "released");
    Input::EndFrame();
    ExpectPointer({false, false, false}, "after");
}

TEST_F(InputState, TapWithinOneFrameShowsBothEdges) {
    Input::SetPointer(true, {1, 1});
    Input::SetPointer(false, {1, 1});
    ExpectPointer({false, true, true}, "tap");
    Input::EndFrame();
    // Ending the frame here leaves only the held state, so the release and press that follow
    // supply both edges themselves.
    Input::SetPointer(true, {1, 1});
    Input::EndFrame();
    Input::SetPointer(false, {1, 1});
    Input::SetPointer(true, {2, 2});
    ExpectPointer({true, true, true}, "release and press again");
}

TEST_F(InputState, OnlyButtonZeroExists) {
    Input::SetPointer(true, {0, 0});
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonUp(-1));
}

TEST_F(InputState, ScreenSizeDefaultsAndRejectsZero) {
    EXPECT_EQ(Input::screenSize(), Vec2(720, 1280));
    Input::SetScreenSize(1920, 1080);
    EXPECT_EQ(Input::screenWidth(), 1920);
    EXPECT_EQ(Input::screenHeight(), 1080);
    // Each side is raised to at least 1 on its own.
    Input::SetScreenSize(0, -5);
    EXPECT_EQ(Input::screenSize(), Vec2(1, 1));
}

TEST_F(InputState, KeyAxisIsClampedPerComponent) {
    // Each component is limited to -1..1 by itself: 3 becomes 1 and -0.5 stays, though the result
    // is longer than 1.
    Input::SetKeyAxis({3, -0.5f});
    EXPECT_EQ(Input::keyAxis(), Vec2(1, -0.5f));
    Input::EndFrame();
    EXPECT_EQ(Input::keyAxis(), Vec2(1, -0.5f)) << "the axis is held state";
}

TEST_F(InputState, KeyPressesAreEdges) {
    Input::PressKey(Input::Key::Return);
    EXPECT_TRUE(Input::GetKeyDown(Input::Key::Return));
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Backspace));
    Input::EndFrame();
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Return));
}

TEST_F(InputState, TypedTextCollectsUntilEndOfFrame) {
    Input::AddTextInput("ab");
    Input::AddTextInput("\xC3\xA9");
    EXPECT_EQ(Input::textInput(), "ab\xC3\xA9");
    Input::EndFrame();
    EXPECT_EQ(Input::textInput(), "");
}

TEST_F(InputState, OverlongTextIsCutAtACharacterBoundary) {
    Input::AddTextInput(std::string(255, 'x'));
    // The limit is 256 bytes and 255 are taken. The 'z' would fit in the last one, but it is
    // dropped too, as text after a cut is not taken.
    Input::AddTextInput("\xC3\xA9z");  // the two-byte character does not fit whole
    EXPECT_EQ(Input::textInput(), std::string(255, 'x'));
    Input::EndFrame();
    Input::AddTextInput(std::string(300, 'y'));
    EXPECT_EQ(Input::textInput().size(), 256u);
}

TEST_F(InputState, AWorldStepWithUiClearsTheEdges) {
    eng::RegisterUiTypes();
    eng::World world;
    world.CreateObject("Canvas").AddComponent<eng::Canvas>();
    world.CreateObject("Label").AddComponent<eng::Text>();  // brings in the UI service
    Input::SetPointer(true, {5, 5});
    Input::PressKey(Input::Key::Escape);
    Input::AddTextInput("q");
    world.Step(1.0f / 60);
    // No EndFrame call is made here: the step ended the frame itself, and the button stays held.
    ExpectPointer({true, false, false}, "after the step");
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Escape));
    EXPECT_EQ(Input::textInput(), "");
}

}  // namespace
