/*
 * Enters the interface classes in the shared registry, each under a string equal to its class
 * name. Components and data records go in through separate calls.
 */
#include "platform/registry.h"
#include "ui/animation_popup_list.h"
#include "ui/button_click.h"
#include "ui/canvas_modifier.h"
#include "ui/connection_checker.h"
#include "ui/dev_panel.h"
#include "ui/disable_on_release.h"
#include "ui/settings_script.h"
#include "ui/custom_pop_up.h"
#include "ui/disappear_after.h"
#include "ui/image_fade_in.h"
#include "ui/text_script.h"
#include "ui/text_settings_data.h"

// The interface toolkit: popups, fades, disappearing objects, canvas and utility components,
// text styles.
void RegisterUiTypes() {
    eng::Registry& r = eng::Registry::Get();
    r.AddComponent<AnimationPopupList>("AnimationPopupList");
    r.AddComponent<CustomPopUp>("CustomPopUp");
    r.AddComponent<ImageFadeIn>("ImageFadeIn");
    r.AddComponent<DisappearAfter>("DisappearAfter");
    // The registered name leaves out the namespace.
    r.AddComponent<StandardAssets::ButtonClick>("ButtonClick");
    r.AddComponent<CanvasModifier>("CanvasModifier");
    r.AddComponent<ConnectionChecker>("ConnectionChecker");
    r.AddComponent<DevPanel>("DevPanel");
    r.AddComponent<SettingsScript>("SettingsScript");
    r.AddComponent<DisableOnRelease>("DisableOnRelease");
    r.AddComponent<TextScript>("TextScript");
    // TextSettings has no entry of its own: it is a plain struct held by value inside
    // TextSettingsData, whose Fields names each style, while FontSettings is a separate record
    // that styles point to.
    r.AddRecord<TextSettingsData>("TextSettingsData");
    r.AddRecord<FontSettings>("FontSettings");
}
