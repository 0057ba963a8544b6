#pragma once
#include "platform/object.h"
#include "platform/ui.h"
#include "ui/text_settings_data.h"

// Gives the text on its own object the look of one shared style (SA::TextSettingsData),
// each time it is enabled.
class TextScript : public eng::Component {
public:
    int realFontSize = 18;  // the designer's size before the style scales it
    TextType textType = TextType::none;

    void Fields(eng::Fields& f) override;
    void OnEnable() override;
    void Init();

private:
    void ApplyEffects(const TextSettings& style);
    eng::Text* text = nullptr;
};
