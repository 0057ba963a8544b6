#pragma once
// The camera rig: three virtual cameras (the player, the player's boat, the port) that the
// main camera's brain blends between, and the paused fly-overs that show a boat upgrade or
// a newly opened port.
#include <string>
#include <vector>

#include "core/i_data.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/routine.h"

class CameraScript : public eng::Component, public IData {
public:
    static CameraScript* scr;

    eng::VirtualCamera* camPlayer = nullptr;
    eng::VirtualCamera* camMainboat = nullptr;
    eng::VirtualCamera* camPort = nullptr;
    eng::Quat rot{1, 0, 0, 0};      // authored as Euler degrees
    eng::Vec3 distance{0, 0, 0};

    static constexpr float kLeadIn = 0.25f;
    static constexpr float kShowTime = 1.0f;

    void ChangeCamera(eng::VirtualCamera* targetCam);
    void GetData() override;
    void SetData() override {}
    void ChangeFollowObject(eng::GameObject* obj);
    void FollowPlayer();

    // Fly-overs between their pause and its end; the pause holds while any is running.
    int runningFlyOvers() const { return pausing_; }

    void Awake() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<CameraScript>& ops);

private:
    eng::Routine ChangeCam(eng::VirtualCamera* targetCam);
    void SetPaused(bool paused);
    // Another running fly-over still shows `cam`.
    bool StillShown(const eng::VirtualCamera* cam) const;
    eng::VirtualCamera* CameraNamed(const std::string& name) const;

    int pausing_ = 0;
    std::vector<eng::VirtualCamera*> showing_;  // one entry per fly-over in its middle part
};
