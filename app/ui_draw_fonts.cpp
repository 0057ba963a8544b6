/*
 * Bakes a regular and a bold face at several sizes into ImGui's font atlas, then picks faces and
 * measures text with them. Load must succeed before Pick or Install is used. Install hands the
 * engine a plain measuring function that reaches the fonts through one global pointer, so the
 * installed object must live until Uninstall. Measuring and drawing share the same line breaking,
 * which keeps layout and picture in agreement.
 */
#include "app/ui_draw_fonts.h"

#include <imgui.h>

#include <cfloat>
#include <cstring>

#include "platform/device.h"
#include "platform/ui.h"

namespace {

// Must stay in ascending order, because Pick takes the first size that is large enough, and must
// hold kSizes entries.
constexpr float kBakedSizes[] = {14, 20, 28, 40, 56, 80};  // points
UiFonts* g_installed = nullptr;

std::string BoldPathFor(const std::string& regular) {
    std::string bold = regular;
    // "Sans.ttf" becomes "Sans-Bold.ttf"; a path without ".ttf" comes back unchanged.
    std::size_t dot = bold.rfind(".ttf");
    if (dot != std::string::npos) bold.insert(dot, "-Bold");
    return bold;
}

}  // namespace

bool UiFonts::Load(float pixelScale, std::string& error) {
    const std::string regular = REELPORT_FONT;
    if (!eng::Device::FileExists(regular)) {
        error = "font file missing: " + regular;
        return false;
    }
    std::string bold = BoldPathFor(regular);
    // Without a bold file, bold text is drawn with the regular face.
    if (!eng::Device::FileExists(bold)) bold = regular;

    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    // Pairs of first and last character, ended by 0. Static because ImGui keeps the pointer until
    // the atlas is built.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2605, 0x2606, 0};
    ImFontConfig config;
    config.OversampleH = 1;  // baked near every drawn size already
    config.OversampleV = 1;
    for (int i = 0; i < kSizes; ++i) {
        // Baked in framebuffer pixels: 14 points at a scale of 2 is a 28-pixel face.
        pixelSizes_[i] = kBakedSizes[i] * pixelScale;
        regular_[i] = io.Fonts->AddFontFromFileTTF(regular.c_str(), pixelSizes_[i], &config, kRanges);
        bold_[i] = io.Fonts->AddFontFromFileTTF(bold.c_str(), pixelSizes_[i], &config, kRanges);
        if (!regular_[i] || !bold_[i]) {
            error = "cannot load font " + regular;
            return false;
        }
    }
    // ImGui's own windows use the smallest face at its point size.
    io.FontDefault = regular_[0];
    // Undoes the pixel scale for ImGui's own text: 28 pixels times 0.5 is 14 points again.
    io.FontGlobalScale = 1.0f / pixelScale;
    return io.Fonts->Build();
}

void UiFonts::Install() {
    g_installed = this;
    eng::SetTextMeasure(&UiFonts::Measure);
}

void UiFonts::Uninstall() {
    g_installed = nullptr;
    eng::SetTextMeasure(nullptr);
}

ImFont* UiFonts::Pick(std::string_view font, float pixelSize) const {
    ImFont* const* faces = font.find("Bold") != std::string_view::npos ? bold_ : regular_;
    // Allows about 5% of enlargement before moving up a size. At scale 1, 21 pixels still uses the
    // 20 face, while 22 needs 20.9 and takes 28. Beyond the largest face, that one is stretched.
    for (int i = 0; i < kSizes; ++i)
        if (pixelSizes_[i] >= pixelSize * 0.95f) return faces[i];
    return faces[kSizes - 1];
}

// Returns the end of the line that starts at `begin`: the newline itself, the wrap position or the
// end of the text. A wrap width of 0 or less breaks only at newlines.
const char* NextLineEnd(const ImFont& face, float size, const char* begin, const char* end, float wrapWidth) {
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* limit = newline ? newline : end;
    if (wrapWidth <= 0) return limit;
    const char* wrapAt = face.CalcWordWrapPositionA(size / face.FontSize, begin, limit, wrapWidth);
    if (wrapAt <= begin) {
        // Not even one character fits: take one whole UTF-8 character so layout moves on.
        wrapAt = begin + 1;
        while (wrapAt < limit && (static_cast<unsigned char>(*wrapAt) & 0xC0) == 0x80) ++wrapAt;
    }
    // The clamp matters for an empty line: there `limit` equals `begin`, and the forced step above
    // would otherwise run past the newline.
    return wrapAt < limit ? wrapAt : limit;
}

float LineWidth(const ImFont& face, float size, const char* begin, const char* end) {
    // Trailing spaces at a wrap do not count toward alignment.
    while (end > begin && end[-1] == ' ') --end;
    return face.CalcTextSizeA(size, FLT_MAX, 0, begin, end).x;
}

// Gives the widest line and the line count times the font size, the same height LayOut uses: three
// lines at 20 are 60 high. Falls back to the engine's estimate while no fonts are installed.
eng::Vec2 UiFonts::Measure(std::string_view font, float fontSize, std::string_view text, float wrapWidth) {
    if (!g_installed || text.empty()) return eng::EstimateTextSize(font, fontSize, text, wrapWidth);
    const ImFont* face = g_installed->Pick(font, fontSize);
    float width = 0;
    int lines = 0;
    ForEachLine(*face, fontSize, text, wrapWidth, [&](const char*, const char*, float w) {
        width = std::max(width, w);
        ++lines;
    });
    return {width, static_cast<float>(lines) * fontSize};
}
