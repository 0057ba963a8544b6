/*
 * On waking, hides its object when the loaded settings name a release build; without settings it
 * stays.
 */
#include "ui/disable_on_release.h"

#include "core/sa.h"
#include "core/settings_data.h"

void DisableOnRelease::Awake() {
    if (kDebugCompile) return;
    const ::SettingsData* settings = StandardAssets::SA::Settings;
    if (settings && settings->releaseSettings.buildType == BuildType::release) gameObject().SetActive(false);
}
