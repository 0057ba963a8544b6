#include "core/fade_script.h"

#include "core/sa.h"
#include "platform/log.h"
#include "platform/time.h"

namespace StandardAssets {

FadeScript* FadeScript::fadeScript = nullptr;

float FadeTime() { return SA::Settings ? SA::Settings->otherSettings.fadeTime : 0.375f; }

void FadeScript::Awake() {
    fadeScript = this;
    image = GetComponent<eng::Image>();
    StartFade(false, nullptr);
}

void FadeScript::OnDestroy() {
    if (fadeScript == this) fadeScript = nullptr;
}

void FadeScript::StartFade(bool fadeToBlack, std::function<void()> fadeAction) {
    if (!fadeScript) {
        eng::Log::Warning("SA: no fade overlay in this scene");
        if (fadeAction) fadeAction();
        return;
    }
    eng::Log::Info(fadeToBlack ? "Fade to black" : "Fade from black");
    fadeScript->Init(fadeToBlack);
    fadeScript->action = std::move(fadeAction);
}

void FadeScript::Init(bool fadeToBlack) {
    colorFrom = eng::Color::Black(fadeToBlack ? 0.0f : 1.0f);
    colorTo = eng::Color::Black(fadeToBlack ? 1.0f : 0.0f);
    if (image) {
        image->color = colorFrom;
        image->raycastTarget = true;  // blocks touches while it runs
    }
    time = 0;
    animate = true;
}

void FadeScript::LateUpdate() {
    if (!animate) return;
    time += eng::Time::unscaledDeltaTime();
    float fade = FadeTime();
    float t = fade > 0 ? eng::Clamp01(time / fade) : 1.0f;
    if (image) image->color = eng::LerpUnclamped(colorFrom, colorTo, t);
    if (time >= fade) Finish();
}

void FadeScript::Finish() {
    time = 0;
    animate = false;
    if (image) image->raycastTarget = false;
    if (action) {
        // The action may start a new fade, which sets its own action.
        std::function<void()> run = std::move(action);
        action = nullptr;
        run();
    }
}

}  // namespace StandardAssets
