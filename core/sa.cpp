/*
 * Runs start-up, the level flow and saving behind static members. Hide::Initialize loads the
 * settings, then the save record, then the sound settings, and only then adds the components; the
 * save step needs the settings because they switch the save file on or off. StartGame and EndGame
 * flip one flag, so that a level cannot start twice or, unless forced, end twice. A win raises the
 * level in the shared record and writes it to disk through Save.
 */
#include "core/sa.h"

#include <cmath>

#include "core/fade_script.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/initialize.h"
#include "core/load_script.h"
#include "core/markers.h"
#include "core/save_file.h"
#include "core/save_limits.h"
#include "core/sound_settings.h"
#include "core/event_script.h"
#include "core/ad_script.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/world.h"

namespace StandardAssets {

SA* SA::instance = nullptr;
Initialize* SA::Init = nullptr;
::SettingsData* SA::Settings = nullptr;
SaveData* SA::SaveData = nullptr;
::TextSettingsData* SA::TextSettingsData = nullptr;
bool SA::_isGame = false;

namespace {
// Empty until savePath first builds it; ResetRun empties it so that the next run asks the device
// again.
std::string g_savePath;
::SettingsData g_defaultSettings;  // the code defaults, when no resource is shipped

// Lets settings be read while the pointer is still null, before LoadSettingsData or after
// ResetRun.
const ::SettingsData& CurrentSettings() { return SA::Settings ? *SA::Settings : g_defaultSettings; }

// Takes ownership of `fresh`, which must come from new or be null, and deletes the old record;
// pointers kept to the old one dangle afterwards.
void ReplaceSaveData(StandardAssets::SaveData* fresh) {
    if (SA::SaveData != fresh) delete SA::SaveData;
    SA::SaveData = fresh;
}
}  // namespace

void SA::Awake() { instance = this; }

void SA::OnDestroy() {
    // Only the current holder clears the pointer, so an older SA destroyed after a newer one woke
    // leaves the newer one in place.
    if (instance == this) instance = nullptr;
}

bool SA::IsGame() { return _isGame; }
void SA::SetIsGame(bool value) { _isGame = value; }

void SA::StartGame(bool openPanel) {
    if (IsGame()) return;  // "Game already started"
    SetIsGame(true);
    if (GameManager::instance) GameManager::instance->EventLevelStart();
    if (openPanel)
        if (GameEvents* events = GameEvents::InCurrentWorld()) events->OpenGamePanel();
}

eng::Routine SA::ShowPanelLater(float delay, bool win) {
    co_await eng::WaitRealSeconds(delay);
    // Checked after the wait, because `instance` may have been cleared or replaced in the
    // meantime.
    if (instance) GameEvents::Of(*instance).ShowResultPanel(win);
}

// With forceEnd the whole sequence runs even when no game is on, so a forced win at level 4 still
// moves the record to 5.
void SA::EndGame(bool win, float delay, bool forceEnd, bool openPanel) {
    if (!IsGame() && !forceEnd) return;  // "SA.IsGame is false."
    SetIsGame(false);
    // The level is raised and saved before the panel and the end event, so GetLevel already
    // returns the next level to both.
    if (win && SaveData) {
        SaveData->level += 1;
        Save();
    }
    if (openPanel) {
        // A zero delay shows the panel within this call. Any other delay needs a live SA to run
        // the coroutine; without one no panel is shown.
        if (delay == 0) {
            if (GameEvents* events = GameEvents::InCurrentWorld()) events->ShowResultPanel(win);
        } else if (instance) {
            instance->StartRoutine(ShowPanelLater(delay, win));
        }
    }
    if (GameManager::instance) GameManager::instance->EventLevelEnd(win);
}

void SA::ReloadScene(int sceneIndex) {
    // The index is captured by value, so it stays valid if the fade calls back after this method
    // has returned.
    FadeScript::StartFade(true, [sceneIndex] { LoadScene(sceneIndex); });
}

void SA::LoadScene(int sceneIndex) { eng::SceneManager::LoadScene(sceneIndex); }

void SA::PlayHaptic(HapticTypes haptic) {
    if (!GameManager::canPlayHaptic) return;
    // The permission is spent before the type is checked, so even a None call uses it up; later
    // calls do nothing until other code sets the flag again.
    GameManager::canPlayHaptic = false;
    int type = static_cast<int>(haptic);
    // The number is cast straight across, so eng::HapticType must agree with HapticTypes for 0 to
    // 6; None is 7 and plays nothing.
    if (type >= 0 && type <= static_cast<int>(HapticTypes::HeavyImpact))
        eng::Haptics::Play(static_cast<eng::HapticType>(type));
}

eng::Routine SA::Timer(float time, std::function<void()> action) {
    co_await eng::WaitRealSeconds(time);
    if (action) action();
}

int SA::GetLevel() { return SaveData ? SaveData->level : 0; }

std::string SA::GetHierachyPath(const eng::Transform& current) {
    // Climbs the parents and puts each name in front: Fish under Boat under Root gives
    // "Root/Boat/Fish".
    std::string path = current.gameObject().name;
    for (const eng::Transform* t = current.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

eng::Color SA::HSVToRGB(float h, float s, float v, float alpha) {
    // Standard six-sector conversion; channels are not clamped.
    float hue = h - std::floor(h);
    // Subtracting the floor wraps the hue, so 1.25 and -0.75 both act as 0.25. With s and v at 1
    // that gives sector 1.5, i = 1, f = 0.5 and q = 0.5, hence the colour {0.5, 1, 0}.
    float sector = hue * 6.0f;
    // A tiny negative h can round to a hue of exactly 1, which makes the sector 6; the modulo
    // takes it back to sector 0.
    int i = static_cast<int>(std::floor(sector)) % 6;
    float f = sector - std::floor(sector);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

eng::Color SA::HSVToRGB360(float h, float s, float v, float alpha) {
    // Takes degrees and percentages: 90, 100, 50, 100 becomes 0.25, 1, 0.5, 1.
    return HSVToRGB(h / 360.0f, s / 100.0f, v / 100.0f, alpha / 100.0f);
}

// ---------------------------------------------------------------- start-up and the save file

const std::string& SA::Hide::savePath() {
    if (g_savePath.empty()) g_savePath = eng::Device::PersistentDataPath() + "/save.data";
    return g_savePath;
}

void SA::Hide::Initialize() {
    // Comes first, so that the components added below find the settings and the save record in
    // place.
    Load();
    SetFrameRate();
    // Init must be set before this call: its object carries the components and it runs the timer.
    eng::GameObject& o = Init->gameObject();
    o.AddComponent<LoadScript>();
    o.AddComponent<EventScript>();
    o.AddComponent<AdScript>();
    o.AddComponent<Development>();
    o.AddComponent<OtherSettings>();
    o.AddComponent<SDKScript>();
    o.AddComponent<SA>();
    Init->StartRoutine(Timer(0.25f, [] { LoadScript::AddLoadOperation(false, "Init"); }));
}

void SA::Hide::SetFrameRate() {
    eng::Time::SetVSyncCount(0);
    eng::Time::SetTargetFrameRate(60);
}

void SA::Hide::Load() {
    LoadSettings();
    LoadSaveData();
    SoundSettings::Load();
}

void SA::Hide::LoadSettings() {
    // The order matters, as LoadTextSettings reads the Settings pointer set here.
    LoadSettingsData();
    LoadTextSettings();
}

void SA::Hide::LoadSettingsData() {
    Settings = eng::Resources::Load<::SettingsData>("SettingsData");
    if (!Settings) Settings = new ::SettingsData();  // code defaults; kept for the run
}

void SA::Hide::LoadTextSettings() { TextSettingsData = Settings ? Settings->uiSettings.textStyles : nullptr; }

void SA::Hide::LoadSaveData() {
    // With the file switched off, the run plays on a fresh record in memory, and Save declines to
    // write under the same setting.
    if (!CurrentSettings().loadSettings.loadSaveData) {
        ReplaceSaveData(new StandardAssets::SaveData());
        return;
    }
    const std::string& path = savePath();
    if (int removed = eng::Device::RemoveStaleTemporaries(path))
        eng::Log::Info("SA: removed " + std::to_string(removed) + " temporary save files of interrupted saves");
    if (!eng::Device::FileExists(path)) {
        ReplaceSaveData(new StandardAssets::SaveData());
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Decoding fills a separate record, so the current one is replaced only when the outcome is
    // known.
    auto* loaded = new StandardAssets::SaveData();
    if (eng::Device::ReadFile(path, bytes, error) && DecodeSaveData(bytes, *loaded, error)) {
        // The correction is made in memory; the file keeps the old values until the next Save.
        for (const KeptInRange& k : KeepInPlayableRange(*loaded))
            eng::Log::Warning("SA: the saved " + k.field + " of " + k.was + " is out of range; it is kept at " + k.kept);
        ReplaceSaveData(loaded);
        return;
    }
    delete loaded;
    // An unreadable save is kept beside the new one, never silently lost.
    std::string movedTo, moveError;
    if (eng::Device::MoveAside(path, movedTo, moveError))
        eng::Log::Warning("SA: the save file could not be read (" + error + "); kept as " + movedTo +
                          ", starting from a fresh record");
    else
        eng::Log::Warning("SA: the save file could not be read (" + error + ") nor moved aside (" + moveError +
                          "); starting from a fresh record");
    ReplaceSaveData(new StandardAssets::SaveData());
}

bool SA::Save() {
    if (!CurrentSettings().loadSettings.loadSaveData) return false;
    // Without a record read from the file or made fresh at start-up there is nothing of the
    // player's to write; an empty one would replace the real save.
    if (!SaveData) {
        eng::Log::Error("SA: no save record was loaded; the save file is left as it is");
        return false;
    }
    std::vector<std::uint8_t> bytes = EncodeSaveData(*SaveData);
    std::string error;
    if (!eng::Device::WriteFileAtomic(Hide::savePath(), bytes, error)) {
        eng::Log::Error("SA: the save file could not be written: " + error);
        return false;
    }
    return true;
}

void SA::Hide::CheckPrivacyPolicy() {
    // Without a record there is nowhere to keep the answer, so the dialog is not shown.
    if (!SaveData || SaveData->privacyPolicyAccepted) return;
    LoadScript::AddLoadOperation(true, "Privacy Policy");
    ShowPrivacyPolicy();
}

void SA::Hide::ShowPrivacyPolicy() {
    const auto& release = CurrentSettings().releaseSettings;
    eng::Alerts::Dialog d;
    d.title = release.privacyPolicyTitle;
    d.message = release.privacyPolicyDescription;
    d.positiveButton = "OK";
    d.neutralButton = "Privacy Policy";
    d.onPositive = [] {
        if (SaveData) SaveData->privacyPolicyAccepted = true;
        Save();
        LoadScript::AddLoadOperation(false, "Privacy Policy");
    };
    d.onNeutral = [] { eng::Browser::OpenURL(CurrentSettings().releaseSettings.privacyPolicyURL); };
    d.onDismiss = [] {
        // Dismissing without accepting brings the dialog back; the flag test keeps a dismissal
        // that follows OK from doing so.
        if (SaveData && !SaveData->privacyPolicyAccepted) ShowPrivacyPolicy();
    };
    eng::Alerts::Show(std::move(d));
}

void SA::Hide::ResetRun() {
    instance = nullptr;
    Init = nullptr;
    Settings = nullptr;
    // The record is owned here and is deleted; the other holders are merely cleared.
    ReplaceSaveData(nullptr);
    TextSettingsData = nullptr;
    _isGame = false;
    g_savePath.clear();
    LoadScript::ResetRun();
}

}  // namespace StandardAssets
