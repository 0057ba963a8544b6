#pragma once
#include "core/settings_data.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace StandardAssets {

// The loading screen's fill bar: holds the "Fill Bar" load operation until it is full.
class LoadFillBar : public eng::Component {
public:
    static LoadFillBar* loadFillBar;

    LoadingType loadType = LoadingType::directly;
    eng::Image* fillImage = nullptr;
    bool startFill = false;
    float time = 0;
    bool onetime = false;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;

private:
    eng::Routine Delay();
    void Now();
    void Fill();
    void FillFinished();
};

}  // namespace StandardAssets
