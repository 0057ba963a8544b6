/*
 * Estimates how large a text will be and picks the font size a text component uses.
 * EstimateTextSize splits text at line breaks, wraps each paragraph by character count and turns
 * the counts into widths and heights. BestFitFontSize tries sizes with a measuring function, which
 * may be replaced through SetTextMeasure. Text::usedFontSize runs that search for best-fit text
 * and caches its result until an input changes.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/input.h"
#include "platform/ui.h"

namespace eng {

namespace {

constexpr const char* kTextAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
// Both factors are multiples of the font size: at size 20 a character counts as 11 wide and a line
// as 24 high.
constexpr float kCharWidthEm = 0.55f;
constexpr float kLineHeightEm = 1.2f;
// Measured sizes are sums of floats; a size that fits exactly must still count.
constexpr float kFitSlack = 1e-3f;

// Null means that the built-in estimate is used, so GetTextMeasure returns a callable function
// either way.
TextMeasureFn g_measure = nullptr;

int CodePoints(std::string_view s) {
    int n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Greedy wrap of one paragraph in whole characters; words longer than a line are split.
void WrapParagraph(std::string_view paragraph, int maxChars, int& lines, int& widest) {
    // For "one two three" and 7 characters a line, "one two" fills the first line and "three"
    // starts the second: 2 lines, widest 7.
    int lineLength = 0;
    auto newLine = [&] {
        widest = std::max(widest, lineLength);
        ++lines;
        lineLength = 0;
    };
    // Counted before any word is read, so an empty paragraph still takes a line: "a\n\nb" gives 3.
    ++lines;
    while (true) {
        std::size_t space = paragraph.find(' ');
        int word = CodePoints(paragraph.substr(0, space));
        bool placed = false;
        if (lineLength > 0) {
            // The 1 is the space that joins the word to the line.
            if (lineLength + 1 + word <= maxChars) {
                lineLength += 1 + word;
                placed = true;
            } else {
                newLine();
            }
        }
        if (!placed) {
            // A 12-character word at 5 a line fills two lines and leaves 2 characters, which the
            // next word may follow.
            while (word > maxChars) {
                lineLength = maxChars;
                newLine();
                word -= maxChars;
            }
            lineLength = word;
        }
        if (space == std::string_view::npos) break;
        paragraph.remove_prefix(space + 1);
    }
    widest = std::max(widest, lineLength);
}

}  // namespace

std::span<const char* const> EnumNames(TextAnchor) { return kTextAnchorNames; }

void SetTextMeasure(TextMeasureFn measure) { g_measure = measure; }
TextMeasureFn GetTextMeasure() { return g_measure ? g_measure : &EstimateTextSize; }

Vec2 EstimateTextSize(std::string_view, float fontSize, std::string_view text, float wrapWidth) {
    if (text.empty() || fontSize <= 0) return {0, 0};
    float charWidth = kCharWidthEm * fontSize;
    // Half of INT_MAX leaves headroom for the sum of line and word lengths when there is no
    // wrapping.
    int maxChars = INT_MAX / 2;
    // At size 20 a width of 110 holds 10 characters. The slack keeps a rounding error from making
    // that 9, and the minimum of 1 lets the splitting loop in WrapParagraph end.
    if (wrapWidth > 0) maxChars = std::max(1, static_cast<int>(std::floor(wrapWidth / charWidth + kFitSlack)));
    int lines = 0, widest = 0;
    while (true) {
        std::size_t newline = text.find('\n');
        WrapParagraph(text.substr(0, newline), maxChars, lines, widest);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return {static_cast<float>(widest) * charWidth, static_cast<float>(lines) * kLineHeightEm * fontSize};
}

int BestFitFontSize(std::string_view text, std::string_view font, Vec2 box, int minSize, int maxSize, bool wrap,
                    TextMeasureFn measure) {
    if (!measure) measure = &EstimateTextSize;
    // From the top down: the first size that fits is the largest, whatever the measure's shape.
    for (int size = std::max(minSize, maxSize); size > minSize; --size) {
        // A width of 0 tells the measure not to wrap.
        Vec2 used = measure(font, static_cast<float>(size), text, wrap ? box.x : 0);
        if (used.x <= box.x + kFitSlack && used.y <= box.y + kFitSlack) return size;
    }
    // The smallest size is returned without being measured, so the text may still be larger than
    // the box.
    return minSize;
}

void Text::Fields(eng::Fields& f) {
    GraphicFields(f);
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("resizeTextForBestFit", resizeTextForBestFit);
    f("resizeTextMinSize", resizeTextMinSize);
    f("resizeTextMaxSize", resizeTextMaxSize);
    f("alignment", alignment);
    f("wrap", wrap);
}

void Text::Validate(std::vector<std::string>& problems) const {
    if (resizeTextForBestFit && resizeTextMinSize > resizeTextMaxSize)
        problems.push_back("resizeTextMinSize: larger than resizeTextMaxSize");
    if (fontSize <= 0) problems.push_back("fontSize: must be above 0");
}

int Text::usedFontSize() const { return usedFontSize(Input::screenSize()); }

int Text::usedFontSize(Vec2 screenSize) const {
    if (!resizeTextForBestFit) return fontSize;
    // Best fit depends on the laid-out box, so a change of screen size can change the font size.
    Vec2 box = PlaceUiObject(gameObject(), screenSize).canvasRect.size;
    TextMeasureFn measure = GetTextMeasure();
    FitCache& c = fit_;
    // The measuring function is compared too, so a call to SetTextMeasure outdates old results.
    // The screen size needs no comparison of its own, as it acts through the box.
    if (c.valid && c.text == text && c.font == font && c.box == box && c.minSize == resizeTextMinSize &&
        c.maxSize == resizeTextMaxSize && c.wrap == wrap && c.measure == measure)
        return c.result;
    c.result = BestFitFontSize(text, font, box, resizeTextMinSize, resizeTextMaxSize, wrap, measure);
    c.text = text;  // reuses the cached string's storage
    c.font = font;
    c.box = box;
    c.minSize = resizeTextMinSize;
    c.maxSize = resizeTextMaxSize;
    c.wrap = wrap;
    c.measure = measure;
    c.valid = true;
    return c.result;
}

}  // namespace eng
