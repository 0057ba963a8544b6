#pragma once
// The DejaVu faces baked into ImGui's atlas at a few pixel sizes, and the text layout that
// both drawing and the UI's best-fit measuring use, so they always agree.
#include <string>
#include <string_view>

#include "platform/math.h"

struct ImFont;

class UiFonts {
public:
    // Bakes the atlas (before the renderer backend builds its texture); `pixelScale` is
    // framebuffer pixels per ImGui point. Returns false when the font file is missing.
    bool Load(float pixelScale, std::string& error);
    // Installs Measure() as the UI's text measure; Uninstall() puts the estimate back.
    void Install();
    static void Uninstall();

    // The face for `font` ("...Bold..." picks the bold one) baked closest above pixelSize.
    ImFont* Pick(std::string_view font, float pixelSize) const;

    // Calls emit(begin, end, width) for each line of `text` at `size`, wrapped at wrapWidth
    // (<= 0: only at newlines). Widths are in the same units as size.
    template <class Emit>
    static void ForEachLine(const ImFont& face, float size, std::string_view text, float wrapWidth, Emit&& emit);
    static eng::Vec2 Measure(std::string_view font, float fontSize, std::string_view text, float wrapWidth);

private:
    static constexpr int kSizes = 6;
    ImFont* regular_[kSizes] = {};
    ImFont* bold_[kSizes] = {};
    float pixelSizes_[kSizes] = {};
};

// Where a line ends when wrapping at wrapWidth (<= 0: at the next newline), and its width.
const char* NextLineEnd(const ImFont& face, float size, const char* begin, const char* end, float wrapWidth);
float LineWidth(const ImFont& face, float size, const char* begin, const char* end);

template <class Emit>
void UiFonts::ForEachLine(const ImFont& face, float size, std::string_view text, float wrapWidth, Emit&& emit) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        const char* lineEnd = NextLineEnd(face, size, s, end, wrapWidth);
        emit(s, lineEnd, LineWidth(face, size, s, lineEnd));
        s = lineEnd;
        if (s < end && *s == '\n') {
            ++s;
            if (s == end) emit(s, s, 0.0f);  // a trailing newline starts an empty line
        } else {
            while (s < end && *s == ' ') ++s;  // a wrapped line does not start with the gap
        }
    }
}
