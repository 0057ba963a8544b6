#pragma once
// The shared text styles: a text marked with a style type takes the style's font, its size
// scaled by the style's font scale, and the style's shadow and outline.
#include <span>
#include <string>

#include "platform/math.h"
#include "platform/resources.h"

enum class TextType : int32_t { none = 0, t1 = 1, t2 = 2, t3 = 3, t4 = 4, b1 = 5 };
std::span<const char* const> EnumNames(TextType);
const char* TextTypeName(TextType type);

// A font and how much larger than the designer's size it draws.
class FontSettings : public eng::Record {
public:
    std::string font;  // empty: no font
    float fontScaleSize = 1;

    void Fields(eng::Fields& f) override;
};

// One style. Effect distances are for a font size of 36 and scale with the drawn size.
struct TextSettings {
    FontSettings* fontSettings = nullptr;
    bool outline = false;
    eng::Vec2 outlineEffectDistance{2, 2};
    eng::Color outlineEffectColor{0, 0, 0, 1};
    bool shadow = false;
    eng::Vec2 shadowEffectDistance{0, -5};
    eng::Color shadowEffectColor{0, 0, 0, 1};

    void Fields(eng::Fields& f);
};

class TextSettingsData : public eng::Record {
public:
    TextSettings t1, t2, t3, t4, b1;

    void Fields(eng::Fields& f) override;
    // The style named like `type`; none for `none`.
    const TextSettings* Style(TextType type) const;
};
