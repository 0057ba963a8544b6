// Canvas scaling and rect layout: the arithmetic and the chain through a canvas hierarchy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using eng::RectLayout;
using eng::UiRect;
using eng::Vec2;

// Compares the four numbers of a rect separately, so a failure shows which one is off, and the
// label tells which table row or object it came from. Callers whose scale is inexact, such as 8/3,
// pass a looser tolerance than the default.
void ExpectRectNear(const UiRect& actual, const UiRect& expected, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance) << what;
    EXPECT_NEAR(actual.size.x, expected.size.x, tolerance) << what;
    EXPECT_NEAR(actual.size.y, expected.size.y, tolerance) << what;
}

// ---------------------------------------------------------------- scale factor

struct ScaleCase {
    const char* what;
    Vec2 screen;
    // Weight between the two ratios: 0 takes screen width over reference width, 1 takes height
    // over height. The table also holds 3 and -1 to pin the clamping to that range.
    float match;
    float expected;
};

// Reference 720x1280. A linear blend would give 1.755 for the wide screen at 0.5.
const ScaleCase kScaleCases[] = {
    {"reference screen", {720, 1280}, 0, 1},
    {"reference screen, height", {720, 1280}, 1, 1},
    {"1080x1920 follows width", {1080, 1920}, 0, 1.5f},
    {"1080x1920 follows height", {1080, 1920}, 1, 1.5f},
    {"wide, width", {1920, 1080}, 0, 1920.0f / 720},
    {"wide, height", {1920, 1080}, 1, 1080.0f / 1280},
    {"wide, halfway is the geometric mean", {1920, 1080}, 0.5f, 1.5f},
    {"match above 1 acts as 1", {1920, 1080}, 3, 1080.0f / 1280},
    {"match below 0 acts as 0", {1920, 1080}, -1, 1920.0f / 720},
};

// Blending the logarithms gives the wide screen at 0.5 a scale of sqrt(2.6667 * 0.84375) =
// sqrt(2.25) = 1.5. At 1080x1920 both ratios are 1.5, so the match value makes no difference
// there.
TEST(UiCanvasScale, BlendsWidthAndHeightLogarithmically) {
    for (const ScaleCase& c : kScaleCases)
        EXPECT_NEAR(eng::CanvasScaleFactor(c.screen, {720, 1280}, c.match), c.expected, 1e-4f) << c.what;
}

// A zero screen width would give a zero scale and a zero reference size would divide by zero, so
// both must fall back to exactly 1.
TEST(UiCanvasScale, DegenerateSizesGiveOne) {
    EXPECT_EQ(eng::CanvasScaleFactor({0, 1280}, {720, 1280}, 0), 1);
    EXPECT_EQ(eng::CanvasScaleFactor({720, 1280}, {0, 0}, 0.5f), 1);
}

// ---------------------------------------------------------------- one rect in its parent

struct LayoutCase {
    const char* what;
    // The brace lists below rely on the field order anchorMin, anchorMax, pivot, anchoredPosition,
    // sizeDelta.
    RectLayout layout;
    UiRect expected;
};

// Parent at (10, 20), 400 x 800.
const UiRect kParent{{10, 20}, {400, 800}};
// Size is the anchor span plus sizeDelta, and the pivot lands on the matching fraction of that
// span plus anchoredPosition. For the moved stretch row: width 400 - 20 = 380, height 800 - 20 =
// 780, pivot at (10 + 10, 820 - 10) = (20, 810), and with pivot y = 1 the lower edge is 810 - 780
// = 30. The parent is off the origin so that forgetting its offset fails.
const LayoutCase kLayoutCases[] = {
    {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {{160, 395}, {100, 50}}},
    {"centred and moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {100, 50}}, {{190, 355}, {100, 50}}},
    {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {5, 7}, {100, 50}}, {{15, 27}, {100, 50}}},
    {"top-right corner, inset", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}, {{300, 760}, {100, 50}}},
    {"top-right anchor, centre pivot", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {{360, 795}, {100, 50}}},
    {"stretch fills", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {{10, 20}, {400, 800}}},
    {"stretch with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}}, {{20, 40}, {380, 760}}},
    {"stretch, top-left pivot, moved", {{0, 0}, {1, 1}, {0, 1}, {10, -10}, {-20, -20}}, {{20, 30}, {380, 780}}},
    {"bottom bar stretches across", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}}, {{10, 20}, {400, 120}}},
    {"right column stretches up", {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {80, -100}}, {{330, 70}, {80, 700}}},
};

TEST(UiRectLayout, PlacesChildByAnchorsPivotAndSize) {
    for (const LayoutCase& c : kLayoutCases) ExpectRectNear(eng::LayoutChildRect(kParent, c.layout), c.expected, c.what);
}

// Checks that AnchoredPositionFor is the inverse of LayoutChildRect. In the centred row the anchor
// point is (210, 420), so the position becomes (-87, 36) and the rect's lower-left corner (73,
// 431). The layout passed in keeps its old anchoredPosition, which must not leak into the answer.
TEST(UiRectLayout, AnchoredPositionForPutsThePivotOnThePoint) {
    for (const LayoutCase& c : kLayoutCases) {
        RectLayout moved = c.layout;
        moved.anchoredPosition = eng::AnchoredPositionFor(kParent, c.layout, {123, 456});
        UiRect r = eng::LayoutChildRect(kParent, moved);
        // The product is per axis, so this is the pivot's place inside the finished rect.
        Vec2 pivotAt = r.min + r.size * moved.pivot;
        EXPECT_NEAR(pivotAt.x, 123, 1e-3f) << c.what;
        EXPECT_NEAR(pivotAt.y, 456, 1e-3f) << c.what;
    }
}

// The rect is closed on both sides: its far corner is (10 + 20, 10 + 30) = (30, 40), and that
// point still counts as inside.
TEST(UiRectLayout, ContainsIncludesEdgesOnly) {
    UiRect r{{10, 10}, {20, 30}};
    EXPECT_TRUE(r.Contains({10, 10}));
    EXPECT_TRUE(r.Contains({30, 40}));
    EXPECT_FALSE(r.Contains({9.9f, 20}));
    EXPECT_FALSE(r.Contains({20, 40.1f}));
    // Rects have y growing upward. The top edge is at 40, so it lies 60 below the top of a space
    // 100 high.
    EXPECT_FLOAT_EQ(r.TopLeftY(100), 60);
}

// ---------------------------------------------------------------- a canvas hierarchy

// A portrait HUD: full-screen canvas, a panel inset 40 units, a button in the panel's
// top-right corner and a bar along the canvas bottom.
class UiCanvasLayout : public ::testing::Test {
protected:
    // Types are registered before the first component is added, and parents are made before the
    // rects that hang from them. The easing test calls this again for a fresh hierarchy: the
    // pointers then move to the new objects while the old ones stay in the world.
    void SetUp() override {
        eng::RegisterUiTypes();
        canvasObject = &world.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<eng::Canvas>();
        scaler = &canvasObject->AddComponent<eng::CanvasScaler>();
        // With stretched anchors a sizeDelta of -80 takes 40 units off both sides, because the
        // pivot is central.
        panel = &AddRect("Panel", canvasObject, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}});
        button = &AddRect("Button", &panel->gameObject(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}});
        bar = &AddRect("Bar", canvasObject, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {200, 100}});
    }
    // The screen size in Input is static state, so a size set by one test would otherwise reach
    // the next.
    void TearDown() override { eng::Input::Reset(); }

    // Makes an object under the given parent, or a root object when the parent is null, and copies
    // the layout into its RectTransform field by field. The returned reference points into the
    // world and must not outlive it.
    eng::RectTransform& AddRect(const char* name, eng::GameObject* parent, const RectLayout& l) {
        eng::GameObject& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        auto& rt = o.AddComponent<eng::RectTransform>();
        rt.anchorMin = l.anchorMin;
        rt.anchorMax = l.anchorMax;
        rt.pivot = l.pivot;
        rt.anchoredPosition = l.anchoredPosition;
        rt.sizeDelta = l.sizeDelta;
        return rt;
    }

    // Owns the objects behind the raw pointers below.
    eng::World world;
    eng::GameObject* canvasObject = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::CanvasScaler* scaler = nullptr;
    eng::RectTransform* panel = nullptr;
    eng::RectTransform* button = nullptr;
    eng::RectTransform* bar = nullptr;
};

// At scale 1 the expected numbers are the layout itself. The panel's top-right corner is (680,
// 1240); the button steps back 10 and then its own 200 x 100, giving (470, 1130). The bar is
// centred on x = 360 and starts at 260.
TEST_F(UiCanvasLayout, ReferenceScreenIsOneToOne) {
    Vec2 screen{720, 1280};
    ExpectRectNear(panel->ScreenRect(screen), {{40, 40}, {640, 1200}}, "panel");
    ExpectRectNear(button->ScreenRect(screen), {{470, 1130}, {200, 100}}, "button");
    ExpectRectNear(bar->ScreenRect(screen), {{260, 20}, {200, 100}}, "bar");
}

TEST_F(UiCanvasLayout, LargerPortraitScalesEverythingTogether) {
    // Both ratios are 1.5 for this screen, so either end of the match range must give the same
    // rects, for example 470 * 1.5 = 705 for the button's left edge.
    for (float match : {0.0f, 1.0f}) {
        scaler->matchWidthOrHeight = match;
        Vec2 screen{1080, 1920};
        ExpectRectNear(panel->ScreenRect(screen), {{60, 60}, {960, 1800}}, "panel");
        ExpectRectNear(button->ScreenRect(screen), {{705, 1695}, {300, 150}}, "button");
        ExpectRectNear(bar->ScreenRect(screen), {{390, 30}, {300, 150}}, "bar");
        // Canvas units do not change with the screen when the aspect stays.
        ExpectRectNear(button->CanvasRect(screen), {{470, 1130}, {200, 100}}, "button in canvas units");
    }
}

TEST_F(UiCanvasLayout, WideScreenFollowsWidthOrHeight) {
    Vec2 screen{1920, 1080};
    scaler->matchWidthOrHeight = 0;  // 8/3 pixels per unit; the canvas is 720 x 405 units
    // Expected values are written in terms of the scale: margins and sizes grow with it, while the
    // screen edges they are measured from stay in pixels.
    float s = 1920.0f / 720;
    ExpectRectNear(panel->ScreenRect(screen), {{40 * s, 40 * s}, {1920 - 80 * s, 1080 - 80 * s}}, "panel, width", 1e-2f);
    ExpectRectNear(bar->ScreenRect(screen), {{960 - 100 * s, 20 * s}, {200 * s, 100 * s}}, "bar, width", 1e-2f);
    // In canvas units the top is at 405. The button's lower edge is 150 below it: 40 of panel
    // margin, 10 of inset and 100 of height.
    ExpectRectNear(button->CanvasRect(screen), {{470, 405 - 150}, {200, 100}}, "button, width", 1e-2f);

    // The new match value must show in the very next query, with no world step between, so a
    // cached scale would fail here.
    scaler->matchWidthOrHeight = 1;  // 0.84375 pixels per unit; the canvas is 2275.6 x 1280 units
    s = 1080.0f / 1280;
    ExpectRectNear(panel->ScreenRect(screen), {{40 * s, 40 * s}, {1920 - 80 * s, 1080 - 80 * s}}, "panel, height", 1e-2f);
    ExpectRectNear(bar->ScreenRect(screen), {{960 - 100 * s, 20 * s}, {200 * s, 100 * s}}, "bar, height", 1e-2f);
    // The button's left edge is 40 + 10 + 200 = 250 units from the right of the screen and its
    // lower edge 150 units from the top.
    ExpectRectNear(button->ScreenRect(screen), {{1920 - 250 * s, 1080 - 150 * s}, {200 * s, 100 * s}}, "button, height",
                   1e-2f);
}

// A disabled scaler counts as scale 1, so the canvas becomes 1080 x 1920 units and the button
// keeps its 200 x 100 size in pixels, at (830, 1770).
TEST_F(UiCanvasLayout, WithoutScalerOrWithScalerDisabledPixelsAreUnits) {
    scaler->SetEnabled(false);
    ExpectRectNear(button->ScreenRect({1080, 1920}), {{1080 - 250, 1920 - 150}, {200, 100}}, "disabled scaler");
}

// An object with no RectTransform hands its parent's rect down unchanged, so a stretched
// grandchild is measured against the button: 10 off each side of 200 x 100 leaves 180 x 80.
TEST_F(UiCanvasLayout, ObjectWithoutRectTakesItsParentsRect) {
    eng::GameObject& plain = world.CreateObject("Plain", &button->transform());
    eng::GameObject& inner = world.CreateObject("Inner", &plain.transform());
    auto& rt = inner.AddComponent<eng::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {-20, -20};
    // PlaceUiObject works on the object itself, so it can answer for one that has no RectTransform
    // to ask.
    ExpectRectNear(eng::PlaceUiObject(plain, {720, 1280}).screenRect(), {{470, 1130}, {200, 100}}, "plain");
    ExpectRectNear(rt.ScreenRect({720, 1280}), {{480, 1140}, {180, 80}}, "inner");
}

// Called without a size, ScreenRect must read the current Input size. Comparing with the explicit
// call keeps this test free of layout numbers.
TEST_F(UiCanvasLayout, ScreenRectDefaultsToInputScreenSize) {
    eng::Input::SetScreenSize(1080, 1920);
    ExpectRectNear(button->ScreenRect(), button->ScreenRect({1080, 1920}), "input screen");
}

// The root is the outermost canvas, not the nearest one. The expected rect equals the one without
// nesting, so the inner canvas must neither apply a second scale nor start a new layout space.
TEST_F(UiCanvasLayout, NestedCanvasIsLaidOutAsARect) {
    panel->gameObject().AddComponent<eng::Canvas>().sortingOrder = 9;
    EXPECT_EQ(eng::RootCanvasOf(button->gameObject()), canvas);
    ExpectRectNear(button->ScreenRect({1080, 1920}), {{705, 1695}, {300, 150}}, "button under nested canvas");
}

TEST_F(UiCanvasLayout, SetScreenPositionMovesThePivotThere) {
    Vec2 screen{1080, 1920};
    // The button's pivot is its top-right corner. Its anchor is at pixel (1020, 1860), so the
    // stored position becomes (-720 / 1.5, -1260 / 1.5) = (-480, -840) in canvas units.
    button->SetScreenPosition({300, 600}, screen);
    UiRect r = button->ScreenRect(screen);
    Vec2 pivotAt = r.min + r.size * button->pivot;
    EXPECT_NEAR(pivotAt.x, 300, 1e-3f);
    EXPECT_NEAR(pivotAt.y, 600, 1e-3f);
}

// Easing toward a point places the rect exactly where reading its screen rect and setting
// its screen position would, in every kind of hierarchy the shortcut walks differently.
TEST_F(UiCanvasLayout, MovingTowardAPointLandsWhereReadingAndSettingWould) {
    struct Case {
        const char* what;
        // Run after SetUp in the loop below, not when the table is built, so the lambdas pick up
        // the pointers of the fresh hierarchy.
        std::function<eng::RectTransform*()> arrange;
    };
    const Case cases[] = {
        {"button in a panel", [this] { return button; }},
        {"panel scaled by a pop-up", [this] {
             // Unequal factors on x and y, so swapping or sharing the axes would show.
             panel->transform().SetLocalScale({0.7f, 1.3f, 1});
             return button;
         }},
        {"nested canvas above", [this] {
             panel->gameObject().AddComponent<eng::Canvas>();
             return button;
         }},
        {"plain object between", [this] {
             eng::GameObject& plain = world.CreateObject("Plain", &panel->transform());
             // Partly stretched anchors and an uneven pivot make each term of the layout count.
             return &AddRect("Inner", &plain, {{0.2f, 0.1f}, {0.3f, 0.9f}, {0.25f, 0.75f}, {3, -7}, {33, 17}});
         }},
        {"its own canvas under a bare parent", [this] {
             // The bare parent has neither rect nor canvas, so the rect being moved belongs to the
             // root canvas object itself.
             eng::GameObject& bare = world.CreateObject("Bare");
             eng::RectTransform& own = AddRect("Own", &bare, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {5, 5}, {60, 40}});
             own.gameObject().AddComponent<eng::Canvas>();
             return &own;
         }},
        {"world-space canvas", [this] {
             canvas->renderMode = eng::RenderMode::WorldSpace;
             // In world space the canvas needs a rect of its own, since the screen no longer
             // supplies one.
             canvasObject->AddComponent<eng::RectTransform>().sizeDelta = {4, 2};
             return button;
         }},
        {"no parent", [this] {
             return &AddRect("Loose", nullptr, {{1, 0}, {1, 0}, {1, 0}, {-12, 9}, {50, 50}});
         }},
    };
    const Vec2 screen{1080, 1920};
    const Vec2 target{313.3f, 1201.7f};
    for (const Case& c : cases) {
        // Builds a new hierarchy per case, so a scaled panel, an added canvas or a changed render
        // mode does not carry over to the next one.
        SetUp();
        eng::RectTransform* rect = c.arrange();
        // No movement, a small step as in one frame of easing, and a full jump to the target.
        for (float share : {0.0f, 0.0833f, 1.0f}) {
            const Vec2 start = rect->anchoredPosition;
            const UiRect now = rect->ScreenRect(screen);
            const Vec2 at = now.min + now.size * rect->pivot;
            // The long way: read the pivot's pixel position, go the given share of the distance,
            // and set it.
            rect->SetScreenPosition(at + (target - at) * share, screen);
            const Vec2 expected = rect->anchoredPosition;
            // Both routes must start from the same position, or the second would ease from where
            // the first ended.
            rect->anchoredPosition = start;
            rect->MoveScreenPositionToward(target, share, screen);
            // Exact float equality, with no tolerance: reordering the arithmetic in either route
            // can break this even when the result looks the same on screen.
            EXPECT_EQ(rect->anchoredPosition.x, expected.x) << c.what << " at " << share;
            EXPECT_EQ(rect->anchoredPosition.y, expected.y) << c.what << " at " << share;
            rect->anchoredPosition = start;
        }
    }
}

TEST_F(UiCanvasLayout, WorldSpaceCanvasUsesItsOwnRectInLocalUnits) {
    canvas->renderMode = eng::RenderMode::WorldSpace;
    auto& own = canvasObject->AddComponent<eng::RectTransform>();
    own.sizeDelta = {4, 2};
    // The fixture's sizes are meant for hundreds of units. A sizeDelta of -80 on a canvas 4 wide
    // would give a negative width.
    panel->sizeDelta = {-1, -1};
    button->sizeDelta = {1, 0.5f};
    button->anchoredPosition = {0, 0};
    // The same at any screen size: the scaler does not apply in world space.
    for (Vec2 screen : {Vec2(720, 1280), Vec2(1920, 1080)}) {
        // The canvas rect spans -2..2 by -1..1 about its pivot. The panel loses half a unit per
        // side, which leaves 3 x 1 from (-1.5, -0.5), and the button hangs from its top-right
        // corner (1.5, 0.5).
        ExpectRectNear(panel->ScreenRect(screen), {{-1.5f, -0.5f}, {3, 1}}, "panel");
        ExpectRectNear(button->ScreenRect(screen), {{0.5f, 0}, {1, 0.5f}}, "button");
    }
}

TEST_F(UiCanvasLayout, ObjectUnderNoCanvasIsLaidOutOnTheScreen) {
    eng::GameObject& loose = world.CreateObject("Loose");
    auto& rt = loose.AddComponent<eng::RectTransform>();
    // Anchors and pivot share the bottom-right corner, so the rect starts at 1080 - 50 = 1030.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 0};
    rt.sizeDelta = {50, 50};
    eng::UiPlacement where = eng::PlaceUiObject(loose, {1080, 1920});
    // A null root canvas is a valid answer here: the screen then acts as the parent rect at one
    // pixel per unit.
    EXPECT_EQ(where.rootCanvas, nullptr);
    EXPECT_EQ(where.scale, 1);
    ExpectRectNear(where.screenRect(), {{1030, 0}, {50, 50}}, "loose");
}

// ---------------------------------------------------------------- hierarchy order

TEST(UiHierarchyOrder, ParentsFirstThenSiblingSubtreesInOrder) {
    eng::World world;
    eng::GameObject& root = world.CreateObject("Root");
    eng::GameObject& a = world.CreateObject("A", &root.transform());
    eng::GameObject& a1 = world.CreateObject("A1", &a.transform());
    eng::GameObject& b = world.CreateObject("B", &root.transform());
    eng::GameObject& other = world.CreateObject("Other");
    // Depth-first: Root, A, A1, B.
    const eng::Transform* order[] = {&root.transform(), &a.transform(), &a1.transform(), &b.transform()};
    // Tries all 16 pairs, including each object with itself, which must be false as in a strict
    // order. A1 comes before B although it is deeper, because A's whole subtree goes first.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(eng::HierarchyBefore(*order[i], *order[j]), i < j) << i << " before " << j;
    // Objects under different roots have no order: both directions are false, so a sort across
    // trees cannot rely on this function alone.
    EXPECT_FALSE(eng::HierarchyBefore(a.transform(), other.transform()));
    EXPECT_FALSE(eng::HierarchyBefore(other.transform(), a.transform()));
}

}  // namespace

namespace {

// Pop-ups scale UI objects through their transform: the rect shrinks about its pivot, and
// its children with it.
TEST(UiTransformScale, ScaleShrinksTheRectAboutItsPivotWithItsChildren) {
    eng::RegisterEngineTypes();
    eng::World world;
    auto& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<eng::Canvas>();
    auto& panelObject = world.CreateObject("Panel", &canvasObject.transform());
    auto& panel = panelObject.AddComponent<eng::RectTransform>();
    // Both anchors are at the canvas corner, so the pivot stays at (100, 100) however the panel is
    // scaled, and the unscaled left edge is 100 - 80 / 2 = 60.
    panel.anchorMin = panel.anchorMax = {0, 0};
    panel.pivot = {0.5f, 0.5f};
    panel.anchoredPosition = {100, 100};
    panel.sizeDelta = {80, 40};
    auto& childObject = world.CreateObject("Child", &panelObject.transform());
    auto& child = childObject.AddComponent<eng::RectTransform>();
    child.anchorMin = {0, 0};
    child.anchorMax = {0, 0};
    child.pivot = {0, 0};
    child.anchoredPosition = {0, 0};
    child.sizeDelta = {20, 10};
    const eng::Vec2 screen(400, 400);
    eng::UiRect full = panel.CanvasRect(screen);
    EXPECT_FLOAT_EQ(full.min.x, 60);
    EXPECT_FLOAT_EQ(full.size.x, 80);
    // Scaling about the pivot moves the lower-left corner from (60, 80) to (80, 90). Scaling about
    // the corner would give the right size but fail the centre checks below.
    panelObject.transform().SetLocalScale({0.5f, 0.5f, 1});
    eng::UiRect half = panel.CanvasRect(screen);
    EXPECT_FLOAT_EQ(half.size.x, 40);
    EXPECT_FLOAT_EQ(half.size.y, 20);
    EXPECT_FLOAT_EQ(half.min.x + half.size.x / 2, 100);  // still centred on its pivot
    EXPECT_FLOAT_EQ(half.min.y + half.size.y / 2, 100);
    eng::UiRect c = child.CanvasRect(screen);
    EXPECT_FLOAT_EQ(c.min.x, half.min.x);  // the child sits at the scaled corner
    // The child's own scale is still 1. Its width goes from 20 to 10 through the parent's scale.
    EXPECT_FLOAT_EQ(c.size.x, 10);
    // A pop-up can pass through zero scale, and the rect must collapse to zero width there.
    panelObject.transform().SetLocalScale({0, 0, 1});
    EXPECT_FLOAT_EQ(panel.CanvasRect(screen).size.x, 0);
}

}  // namespace
