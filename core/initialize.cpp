#include "core/initialize.h"

#include "core/sa.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/world.h"

namespace StandardAssets {

namespace {
// Configuration of the social SDK; it connects to nothing here.
constexpr const char* kSocialAppId = "reelport";
}  // namespace

void Initialize::Awake() { Init(); }

void Initialize::OnDestroy() {
    if (SA::Init == this) SA::Init = nullptr;
}

void Initialize::Init() {
    if (SA::Init && SA::Init != this) {
        // A second start-up object, e.g. in a scene entered later.
        SetEnabled(false);
        gameObject().SetActive(false);
        world().Destroy(gameObject());
    } else if (eng::SceneManager::ActiveSceneBuildIndex() != 0) {
        SA::LoadScene(0);
    } else {
        SA::Init = this;
        transform().SetParent(nullptr, true);
        world().DontDestroyOnLoad(gameObject());
        SA::Hide::Initialize();
    }
    eng::Sdk::InitSocial(kSocialAppId, "en_US");
    eng::Sdk::InitAnalytics();
}

}  // namespace StandardAssets
