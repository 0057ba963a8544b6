// Text measuring and best fit.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using eng::Vec2;

// Checks the built-in text estimate first, then the best-fit search that builds on it, and last
// the Text component that uses both. The estimate takes a character as 0.55 em wide and a line as
// 1.2 em high, so the expected sizes can be worked out by hand. Two tables drive the free
// functions, and a fixture with a canvas and one label covers units, caching and an installed
// measure. That measure is global, so the fixture removes it after each test.
struct MeasureCase {
    const char* what;
    const char* text;
    float fontSize;
    // Zero turns wrapping off, so the text breaks only at its own line breaks.
    float wrapWidth;
    Vec2 expected;
};

// At 20 units a character is 11 wide and a line 24 high.
const MeasureCase kMeasureCases[] = {
    {"one line", "HELLO", 20, 0, {55, 24}},
    {"empty", "", 20, 0, {0, 0}},
    {"line breaks, widest line counts", "AB\nABCD\n", 20, 0, {44, 72}},
    {"no wrap runs on", "aaa bbb ccc", 20, 0, {121, 24}},
    {"wraps between words", "aaa bbb ccc", 20, 80, {77, 48}},
    {"a word that fits exactly stays", "aaa bbb ccc", 20, 121, {121, 24}},
    {"long word is split", "abcdefghij", 20, 55, {55, 48}},
    {"long word after a short one", "ab abcdefgh", 20, 55, {55, 72}},
    {"multi-byte characters count once", "\xC3\xA9t\xC3\xA9", 20, 0, {33, 24}},
    {"narrower than a character overflows", "abc", 20, 5, {11, 72}},
};

// Two rows traced: "aaa bbb ccc" in 80 units keeps "aaa bbb" at 7 x 11 = 77 and moves "ccc" down,
// and the space at the break adds no width. "ab abcdefgh" in 55 units becomes "ab", "abcde" and
// "fgh", three lines or 72 high. A trailing line break counts as one more line, which is why the
// row with two breaks is also 72 high.
TEST(UiTextMeasure, MonospaceEstimate) {
    for (const MeasureCase& c : kMeasureCases) {
        Vec2 size = eng::EstimateTextSize("", c.fontSize, c.text, c.wrapWidth);
        EXPECT_NEAR(size.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(size.y, c.expected.y, 1e-3f) << c.what;
    }
}

struct FitCase {
    const char* what;
    const char* text;
    Vec2 box;
    // Decides whether the width of the box may break lines or only limits them.
    bool wrap;
    int expected;
};

// Range 10..40.
const FitCase kFitCases[] = {
    {"height limits a short word", "HELLO", {110, 24}, false, 20},
    {"width limits a long line", "HELLO WORLD", {121, 200}, false, 20},
    {"everything fits: the maximum", "OK", {1000, 1000}, false, 40},
    {"nothing fits: the minimum", "A very long sentence", {10, 10}, false, 10},
    // One word per line: 3 * 1.2 * s <= 60 gives 16; two words per line would need s <= 12.
    {"wrapping trades width for lines", "aaaaaaa bbbbbbb ccccccc", {100, 60}, true, 16},
};

TEST(UiTextBestFit, PicksTheLargestSizeThatFits) {
    for (const FitCase& c : kFitCases) {
        int size = eng::BestFitFontSize(c.text, "", c.box, 10, 40, c.wrap, nullptr);
        EXPECT_EQ(size, c.expected) << c.what;
        // The ends of the range are left out: at 40 a larger size might fit but is not allowed,
        // and at 10 the text may not fit at all.
        if (size < 40 && size > 10) {
            // It fits, and one size up does not.
            Vec2 at = eng::EstimateTextSize("", float(size), c.text, c.wrap ? c.box.x : 0);
            // The wrap width has to follow the case here too; a wrapped text measured as one line
            // would look too wide.
            Vec2 above = eng::EstimateTextSize("", float(size + 1), c.text, c.wrap ? c.box.x : 0);
            // The tolerance is for exact fits such as 20 x 1.2 against a box 24 high, where float
            // rounding could land just above.
            EXPECT_TRUE(at.x <= c.box.x + 1e-3f && at.y <= c.box.y + 1e-3f) << c.what;
            EXPECT_FALSE(above.x <= c.box.x && above.y <= c.box.y) << c.what;
        }
    }
}

// The box has plenty of room, so the 30 comes from the range alone: a maximum below the minimum
// does not pull the result down to 12.
TEST(UiTextBestFit, ReversedRangeGivesTheMinimum) {
    EXPECT_EQ(eng::BestFitFontSize("OK", "", {1000, 1000}, 30, 12, false, nullptr), 30);
}

// A renderer's measure: four times as wide as the estimate, and it records the font asked for.
std::string g_lastFont;
Vec2 WideMeasure(std::string_view font, float size, std::string_view text, float wrap) {
    // Copied into a string because a string_view does not own its characters and the test reads
    // the name after the call.
    g_lastFont = std::string(font);
    Vec2 estimate = eng::EstimateTextSize(font, size, text, wrap);
    return {estimate.x * 4, estimate.y};
}

// The measure is a plain function without state of its own, so the count lives in a global that a
// test sets to zero first.
int g_measureCalls = 0;
Vec2 CountingMeasure(std::string_view font, float size, std::string_view text, float wrap) {
    ++g_measureCalls;
    return eng::EstimateTextSize(font, size, text, wrap);
}

class UiTextComponent : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterUiTypes();
        eng::GameObject& c = world.CreateObject("Canvas");
        c.AddComponent<eng::Canvas>();
        c.AddComponent<eng::CanvasScaler>();
        eng::GameObject& o = world.CreateObject("Label", &c.transform());
        // The world owns the objects; rect and label only point into it, so that tests can change
        // them.
        rect = &o.AddComponent<eng::RectTransform>();
        rect->sizeDelta = {110, 24};
        label = &o.AddComponent<eng::Text>();
        label->text = "HELLO";
        label->font = "title";
        // Differs from the 20 that best fit finds for this box, so a test can tell which of the
        // two was used.
        label->fontSize = 33;
        label->resizeTextMinSize = 10;
        label->resizeTextMaxSize = 40;
        label->wrap = false;
    }
    void TearDown() override {
        // Done here and not at the end of a test, so the estimate is back even when an assertion
        // ends the test early.
        eng::SetTextMeasure(nullptr);
        eng::Input::Reset();
    }
    eng::World world;
    eng::RectTransform* rect = nullptr;
    eng::Text* label = nullptr;
};

TEST_F(UiTextComponent, FixedSizeWithoutBestFit) { EXPECT_EQ(label->usedFontSize({720, 1280}), 33); }

TEST_F(UiTextComponent, BestFitWorksInCanvasUnitsAtAnyScreenSize) {
    label->resizeTextForBestFit = true;
    EXPECT_EQ(label->usedFontSize({720, 1280}), 20);
    // The answer is in canvas units: a screen 1.5 times as large scales box and text together and
    // must not change it.
    EXPECT_EQ(label->usedFontSize({1080, 1920}), 20);
}

TEST_F(UiTextComponent, BestFitFollowsChangesToTextAndRect) {
    label->resizeTextForBestFit = true;
    EXPECT_EQ(label->usedFontSize({720, 1280}), 20);
    label->text = "HELLO WORLD";  // 11 characters in 110 units: 0.55 * s * 11 <= 110 -> 18
    // The changes come between calls on the same label, so a remembered size must be dropped when
    // the text, the rectangle or the limits differ.
    EXPECT_EQ(label->usedFontSize({720, 1280}), 18);
    rect->sizeDelta = {1000, 1000};
    EXPECT_EQ(label->usedFontSize({720, 1280}), 40);
    label->resizeTextMaxSize = 30;
    EXPECT_EQ(label->usedFontSize({720, 1280}), 30);
}

TEST_F(UiTextComponent, BestFitUsesTheInstalledMeasure) {
    label->resizeTextForBestFit = true;
    eng::SetTextMeasure(&WideMeasure);
    EXPECT_EQ(label->usedFontSize({720, 1280}), 10);  // 4 * 2.75 * s <= 110 -> s <= 10
    EXPECT_EQ(g_lastFont, "title");
    eng::SetTextMeasure(nullptr);
    // Text and rectangle are the same as for the 10 above, so changing the measure must also make
    // a remembered size invalid.
    EXPECT_EQ(label->usedFontSize({720, 1280}), 20);
}

TEST_F(UiTextComponent, UnchangedTextIsNotMeasuredAgain) {
    label->resizeTextForBestFit = true;
    eng::SetTextMeasure(&CountingMeasure);
    g_measureCalls = 0;
    label->usedFontSize({720, 1280});
    int first = g_measureCalls;
    // Guards the comparison below, which would also hold if the measure were never called.
    EXPECT_GT(first, 0);
    label->usedFontSize({720, 1280});
    EXPECT_EQ(g_measureCalls, first);
}

}  // namespace
