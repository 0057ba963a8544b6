#pragma once
#include <span>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

namespace StandardAssets {

// Writes the level line ("LEVEL 3", "LEVEL 3 COMPLETED!", "LEVEL 3 FAILED!") on the text of
// its own object, once, when the text first shows.
class GetCurrentLevel : public eng::Component {
public:
    enum class TextType : int32_t { level = 0, levelCompleted = 1, levelFailed = 2 };

    TextType textType = TextType::level;

    void Fields(eng::Fields& f) override { f("textType", textType); }
    void Start() override;

    // The line for a saved (zero-based) level with the settings' texts.
    static std::string LevelLine(TextType type, int savedLevel);

private:
    eng::Text* text = nullptr;
};

std::span<const char* const> EnumNames(GetCurrentLevel::TextType);

}  // namespace StandardAssets
