#pragma once
#include <span>

#include "platform/object.h"

namespace StandardAssets {

enum class PanelType : int32_t { menu = 0, game = 1, win = 2, lose = 3, level = 4, coins = 5, settings = 6, dev = 7, tutorial = 8 };
std::span<const char* const> EnumNames(PanelType);
const char* PanelTypeName(PanelType type);

// Marks a panel's root object with the kind of panel it is.
class PanelTypeHolder : public eng::Component {
public:
    PanelType panelType = PanelType::menu;

    void Fields(eng::Fields& f) override { f("panelType", panelType); }
};

}  // namespace StandardAssets
