#include "core/ad_script.h"
#include "core/event_script.h"
#include "core/fade_script.h"
#include "core/game_manager.h"
#include "core/get_current_level.h"
#include "core/global_settings.h"
#include "core/initialize.h"
#include "core/load_black_image.h"
#include "core/load_fill_bar.h"
#include "core/load_script.h"
#include "core/markers.h"
#include "core/panel_manager.h"
#include "core/panel_type_holder.h"
#include "core/sa.h"
#include "core/sea_ambience.h"
#include "core/settings_data.h"
#include "core/sound_toggle.h"
#include "core/tap_to_play.h"
#include "platform/registry.h"

void RegisterCoreTypes() {
    using namespace StandardAssets;
    eng::Registry& r = eng::Registry::Get();
    r.AddRecord<SettingsData>("SettingsData");
    r.AddComponent<Initialize>("Initialize");
    r.AddComponent<LoadScript>("LoadScript");
    r.AddComponent<LoadScript::DirectlyLoad>("DirectlyLoad");
    r.AddComponent<LoadScript::AsyncLoad>("AsyncLoad");
    r.AddComponent<FadeScript>("FadeScript");
    r.AddComponent<LoadFillBar>("LoadFillBar");
    r.AddComponent<LoadBlackImage>("LoadBlackImage");
    r.AddComponent<Development>("Development");
    r.AddComponent<OtherSettings>("OtherSettings");
    r.AddComponent<SDKScript>("SDKScript");
    r.AddComponent<EventScript>("EventScript");
    r.AddComponent<AdScript>("AdScript");
    r.AddComponent<SA>("SA");
    r.AddComponent<GameManager>("GameManager");
    r.AddComponent<GlobalSettings>("GlobalSettings");
    r.AddComponent<PanelTypeHolder>("PanelTypeHolder");
    r.AddComponent<PanelManager>("PanelManager");
    r.AddComponent<GetCurrentLevel>("GetCurrentLevel");
    r.AddComponent<::SeaAmbience>("SeaAmbience");
    r.AddComponent<::SoundToggle>("SoundToggle");
    r.AddComponent<::TapToPlay>("TapToPlay");
}
