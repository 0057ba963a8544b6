/*
 * Adds the depth and depth-normals flags to the camera's texture mode, keeping flags already set.
 */
#include "player/water_camera.h"

void WaterCamera::Awake() {
    cam = GetComponent<eng::Camera>();
    if (cam) cam->depthTextureMode |= eng::kDepth | eng::kDepthNormals;
}

void WaterCamera::Validate(std::vector<std::string>& problems) const {
    if (!GetComponent<eng::Camera>()) problems.push_back("needs a Camera on its object");
}
