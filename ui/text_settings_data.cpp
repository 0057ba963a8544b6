/*
 * Maps a TextType to its printable name and to its style record, and lists the fields of the style
 * types. The enum, the name table and the switch in Style must be extended together when a style
 * is added.
 */
#include "ui/text_settings_data.h"

std::span<const char* const> EnumNames(TextType) {
    // Indexed by the enum's value, so the order must match it: t3 is 3 and finds names[3].
    static constexpr const char* names[] = {"none", "t1", "t2", "t3", "t4", "b1"};
    return names;
}

const char* TextTypeName(TextType type) {
    auto names = EnumNames(type);
    auto index = static_cast<std::size_t>(type);
    // A negative value turns into a huge index and also ends as unknown.
    return index < names.size() ? names[index] : "unknown";
}

void FontSettings::Fields(eng::Fields& f) {
    f("font", font);
    f("fontScaleSize", fontScaleSize);
}

void TextSettings::Fields(eng::Fields& f) {
    f("fontSettings", fontSettings);
    f("outline", outline);
    f("outlineEffectDistance", outlineEffectDistance);
    f("outlineEffectColor", outlineEffectColor);
    f("shadow", shadow);
    f("shadowEffectDistance", shadowEffectDistance);
    f("shadowEffectColor", shadowEffectColor);
}

void TextSettingsData::Fields(eng::Fields& f) {
    f("t1", t1);
    f("t2", t2);
    f("t3", t3);
    f("t4", t4);
    f("b1", b1);
}

const TextSettings* TextSettingsData::Style(TextType type) const {
    switch (type) {
        case TextType::t1: return &t1;
        case TextType::t2: return &t2;
        case TextType::t3: return &t3;
        case TextType::t4: return &t4;
        case TextType::b1: return &b1;
        default: return nullptr;
    }
}
