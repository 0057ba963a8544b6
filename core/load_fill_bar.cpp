/*
 * Keeps a load operation pending while the loading bar animates. Start adds the operation and,
 * after a short wait in real time, Now either releases it at once for the black style or lets
 * LateUpdate drive the bar. FillFinished releases the operation, which may in turn start the scene
 * switch in LoadScript.
 */
#include "core/load_fill_bar.h"

#include <algorithm>

#include "core/load_script.h"
#include "core/sa.h"
#include "platform/log.h"
#include "platform/time.h"

namespace StandardAssets {

LoadFillBar* LoadFillBar::loadFillBar = nullptr;

void LoadFillBar::Fields(eng::Fields& f) {
    f("fillImage", fillImage);
    f("onetime", onetime);
}

void LoadFillBar::Awake() {
    loadFillBar = this;
    if (!fillImage) {
        eng::Log::Error("SA: Set fillImage in Load Scene.");
        SetEnabled(false);
        return;
    }
    fillImage->fillAmount = 0;
}

void LoadFillBar::OnDestroy() {
    if (loadFillBar == this) loadFillBar = nullptr;
}

void LoadFillBar::Start() {
    LoadScript::AddLoadOperation(true, "Fill Bar");
    StartRoutine(Delay());
}

eng::Routine LoadFillBar::Delay() {
    co_await eng::WaitRealSeconds(0.1f);
    Now();
}

void LoadFillBar::Now() {
    bool black = !SA::Settings || SA::Settings->loadSettings.loadingStyle == LoadingStyle::black;
    if (black) {
        FillFinished();
        return;
    }
    startFill = true;
    // Missing settings count as black and have returned above, so Settings is not null here.
    loadType = SA::Settings->loadSettings.loadingType;
}

void LoadFillBar::Fill() {
    time += eng::Time::unscaledDeltaTime();
    // The cubic eases in: half full after 1 second, full after about 1.26 seconds, provided
    // loadProgress is 1.
    fillImage->fillAmount = LoadScript::loadProgress * eng::Clamp01(0.5f * time * time * time);
}

void LoadFillBar::LateUpdate() {
    if (!startFill) return;
    if (loadType == LoadingType::directly) {
        Fill();
        if (fillImage->fillAmount == 1.0f) FillFinished();
    }
    // The fill clock starts only once the background load reports exactly 1; until then the bar
    // stays empty.
    if (loadType == LoadingType::async && LoadScript::loadProgress == 1.0f) {
        Fill();
        if (fillImage->fillAmount == 1.0f) {
            eng::Log::Info("LoadBarFinished()");
            FillFinished();
        }
    }
}

void LoadFillBar::FillFinished() {
    if (onetime) return;
    LoadScript::AddLoadOperation(false, "Fill Bar");
    // Stops LateUpdate, so the operation is not released a second time.
    SetEnabled(false);
}

}  // namespace StandardAssets
