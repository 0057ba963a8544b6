/*
 * On enabling, looks up the style for textType and copies its font, scaled size and effects onto
 * the text component. A missing style, font settings or font stops the work partway, leaving the
 * text at the designer's size with its own font.
 */
#include "ui/text_script.h"

#include <cmath>

#include "core/sa.h"
#include "platform/log.h"

namespace {

// Adds the effect when the text has none yet, so a style that turns it on later shows it.
template <class Effect>
void ConfigureEffect(eng::GameObject& object, bool on, eng::Vec2 distance, eng::Color color) {
    // An existing effect is reused, so enabling the object again does not stack copies.
    Effect* effect = object.GetComponent<Effect>();
    if (!effect) effect = &object.AddComponent<Effect>();
    effect->SetEnabled(on);
    effect->effectDistance = distance;
    effect->effectColor = color;
}

}  // namespace

void TextScript::Fields(eng::Fields& f) {
    f("realFontSize", realFontSize);
    f("textType", textType);
}

void TextScript::OnEnable() { Init(); }

void TextScript::Init() {
    text = GetComponent<eng::Text>();
    if (!text) return;
    // Set before any early return, so unstyled text still gets this size.
    text->fontSize = realFontSize;
    const TextSettingsData* styles = StandardAssets::SA::TextSettingsData;
    const TextSettings* style = styles ? styles->Style(textType) : nullptr;
    if (!style) {
        // The type none is a valid choice of no style, so it is not reported.
        if (textType != TextType::none) eng::Log::Error("TextSettings null");
        return;
    }
    const std::string name = TextTypeName(textType);
    if (!style->fontSettings) {
        eng::Log::Error("textSettings " + name + " FontSettings null");
        return;
    }
    if (style->fontSettings->font.empty()) {
        eng::Log::Error("textSettings " + name + " FontSettings Font null");
        return;
    }
    text->font = style->fontSettings->font;
    // Computed from realFontSize, not the current size, so repeated calls do not compound. The
    // cast drops the fraction: 18 at 1.2 gives 21.
    text->fontSize = static_cast<int>(style->fontSettings->fontScaleSize * static_cast<float>(realFontSize));
    // Button labels keep the effects they were authored with.
    if (textType != TextType::b1) ApplyEffects(*style);
}

void TextScript::ApplyEffects(const TextSettings& style) {
    // At a used size of 18, d is 0.5 and an outline distance of (2, 2) becomes (1, 1). It has to
    // run after the font and size are set.
    const float d = static_cast<float>(text->usedFontSize()) / 36.0f;
    ConfigureEffect<eng::Shadow>(gameObject(), style.shadow, style.shadowEffectDistance * d, style.shadowEffectColor);
    ConfigureEffect<eng::Outline>(gameObject(), style.outline, style.outlineEffectDistance * d, style.outlineEffectColor);
}
