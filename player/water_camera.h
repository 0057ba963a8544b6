#pragma once
// Asks its camera for the depth and depth-normals textures the water shading samples.
#include "platform/object.h"
#include "platform/rendering.h"

class WaterCamera : public eng::Component {
public:
    void Awake() override;
    void Validate(std::vector<std::string>& problems) const override;

private:
    eng::Camera* cam = nullptr;
};
