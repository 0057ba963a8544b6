/*
 * Gives each PanelType its lowercase name; the table is indexed by the enum's number, so its order
 * must follow the enumerators from 0 up.
 */
#include "core/panel_type_holder.h"

namespace StandardAssets {

std::span<const char* const> EnumNames(PanelType) {
    static constexpr const char* names[] = {"menu", "game", "win", "lose", "level", "coins", "settings", "dev", "tutorial"};
    return names;
}

const char* PanelTypeName(PanelType type) {
    auto names = EnumNames(type);
    auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : "unknown";
}

}  // namespace StandardAssets
