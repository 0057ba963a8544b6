// Text styles: a marked text takes its style's font, scaled size, shadow and outline.
#include <gtest/gtest.h>

#include <memory>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "ui/text_script.h"
#include "ui/text_settings_data.h"

using StandardAssets::SA;

namespace {

// Checks how a TextScript turns a designer's size and a style type into the font, size, shadow and
// outline of the text beside it. The fixture publishes its own style set through the global
// SA::TextSettingsData; a test adjusts that set, builds a text, and styles it by calling Init or
// by activating its object. Styles are read at that moment, so the settings have to be changed
// first. A second fixture at the end installs no set and checks the one the shipped scenes bring
// along.
class TextStyleTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        bold.font = "Bold";
        // Both styles point at the same font settings, so a change to the scale of bold reaches t1
        // and b1 alike. The types t2 and t3 get nothing here, which the test of missing pieces
        // relies on.
        styles.t1.fontSettings = &bold;
        styles.b1.fontSettings = &bold;
        SA::TextSettingsData = &styles;
    }
    void TearDown() override {
        // The global points into this fixture, so it is cleared before the fixture is destroyed
        // and the pointer would dangle.
        SA::TextSettingsData = nullptr;
        GameFixture::TearDown();
    }
    // A text authored at size 14 with the regular font, then styled.
    eng::Text& StyledText(TextType type, int realFontSize, bool active = true) {
        eng::GameObject& o = world->CreateObject("Text");
        if (!active) o.SetActive(false);
        eng::Text& text = o.AddComponent<eng::Text>();
        text.font = "Regular";
        TextScript& script = o.AddComponent<TextScript>();
        script.realFontSize = realFontSize;
        script.textType = type;
        // The script's fields are filled in after it was added, so the styling is run explicitly
        // once they hold their values.
        script.Init();
        return text;
    }
    static bool Errors(const std::string& line) { return eng::Log::Contains(line); }

    FontSettings bold, noFont;
    TextSettingsData styles;
};

TEST_F(TextStyleTest, TheSizeIsTheDesignersSizeTimesTheFontScaleTruncated) {
    struct Case {
        int real;
        float scale;
        int size;
    };
    // The pair 35 and 0.5 is the one that tells truncating from rounding: 17.5 must become 17,
    // while 40 x 1.26 = 50.4 gives 50 either way.
    const Case cases[] = {{40, 1.25f, 50}, {40, 1.26f, 50}, {40, 1, 40}, {35, 0.5f, 17}, {18, 2, 36}};
    for (const Case& c : cases) {
        // Set before the text is built, because the scale is read while styling.
        bold.fontScaleSize = c.scale;
        eng::Text& text = StyledText(TextType::t1, c.real);
        EXPECT_EQ(text.fontSize, c.size) << c.real << " x " << c.scale;
        EXPECT_EQ(text.font, "Bold");
    }
}

TEST_F(TextStyleTest, EffectDistancesScaleWithTheDrawnSizeAndAreSetEvenWhenOff) {
    styles.t1.shadow = true;  // distance (0, -5), outline off at (2, 2)
    // Distances are authored for size 36. At 72 the factor is 72 / 36 = 2, so (0, -5) becomes (0,
    // -10) and (2, 2) becomes (4, 4).
    eng::Text& text = StyledText(TextType::t1, 72);
    auto* shadow = text.gameObject().GetComponent<eng::Shadow>();
    auto* outline = text.gameObject().GetComponent<eng::Outline>();
    ASSERT_TRUE(shadow && outline) << "both effects are added";
    EXPECT_TRUE(shadow->enabled());
    EXPECT_EQ(shadow->effectDistance, eng::Vec2(0, -10));
    EXPECT_EQ(shadow->effectColor, eng::Color(0, 0, 0, 1));
    // The outline is switched off in the style, yet the component exists and already carries its
    // scaled distance.
    EXPECT_FALSE(outline->enabled());
    EXPECT_EQ(outline->effectDistance, eng::Vec2(4, 4));
}

TEST_F(TextStyleTest, ABestFitTextScalesItsEffectsByTheFittedSize) {
    eng::Input::SetScreenSize(720, 1280);
    styles.t1.outline = true;
    eng::GameObject& o = world->CreateObject("Fitted");
    auto& rect = o.AddComponent<eng::RectTransform>();
    // One line of 1.2 em in 40 units leaves room for size 33 at most, so the fit has to end well
    // below the designer's 80.
    rect.sizeDelta = {200, 40};
    eng::Text& text = o.AddComponent<eng::Text>();
    text.text = "A LONGER LINE THAN FITS";
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 8;
    text.resizeTextMaxSize = 80;
    auto& script = o.AddComponent<TextScript>();
    script.realFontSize = 80;
    script.textType = TextType::t1;
    script.Init();
    const int fitted = text.usedFontSize();
    // Without this the test could pass for the wrong reason: if the text were drawn at 80, scaling
    // by the fitted size and by the designer's size would give the same distance.
    ASSERT_LT(fitted, 80);
    // The same reference size of 36 as for a fixed-size text, only with the fitted size on top.
    const float d = fitted / 36.0f;
    EXPECT_EQ(o.GetComponent<eng::Outline>()->effectDistance, eng::Vec2(2 * d, 2 * d));
    // The screen size is shared input state, so it is put back for the tests that follow.
    eng::Input::Reset();
}

TEST_F(TextStyleTest, AButtonLabelTakesTheFontAndSizeButKeepsItsOwnEffects) {
    // Both effects are on in the style, so leaving the label's own outline alone is a rule of the
    // button type and not a result of empty settings.
    styles.b1.shadow = styles.b1.outline = true;
    bold.fontScaleSize = 1.5f;
    eng::GameObject& o = world->CreateObject("Label");
    eng::Text& text = o.AddComponent<eng::Text>();
    auto& own = o.AddComponent<eng::Outline>();
    own.effectDistance = {1, -1};
    own.SetEnabled(false);
    auto& script = o.AddComponent<TextScript>();
    script.realFontSize = 30;
    script.textType = TextType::b1;
    script.Init();
    EXPECT_EQ(text.font, "Bold");
    // 30 x 1.5 = 45.
    EXPECT_EQ(text.fontSize, 45);
    EXPECT_FALSE(own.enabled());
    EXPECT_EQ(own.effectDistance, eng::Vec2(1, -1));
    // The label still has its Outline here, so the null result also shows that an Outline is not
    // found when a Shadow is asked for.
    EXPECT_EQ(o.GetComponent<eng::Shadow>(), nullptr);
}

TEST_F(TextStyleTest, EachMissingPieceOfTheStyleChainIsItsOwnErrorAndTheTextStaysUnscaled) {
    bold.fontScaleSize = 2;
    styles.t3.fontSettings = &noFont;  // t2 has no font settings at all
    struct Case {
        TextType type;
        // The text expected in the log; with nullptr the log must stay empty.
        const char* error;  // nullptr: none
    };
    const Case cases[] = {
        {TextType::t2, "textSettings t2 FontSettings null"},
        {TextType::t3, "textSettings t3 FontSettings Font null"},
        {TextType::none, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count below covers this text alone.
        eng::Log::Clear();
        eng::Text& text = StyledText(c.type, 40);
        // The designer's 40 still replaces the authored 14; only the font and the scaling are
        // missing.
        EXPECT_EQ(text.fontSize, 40) << TextTypeName(c.type);
        EXPECT_EQ(text.font, "Regular") << TextTypeName(c.type);
        EXPECT_EQ(text.gameObject().GetComponent<eng::Outline>(), nullptr);
        if (c.error) {
            // Exactly one entry: the first gap in the chain is reported and no follow-up errors
            // come after it.
            EXPECT_EQ(eng::Log::Entries().size(), 1u) << TextTypeName(c.type);
            EXPECT_TRUE(Errors(c.error)) << c.error;
        } else {
            EXPECT_TRUE(eng::Log::Entries().empty());
        }
    }
}

TEST_F(TextStyleTest, WithoutAStyleSetAStyledTextIsAnErrorAtItsDesignersSize) {
    // Takes away the whole set that SetUp installed, one link earlier in the chain than a style
    // without a font.
    SA::TextSettingsData = nullptr;
    eng::Text& text = StyledText(TextType::t1, 40);
    EXPECT_TRUE(Errors("TextSettings null"));
    EXPECT_EQ(text.fontSize, 40);
    eng::Log::Clear();
    StyledText(TextType::none, 40);
    EXPECT_TRUE(eng::Log::Entries().empty()) << "an unstyled text is left alone silently";
}

TEST_F(TextStyleTest, EnablingAgainRestylesFromTheCurrentStyleSet) {
    eng::GameObject& o = world->CreateObject("Line");
    o.SetActive(false);  // configured before it first shows, as a loaded text is
    eng::Text& text = o.AddComponent<eng::Text>();
    auto& script = o.AddComponent<TextScript>();
    script.realFontSize = 20;
    script.textType = TextType::t1;
    // Init is not called in this test; activating the object is what runs the styling, here with
    // the default scale of 1.
    o.SetActive(true);
    EXPECT_EQ(text.fontSize, 20);
    bold.fontScaleSize = 2;
    styles.t1.outline = true;
    // Switched off and on so that the script is enabled afresh and reads the changed scale and
    // outline: 20 x 2 = 40.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(text.fontSize, 40);
    ASSERT_NE(o.GetComponent<eng::Outline>(), nullptr);
    EXPECT_TRUE(o.GetComponent<eng::Outline>()->enabled());
}

}  // namespace

namespace {

class ShippedTextStyles : public test::GameFixture {};

TEST_F(ShippedTextStyles, EveryTextOfTheIslandTakesAStyleAndTheStyleChainIsComplete) {
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
    ASSERT_NE(SA::TextSettingsData, nullptr) << "the settings name the style set";
    // The type none is left out because it stands for a text without a style.
    for (TextType t : {TextType::t1, TextType::t2, TextType::t3, TextType::t4, TextType::b1}) {
        const TextSettings* style = SA::TextSettingsData->Style(t);
        ASSERT_TRUE(style && style->fontSettings) << TextTypeName(t);
        EXPECT_FALSE(style->fontSettings->font.empty()) << TextTypeName(t);
    }
    // Runs frames until the scene with build index 1 is active, at most 240 of them, so a startup
    // that hangs ends in the assertion below instead of an endless loop.
    for (int frame = 0; frame < 240 && world->activeSceneBuildIndex() != 1; ++frame) Step();
    ASSERT_EQ(world->activeSceneBuildIndex(), 1);
    Step();
    std::vector<eng::Text*> texts;
    for (eng::GameObject* root : world->Roots()) root->GetComponentsInChildren(texts, true);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(texts.size(), 40u);
    for (eng::Text* text : texts) {
        auto* script = text->gameObject().GetComponent<TextScript>();
        const std::string path = SA::GetHierachyPath(text->transform());
        ASSERT_NE(script, nullptr) << path << " has no text style";
        EXPECT_NE(script->textType, TextType::none) << path;
    }
    // Both spellings are searched because the messages differ in their first letter: "TextSettings
    // null" for a missing set, "textSettings t2 ..." for a gap inside one.
    for (const auto& e : eng::Log::Entries()) {
        EXPECT_EQ(e.text.find("TextSettings"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("textSettings"), std::string::npos) << e.text;
    }
}

}  // namespace
