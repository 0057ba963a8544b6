#pragma once
// A billboard: turns its forward axis along the line from the camera rig through itself.
#include "platform/object.h"

class LookCamera : public eng::Component {
public:
    void Update() override;
};
