/*
 * Fits the camera's vertical angle to the screen shape. Start finds the camera and applies once,
 * Update repeats that only while updateInEditor is set, and Apply reuses the kept angle until the
 * aspect or defaultFOV changes.
 */
#include "player/fov_scaler.h"

#include <cmath>

void FOVScaler::Fields(eng::Fields& f) {
    f("isVirtualCamera", isVirtualCamera);
    f("updateInEditor", updateInEditor);
    f("defaultFOV", defaultFOV);
}

void FOVScaler::Validate(std::vector<std::string>& problems) const {
    if (!GetComponent<eng::Camera>()) problems.push_back("needs a Camera on its object");
    if (!(defaultFOV > 0 && defaultFOV < 180)) problems.push_back("defaultFOV: must be between 0 and 180 degrees");
}

float FOVScaler::VerticalFieldOfView(float aspect) const {
    // defaultFOV is used as a horizontal angle: 35.98 degrees gives about 60 vertical at aspect
    // 0.5625 and about 71.6 at 0.45.
    const float ratio = aspect <= defaultAspect ? aspect : defaultAspect;
    const float halfHorizontal = glm::radians(defaultFOV) / 2;
    return glm::degrees(2 * std::atan(std::tan(halfHorizontal) / ratio));
}

void FOVScaler::Apply() {
    if (isVirtualCamera || !cam) return;
    const float aspect = cam->aspect();
    if (!(aspect > 0)) return;
    if (aspect != keptAspect_ || defaultFOV != keptDefaultFOV_) {
        keptFOV_ = VerticalFieldOfView(aspect);
        keptAspect_ = aspect;
        keptDefaultFOV_ = defaultFOV;
    }
    cam->fieldOfView = keptFOV_;
}

void FOVScaler::Start() {
    cam = GetComponent<eng::Camera>();
    Apply();
}

void FOVScaler::Update() {
    if (updateInEditor) Apply();
}
