#include "core/load_black_image.h"

#include "core/sa.h"
#include "platform/ui.h"

namespace StandardAssets {

void LoadBlackImage::Init() {
    if (!SA::Settings) return;
    auto* image = GetComponent<eng::Image>();
    if (!image) return;
    // The whole object, not only its image: what is drawn on the loading image (the logo)
    // must not stay over the loading screen's own title.
    gameObject().SetActive(SA::Settings->loadSettings.loadingStyle == LoadingStyle::black);
    image->color = SA::Settings->loadSettings.loadingColor;
}

void LoadBlackImage::Update() {
    Init();
    SetEnabled(false);
}

}  // namespace StandardAssets
