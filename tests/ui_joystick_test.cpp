// The on-screen joystick: direction math, placement at the press, rest and the keyboard.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

namespace Input = eng::Input;
using eng::Vec2;

// Pixel positions run into the hundreds, where floats are coarser than for directions of length
// one or less, so those checks pass a wider tolerance.
void ExpectVecNear(Vec2 actual, Vec2 expected, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Offset and range share one unit. The dead zone is a fraction of the range: an offset of 10 in a
// range of 100 is 0.1 and falls inside a zone of 0.2.
struct DirectionCase {
    const char* what;
    Vec2 offset;
    float range, deadZone;
    Vec2 expected;
};

// Each component of a unit vector at 45 degrees, about 0.707. It must stay above the table, which
// reads it during initialization.
const float kHalfDiagonal = std::sqrt(0.5f);
// (300, -400) has length 500, so it is scaled to length one and gives (0.6, -0.8). Past the dead
// zone 30 of 100 stays 0.3 and does not start again from zero at the zone's edge. A range of zero
// gives no direction instead of a division by zero.
const DirectionCase kDirectionCases[] = {
    {"full right", {100, 0}, 100, 0, {1, 0}},
    {"half deflection up", {0, 50}, 100, 0, {0, 0.5f}},
    {"beyond the range is clamped", {300, -400}, 100, 0, {0.6f, -0.8f}},
    {"diagonal beyond the range", {500, 500}, 100, 0, {kHalfDiagonal, kHalfDiagonal}},
    {"inside the dead zone", {10, 0}, 100, 0.2f, {0, 0}},
    {"past the dead zone is not rescaled", {30, 0}, 100, 0.2f, {0.3f, 0}},
    {"no range, no direction", {50, 0}, 0, 0, {0, 0}},
};

TEST(UiJoystickMath, DirectionIsOffsetOverRangeAtMostOne) {
    for (const DirectionCase& c : kDirectionCases)
        ExpectVecNear(eng::JoystickDirection(c.offset, c.range, c.deadZone), c.expected, c.what);
}

TEST(UiJoystickMath, HandleStaysWithinRange) {
    // An offset of length 500 is cut to 100 along the same line, giving (60, 80); the one of
    // length 50 below is left as it is.
    ExpectVecNear(eng::ClampHandleOffset({300, 400}, 100), {60, 80}, "clamped");
    ExpectVecNear(eng::ClampHandleOffset({30, 40}, 100), {30, 40}, "inside");
}

// A 1080x1920 screen with a 720x1280 reference: 1.5 pixels per unit. The joystick rests
// with its background centred at (150, 150) units; a Play button sits in the middle.
class UiJoystick : public ::testing::Test {
protected:
    // 1080/720 and 1920/1280 are both 1.5, so width and height agree on the scale.
    static constexpr float kScale = 1.5f;

    void SetUp() override {
        eng::RegisterUiTypes();
        Input::Reset();
        Input::SetScreenSize(1080, 1920);
        eng::GameObject& hud = world.CreateObject("HUD");
        hud.AddComponent<eng::Canvas>();
        hud.AddComponent<eng::CanvasScaler>();
        eng::GameObject& stickObject = world.CreateObject("Stick", &hud.transform());
        stick = &stickObject.AddComponent<eng::Joystick>();
        // In reference units, so the handle reaches the rim after 100 * 1.5 = 150 pixels of drag.
        stick->handleRange = 100;
        background = &AddImage("Background", &stickObject.transform(), {0, 0}, {150, 150}, {200, 200});
        handle = &AddImage("Handle", &background->transform(), {0.5f, 0.5f}, {0, 0}, {80, 80});
        stick->background = background;
        stick->handle = handle;
        // On screen Play is 300x150 pixels around (540, 960), so the presses at (700, 500) miss
        // it.
        AddImage("Play", &hud.transform(), {0.5f, 0.5f}, {0, 0}, {200, 100}).gameObject().AddComponent<eng::Button>();
    }
    void TearDown() override { Input::Reset(); }

    eng::RectTransform& AddImage(const char* name, eng::Transform* parent, Vec2 anchor, Vec2 at, Vec2 size) {
        eng::GameObject& o = world.CreateObject(name, parent);
        auto& rt = o.AddComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        o.AddComponent<eng::Image>();
        return rt;
    }
    // Sets the pointer and runs one frame, so successive calls read as successive frames of one
    // drag.
    void Pointer(bool down, Vec2 p) {
        Input::SetPointer(down, p);
        world.Step(1.0f / 60);
    }
    // Works in screen pixels, the unit of the pointer, whereas anchoredPosition is in reference
    // units.
    Vec2 CentreOf(const eng::RectTransform& rt) { return rt.ScreenRect().center(); }
    // The two positions are compared exactly, because coming to rest must bring back the original
    // values with no rounding left over from the drag.
    void ExpectAtRest(const char* when) {
        EXPECT_FALSE(stick->dragging()) << when;
        ExpectVecNear(stick->Direction(), {0, 0}, when);
        EXPECT_EQ(background->anchoredPosition, Vec2(150, 150)) << when;
        EXPECT_EQ(handle->anchoredPosition, Vec2(0, 0)) << when;
    }

    eng::World world;
    eng::Joystick* stick = nullptr;
    eng::RectTransform* background = nullptr;
    eng::RectTransform* handle = nullptr;
};

TEST_F(UiJoystick, PressPlacesTheBackgroundAndDragSteers) {
    const Vec2 press{700, 500};
    Pointer(true, press);
    EXPECT_TRUE(stick->dragging());
    ExpectVecNear(CentreOf(*background), press, "background at the press", 1e-3f);
    ExpectVecNear(CentreOf(*handle), press, "handle at the press", 1e-3f);
    ExpectVecNear(stick->Direction(), {0, 0}, "no drag yet");

    // 75 pixels are 50 units, half of the range of 100.
    Pointer(true, press + Vec2(0.5f * 100 * kScale, 0));  // half the range, in pixels
    ExpectVecNear(stick->Direction(), {0.5f, 0}, "half deflection");
    ExpectVecNear(CentreOf(*handle), press + Vec2(75, 0), "handle follows", 1e-3f);

    // This is about 1414 pixels from the press, far beyond the 150 pixel rim. The direction keeps
    // its angle at length one, and the handle stops about 106 pixels left of and below the press.
    Pointer(true, press + Vec2(-1000, -1000));
    ExpectVecNear(stick->Direction(), {-kHalfDiagonal, -kHalfDiagonal}, "clamped to one");
    EXPECT_NEAR(glm::length(stick->Direction()), 1, 1e-5f);
    ExpectVecNear(CentreOf(*handle), press + Vec2(-kHalfDiagonal, -kHalfDiagonal) * (100 * kScale), "handle at the rim",
                  1e-2f);
    // The background stays where the press put it and does not chase a pointer that goes past the
    // rim.
    ExpectVecNear(CentreOf(*background), press, "background stays", 1e-3f);

    Pointer(false, press + Vec2(-1000, -1000));
    ExpectAtRest("released");
}

TEST_F(UiJoystick, AHiddenWhenReleasedStickShowsOnlyWhilePressed) {
    EXPECT_TRUE(background->gameObject().activeSelf()) << "shown by default";
    stick->hideWhenReleased = true;
    // The stick was already on show when the flag changed. Disabling and enabling it, then running
    // a frame, lets it settle at rest under the new setting.
    stick->SetEnabled(false);
    stick->SetEnabled(true);
    world.Step(1.0f / 60);
    EXPECT_FALSE(background->gameObject().activeSelf()) << "hidden at rest";
    const Vec2 press{700, 500};
    Pointer(true, press);
    EXPECT_TRUE(background->gameObject().activeSelf()) << "shown under the finger";
    EXPECT_TRUE(handle->gameObject().activeInHierarchy());
    ExpectVecNear(CentreOf(*background), press, "background at the press", 1e-3f);
    Pointer(true, press + Vec2(75, 0));
    ExpectVecNear(stick->Direction(), {0.5f, 0}, "steers as before");
    Pointer(false, press + Vec2(75, 0));
    EXPECT_FALSE(background->gameObject().activeSelf()) << "hidden again on release";
    ExpectAtRest("released");
    // The stick is already released here, so resetting it must not bring the background back.
    stick->Reset();
    EXPECT_FALSE(background->gameObject().activeSelf()) << "a reset hides it too";
}

TEST_F(UiJoystick, PressOnItsOwnPicturesStillPlacesIt) {
    // At rest the background is centred at (225, 225) pixels and is 300 wide, so this point is on
    // it. Its images must not keep the press from the joystick.
    Vec2 onBackground = CentreOf(*background) + Vec2(20, 0);
    Pointer(true, onBackground);
    EXPECT_TRUE(stick->dragging());
    ExpectVecNear(CentreOf(*background), onBackground, "moved to the press", 1e-3f);
}

TEST_F(UiJoystick, ResetReturnsAtOnceAndIgnoresTheRestOfThatDrag) {
    Pointer(true, {700, 500});
    Pointer(true, {800, 500});
    // 100 pixels out of 150 is about 0.67, so the stick is clearly steering before the reset.
    ASSERT_GT(stick->Direction().x, 0.5f);
    stick->Reset();
    ExpectAtRest("just reset");
    // The pointer has not been up since the reset, so moving it must not start a new drag. That
    // takes a release and a fresh press.
    Pointer(true, {900, 500});
    ExpectAtRest("still holding the old press");
    Pointer(false, {900, 500});
    Pointer(true, {300, 300});
    EXPECT_TRUE(stick->dragging()) << "a new press works";
}

TEST_F(UiJoystick, ReleaseAndNewPressWithinOneFrameReplacesIt) {
    Pointer(true, {700, 500});
    Pointer(true, {800, 500});
    // The pointer is down both before and after this frame, so comparing the two states would miss
    // the change. The release has to end the old drag and the press has to start another.
    Input::SetPointer(false, {800, 500});
    Input::SetPointer(true, {300, 1200});
    world.Step(1.0f / 60);
    EXPECT_TRUE(stick->dragging());
    ExpectVecNear(CentreOf(*background), {300, 1200}, "placed at the new press", 1e-3f);
    ExpectVecNear(stick->Direction(), {0, 0}, "the new drag starts centred");
}

TEST_F(UiJoystick, KeyboardDrivesItWhenNotDragged) {
    struct KeyCase {
        Vec2 axis, expected;
    } cases[] = {
        {{1, 0}, {1, 0}},
        {{0, -1}, {0, -1}},
        {{1, 1}, {kHalfDiagonal, kHalfDiagonal}},
        {{0, 0}, {0, 0}},
    };
    // Keys on both axes give (1, 1), which is longer than one, so the result is cut to the same
    // diagonal a drag would reach.
    for (const KeyCase& c : cases) {
        Input::SetKeyAxis(c.axis);
        world.Step(1.0f / 60);
        ExpectVecNear(stick->Direction(), c.expected, "keyboard");
    }
    // 0.2 is below the dead zone of 0.3, so keys are filtered in the same way as drags.
    stick->deadZone = 0.3f;
    Input::SetKeyAxis({0.2f, 0});
    ExpectVecNear(stick->Direction(), {0, 0}, "keyboard inside the dead zone");

    stick->deadZone = 0;
    Input::SetKeyAxis({-1, 0});
    Pointer(true, {700, 500});
    // 75 pixels up is half of the range. The result is (0, 0.5) with no trace of the left key, so
    // the drag replaces the keys and is not added to them.
    Pointer(true, {700, 500 + 0.5f * 100 * kScale});
    ExpectVecNear(stick->Direction(), {0, 0.5f}, "a drag wins over the keys");
}

TEST_F(UiJoystick, PressOnAControlDoesNotMoveIt) {
    Pointer(true, {540, 960});  // the Play button in the middle of the screen
    ExpectAtRest("pressed on Play");
    // This point is on the joystick's resting background, which spans 75 to 375 pixels. The press
    // still belongs to Play until it is released.
    Pointer(true, {200, 200});
    ExpectAtRest("dragged off Play");
}

// The count goes up once per press the joystick takes, not per frame or drag: the short tap makes
// 1, the press on Play adds nothing, and the final press with its move makes 2.
TEST_F(UiJoystick, CountsThePressesItTakesATapWithinOneFrameIncluded) {
    Input::SetPointer(true, {700, 500});
    Input::SetPointer(false, {700, 500});
    world.Step(1.0f / 60);
    EXPECT_EQ(stick->presses(), 1) << "a tap that left no drag behind";
    EXPECT_FALSE(stick->dragging());
    Pointer(true, {540, 960});  // on Play: not the joystick's
    Pointer(false, {540, 960});
    EXPECT_EQ(stick->presses(), 1);
    Pointer(true, {700, 500});
    Pointer(true, {750, 520});  // a drag is one press however long it lasts
    EXPECT_EQ(stick->presses(), 2);
}

TEST_F(UiJoystick, DisabledOrHiddenJoystickIgnoresPresses) {
    stick->SetEnabled(false);
    Pointer(true, {700, 500});
    EXPECT_FALSE(stick->dragging());
    // Released before the stick is enabled again, so the press that follows is a new one.
    Pointer(false, {700, 500});
    stick->SetEnabled(true);
    Pointer(true, {700, 500});
    Pointer(true, {800, 500});
    // No frame runs before the check: hiding alone ends the drag and puts the pictures back.
    stick->gameObject().SetActive(false);
    ExpectAtRest("hidden mid-drag");
}

TEST_F(UiJoystick, DeadZoneAppliesToDrags) {
    stick->deadZone = 0.25f;
    Pointer(true, {700, 500});
    // 30 pixels are 20 units, or 0.2 of the range, which is under 0.25. The next move is 45
    // pixels, or 0.3, and is reported unscaled.
    Pointer(true, {700 + 0.2f * 100 * kScale, 500});
    ExpectVecNear(stick->Direction(), {0, 0}, "inside");
    Pointer(true, {700 + 0.3f * 100 * kScale, 500});
    ExpectVecNear(stick->Direction(), {0.3f, 0}, "outside");
}

}  // namespace
