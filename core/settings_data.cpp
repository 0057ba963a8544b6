/*
 * Binds the settings record to string keys and gives its three enums their names. The record's
 * Fields passes on four groups, and each group has a Fields of its own that lists its members, so
 * a new setting needs both a member in the header and a line here.
 */
#include "core/settings_data.h"

#include "ui/text_settings_data.h"

// Names stand in the order of the enumerators' values: index 1 is "development", the value 1.
// Reordering either list alone would mislabel the settings.
std::span<const char* const> EnumNames(BuildType) {
    static constexpr const char* names[] = {"release", "development"};
    return names;
}
std::span<const char* const> EnumNames(LoadingType) {
    static constexpr const char* names[] = {"directly", "async"};
    return names;
}
std::span<const char* const> EnumNames(LoadingStyle) {
    static constexpr const char* names[] = {"black", "loadingScreen"};
    return names;
}

void SettingsData::ReleaseSettings::Fields(eng::Fields& f) {
    f("buildType", buildType);
    f("privacyPolicyTitle", privacyPolicyTitle);
    f("privacyPolicyURL", privacyPolicyURL);
    f("privacyPolicyDescription", privacyPolicyDescription);
}

void SettingsData::LoadSettings::Fields(eng::Fields& f) {
    f("loadSaveData", loadSaveData);
    f("loadingType", loadingType);
    f("loadingStyle", loadingStyle);
    f("loadingColor", loadingColor);
}

void SettingsData::OtherSettings::Fields(eng::Fields& f) {
    f("haptics", haptics);
    f("fadeTime", fadeTime);
    f("timeDistance", timeDistance);
    f("imageFadeInTime", imageFadeInTime);
}

void SettingsData::UiSettings::Fields(eng::Fields& f) {
    f("textStyles", textStyles);
    f("levelText", levelText);
    f("includeCurrentLevel", includeCurrentLevel);
    f("levelCompletedText", levelCompletedText);
    f("levelFailedText", levelFailedText);
}

// Passes the groups as whole members, keeping their keys apart by group.
void SettingsData::Fields(eng::Fields& f) {
    f("releaseSettings", releaseSettings);
    f("loadSettings", loadSettings);
    f("otherSettings", otherSettings);
    f("uiSettings", uiSettings);
}
