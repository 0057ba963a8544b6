#pragma once
// What the camera rig's port fly-over needs from the dock expansion: the point its port
// camera frames, and the reveal it starts while the camera looks there. The dock expansion
// implements it and registers in the hub's `expandableDock`.
namespace eng {
class Transform;
}

class IPortReveal {
public:
    virtual ~IPortReveal() = default;
    virtual eng::Transform* CamPoint() = 0;
    // Starts the dock expansion's `tutorialActive` routine.
    virtual void StartPortReveal() = 0;
};
