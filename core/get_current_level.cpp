#include "core/get_current_level.h"

#include "core/sa.h"

namespace StandardAssets {

std::span<const char* const> EnumNames(GetCurrentLevel::TextType) {
    static constexpr const char* names[] = {"level", "levelCompleted", "levelFailed"};
    return names;
}

std::string GetCurrentLevel::LevelLine(TextType type, int savedLevel) {
    static const ::SettingsData defaults;
    const auto& ui = (SA::Settings ? *SA::Settings : defaults).uiSettings;
    // A win has already raised the saved level: the completed line names the level just played.
    int number = type == TextType::levelCompleted ? savedLevel : savedLevel + 1;
    std::string line = ui.levelText + " " + std::to_string(number);
    if (type == TextType::levelCompleted) line += " " + ui.levelCompletedText;
    if (type == TextType::levelFailed) line += " " + ui.levelFailedText;
    return line;
}

void GetCurrentLevel::Start() {
    text = GetComponent<eng::Text>();
    if (!text) return;
    text->text = LevelLine(textType, SA::GetLevel());
}

}  // namespace StandardAssets
