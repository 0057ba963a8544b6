#pragma once
// The framework's static game-flow service: settings and save holders, games, scene loads,
// saving, haptics and real-time timers.
#include <functional>
#include <string>

#include "core/save_data.h"
#include "core/settings_data.h"
#include "platform/object.h"

namespace StandardAssets {

class Initialize;

enum class HapticTypes : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7
};

class SA : public eng::Component {
public:
    static SA* instance;
    static Initialize* Init;
    static ::SettingsData* Settings;
    static StandardAssets::SaveData* SaveData;  // may be empty
    static ::TextSettingsData* TextSettingsData;

    static bool IsGame();
    static void SetIsGame(bool value);

    static void StartGame(bool openPanel);
    static void EndGame(bool win, float delay, bool forceEnd, bool openPanel);
    static void ReloadScene(int sceneIndex);
    static void LoadScene(int sceneIndex);
    // Writes the save file; false when nothing was written (saving is off, there is no
    // record, or the write failed, which is logged as an error).
    static bool Save();
    static void PlayHaptic(HapticTypes haptic);
    // Waits `time` seconds of real time, then runs `action` if set. Start it on a component.
    static eng::Routine Timer(float time, std::function<void()> action);
    static int GetLevel();
    static std::string GetHierachyPath(const eng::Transform& current);
    static eng::Color HSVToRGB(float h, float s, float v, float alpha);
    static eng::Color HSVToRGB360(float h, float s, float v, float alpha);

    // Start-up steps and the save file.
    struct Hide {
        static const std::string& savePath();
        static void Initialize();
        static void Load();
        static void LoadSettings();
        static void LoadSettingsData();
        static void LoadTextSettings();
        static void LoadSaveData();
        static void SetFrameRate();
        static void CheckPrivacyPolicy();
        static void ShowPrivacyPolicy();
        // Forgets every run-long holder (tests start each run afresh).
        static void ResetRun();
    };

    void Awake() override;
    void OnDestroy() override;

private:
    static eng::Routine ShowPanelLater(float delay, bool win);
    static bool _isGame;
};

}  // namespace StandardAssets
