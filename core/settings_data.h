/*
 * Declares the configuration record as four plain groups of values, each with its defaults and a
 * Fields method that exposes them by key. The enums carry fixed numbers, and the EnumNames
 * overloads pick the name list by argument type alone, since their parameter is unnamed.
 */
#pragma once
#include <span>
#include <string>

#include "platform/math.h"
#include "platform/resources.h"

// A forward declaration is enough for the pointer in UiSettings; the .cpp includes the full type.
class TextSettingsData;

// The numbers double as positions in the EnumNames list, so they must stay contiguous from 0.
enum class BuildType : int32_t { release = 0, development = 1 };
enum class LoadingType : int32_t { directly = 0, async = 1 };
enum class LoadingStyle : int32_t { black = 0, loadingScreen = 1 };

std::span<const char* const> EnumNames(BuildType);
std::span<const char* const> EnumNames(LoadingType);
std::span<const char* const> EnumNames(LoadingStyle);

// The shipped configuration ("SettingsData"); read-only at run time.
class SettingsData : public eng::Record {
public:
    struct ReleaseSettings {
        // A record whose buildType is never set counts as a development build.
        BuildType buildType = BuildType::development;
        std::string privacyPolicyTitle;
        std::string privacyPolicyURL;
        std::string privacyPolicyDescription;
        void Fields(eng::Fields& f);
    };
    struct LoadSettings {
        bool loadSaveData = true;
        LoadingType loadingType = LoadingType::directly;
        LoadingStyle loadingStyle = LoadingStyle::black;
        eng::Color loadingColor{0, 0, 0, 1};
        void Fields(eng::Fields& f);
    };
    struct OtherSettings {
        bool haptics = true;
        float fadeTime = 0.375f;
        float timeDistance = 0.5f;
        float imageFadeInTime = 0.25f;
        void Fields(eng::Fields& f);
    };
    struct UiSettings {
        // Null until set through Fields.
        TextSettingsData* textStyles = nullptr;
        std::string levelText = "LEVEL";
        bool includeCurrentLevel = false;
        std::string levelCompletedText = "COMPLETED!";
        std::string levelFailedText = "FAILED!";
        void Fields(eng::Fields& f);
    };

    ReleaseSettings releaseSettings;
    LoadSettings loadSettings;
    OtherSettings otherSettings;
    UiSettings uiSettings;

    void Fields(eng::Fields& f) override;
};
