/*
 * The first Awake of a run measures the screen into static factors that later instances share. The
 * once flag guards that measurement, and ResetRun clears it so the next Awake measures again.
 */
#include "ui/settings_script.h"

#include "platform/input.h"

SettingsScript* SettingsScript::instance = nullptr;
float SettingsScript::sens = 0.015f;
float SettingsScript::mulX = 0;
float SettingsScript::mulY = 0;
bool SettingsScript::once = false;

void SettingsScript::Fields(eng::Fields& f) {
    f("exampleInt", exampleInt);
    f("exampleFloat", exampleFloat);
    f("exampleString", exampleString);
}

void SettingsScript::Operations(eng::Operations<SettingsScript>& ops) { ops("AddValues", &SettingsScript::AddValues); }

void SettingsScript::ResetRun() {
    sens = 0.015f;
    mulX = mulY = 0;
    once = false;
}

void SettingsScript::Awake() {
    instance = this;
    if (once) return;
    once = true;
    // Converts screen pixels to 720 by 1280 reference units: a screen 1440 wide gives 0.5.
    mulX = 720.0f / static_cast<float>(eng::Input::screenWidth());
    mulY = 1280.0f / static_cast<float>(eng::Input::screenHeight());
}

void SettingsScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SettingsScript::AddValues() {
    // Cleared first, so repeated calls refresh the three entries instead of piling up duplicates.
    values.clear();
    values.emplace_back("exampleInt", exampleInt);
    values.emplace_back("exampleFloat", exampleFloat);
    values.emplace_back("exampleString", exampleString);
}
