#pragma once
#include "platform/object.h"

namespace StandardAssets {

// The start-up object's component: starts the framework once per run, in scene 0.
class Initialize : public eng::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void Init();
};

}  // namespace StandardAssets
