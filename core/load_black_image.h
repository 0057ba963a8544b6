#pragma once
#include "platform/object.h"

namespace StandardAssets {

// The black loading image of scene 0, with what is drawn on it: shown only with the black
// loading style.
class LoadBlackImage : public eng::Component {
public:
    void Awake() override { Init(); }
    void Start() override { Init(); }
    void Update() override;

private:
    void Init();
};

}  // namespace StandardAssets
