#pragma once
#include <functional>

#include "platform/object.h"
#include "platform/ui.h"

namespace StandardAssets {

// The full-screen overlay every scene switch fades through.
class FadeScript : public eng::Component {
public:
    static FadeScript* fadeScript;

    std::function<void()> action;
    eng::Color colorFrom, colorTo;
    eng::Image* image = nullptr;
    bool animate = false;
    float time = 0;

    // Fades the current scene's overlay; `action` runs when this fade ends and replaces the
    // action of a fade still running. With no overlay in the scene the action runs at once.
    static void StartFade(bool fadeToBlack, std::function<void()> action);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Init(bool fadeToBlack);
    void Finish();
};

float FadeTime();

}  // namespace StandardAssets
