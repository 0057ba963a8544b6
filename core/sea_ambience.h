#pragma once
// The quiet sea under the island: its loop runs while this component's object is active.
#include "platform/object.h"

class SeaAmbience : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
