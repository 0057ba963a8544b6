// The camera rig: the boat and port fly-overs with their pause, the field-of-view
// correction for tall screens, and the small followers (storage label, billboard, water).
#include <cmath>

#include "player/camera_script.h"
#include "player/fov_scaler.h"
#include "player/i_port_reveal.h"
#include "player/look_camera.h"
#include "player/ui_follow_player.h"
#include "player/water_camera.h"
#include "tests/boat_test_world.h"
#include "tests/support/camera_rig.h"
#include "tests/support/screen_canvas.h"

namespace avatar_test {
namespace {

// The dock expansion as the port fly-over sees it: a camera point and a reveal to start.
class CameraRigPortReveal : public eng::Component, public IPortReveal {
public:
    eng::Transform* point = nullptr;
    std::vector<double> revealedAt;  // game time of each StartPortReveal
    eng::Transform* CamPoint() override { return point; }
    void StartPortReveal() override { revealedAt.push_back(eng::Time::time()); }
};

// Everything the rig binds to exists before MakeBoatAndAvatar runs: the port's camera point is
// already in the reveal, and the reveal in the hub. The first test finds all three cameras bound
// without a step of its own.
class CameraRig : public BoatWorld {
protected:
    void SetUp() override {
        BoatWorld::SetUp();
        eng::Registry::Get().AddComponent<CameraRigPortReveal>("CameraRigPortReveal");
        rig = &test::MakeCameraRig(*world);
        camera = rig->GetComponent<eng::Camera>();
        brain = rig->GetComponent<eng::CameraBrain>();
        eng::GameObject& port = world->CreateObject("Port");
        port.transform().SetPosition(eng::Vec3(30, 0, 0));
        eng::GameObject& pointObject = world->CreateObject("CamPoint", &port.transform());
        reveal = &port.AddComponent<CameraRigPortReveal>();
        reveal->point = &pointObject.transform();
        hub->expandableDock = reveal;
        // Made last, since the hub must already hold the dock by then. A fatal failure here makes
        // the framework skip the test body, so no test meets a half-built world.
        ASSERT_TRUE(MakeBoatAndAvatar());
    }
    bool Paused() const { return manager->gamePaused; }

    eng::Camera* camera = nullptr;
    eng::CameraBrain* brain = nullptr;
    CameraScript* rig = nullptr;
    CameraRigPortReveal* reveal = nullptr;
};

// Targets are compared as pointers, so a camera bound to another object at the same position would
// still fail.
TEST_F(CameraRig, TheGameStartBindsTheThreeCameras) {
    EXPECT_EQ(rig->camPlayer->follow, &player->transform());
    EXPECT_EQ(rig->camPlayer->lookAt, &player->transform());
    EXPECT_EQ(rig->camMainboat->follow, &mainBoat->transform());
    EXPECT_EQ(rig->camMainboat->lookAt, &mainBoat->transform());
    EXPECT_EQ(rig->camPort->follow, reveal->point);
    EXPECT_EQ(rig->camPort->lookAt, reveal->point);
    EXPECT_EQ(brain->activeVirtualCamera(), rig->camPlayer);
}

// One frame of a fly-over as the test saw it after the step.
struct Sample {
    // Measured from the ChangeCamera call, so the limits in the tests read directly as offsets
    // into the fly-over.
    double t;  // seconds since the request
    bool paused;
    int boatLevel;
    eng::VirtualCamera* live;
};

// The boat timeline: at 0.25 s the pause starts and the boat camera goes live, at 1.25 s the boat
// upgrades, at 1.75 s the player's camera is live again, and at 2.75 s the pause lifts.
TEST_F(CameraRig, TheBoatFlyOverUpgradesOnceAfterAQuarterAndASecondWhilePaused) {
    const double start = eng::Time::time();
    rig->ChangeCamera(rig->camMainboat);
    std::vector<Sample> samples;
    // 3.5 s of frames runs well past the end at 2.75 s, so the samples also cover the state left
    // behind.
    for (int i = 0; i < static_cast<int>(3.5f / kDt); ++i) {
        Step(1, kDt);
        samples.push_back({eng::Time::time() - start, Paused(), mainBoat->boatLevel, brain->activeVirtualCamera()});
    }
    int upgrades = 0;
    // Each level change between neighbouring samples counts as one upgrade. A change on the very
    // first frame would escape this loop, but then the count of one below would fail.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].boatLevel == samples[i - 1].boatLevel) continue;
        ++upgrades;
        // The first frame with the new level has reached 1.25 s and the frame before it has not,
        // which pins the upgrade to a single frame. The 1e-6 absorbs rounding in the summed game
        // time.
        EXPECT_GE(samples[i].t, 1.25 - 1e-6);
        EXPECT_LT(samples[i - 1].t, 1.25 + 1e-6) << "upgraded a frame late";
    }
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(mainBoat->boatLevel, 1);
    for (const Sample& s : samples) {
        // The frame right after each edge belongs to neither window, because the switch may show
        // on it or on the next one. A sample between 0.25 s and 0.25 s plus kDt is therefore not
        // judged.
        const bool inside = s.t >= 0.25 + kDt && s.t < 2.75 - 1e-6;
        const bool outside = s.t < 0.25 - 1e-6 || s.t >= 2.75 + kDt;
        if (inside) {
            EXPECT_TRUE(s.paused) << "at " << s.t;
        }
        if (outside) {
            EXPECT_FALSE(s.paused) << "at " << s.t;
        }
        // The camera window is shorter than the pause: the view returns to the player at 1.75 s
        // while the game stays paused for another second.
        if (s.t >= 0.25 + kDt && s.t < 1.75 - 1e-6) {
            EXPECT_EQ(s.live, rig->camMainboat) << "at " << s.t;
        }
        if (s.t >= 1.75 + kDt) {
            EXPECT_EQ(s.live, rig->camPlayer) << "at " << s.t;
        }
    }
    EXPECT_TRUE(rig->camPlayer->enabled());
    EXPECT_FALSE(rig->camMainboat->enabled());
}

// Held joystick through the whole pause: neither the avatar ashore nor the boat under it
// moves, and once the pause lifts the same stick moves them (so the check can fail).
TEST_F(CameraRig, DuringAFlyOverTheJoystickMovesNothing) {
    struct Case {
        const char* where;
        bool aboard;
    } cases[] = {{"ashore", false}, {"aboard", true}};
    // Ashore must come first: nothing in the loop takes the avatar off the boat again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.aboard) {
            mainBoat->SelectedBoat();
            Step(1, kDt);
        }
        // Aboard, the stick drives the boat, so its transform is the one measured.
        eng::Transform& moved = c.aboard ? mainBoat->transform() : player->transform();
        rig->ChangeCamera(rig->camMainboat);
        // One frame past the start of the pause. Without the assertion after it, a missing pause
        // would end the waiting loop at once and the stillness check would prove nothing.
        StepFor(0.25f + kDt);
        ASSERT_TRUE(Paused());
        Hold({1, 0});
        const eng::Vec3 before = moved.position();
        while (Paused()) Step(1, kDt);
        // The loop leaves on the first unpaused frame, so the distance includes that frame too.
        EXPECT_LT(glm::distance(moved.position(), before), 1e-3f) << "moved during the fly-over";
        StepFor(0.5f);
        EXPECT_GT(moved.position().x - before.x, 0.5f) << "the stick works again after it";
        // Lets go of the stick and gives the world a second to settle, so the next case does not
        // begin with this one's input.
        Hold({0, 0});
        StepFor(1);
    }
}

// The port timeline: the pause runs from 0.25 s to 3.75 s and the reveal starts at 1.25 s, the
// same delay as the boat's upgrade.
TEST_F(CameraRig, APortFlyOverStartsTheRevealAndPausesForThreeAndAHalfSeconds) {
    const double start = eng::Time::time();
    rig->ChangeCamera(rig->camPort);
    // Minus one means not seen yet, so each variable keeps only the first frame that matches.
    double pausedFrom = -1, pausedUntil = -1;
    while (eng::Time::time() - start < 5) {
        Step(1, kDt);
        const double t = eng::Time::time() - start;
        if (Paused() && pausedFrom < 0) pausedFrom = t;
        // Waits for pausedFrom, otherwise the unpaused frames before 0.25 s would be taken for the
        // end of the pause.
        if (!Paused() && pausedFrom >= 0 && pausedUntil < 0) pausedUntil = t;
    }
    // Fatal on a wrong count, because the next line reads the first entry.
    ASSERT_EQ(reveal->revealedAt.size(), 1u);
    EXPECT_NEAR(reveal->revealedAt[0] - start, 1.25, kDt + 1e-6);
    EXPECT_NEAR(pausedFrom, 0.25, kDt + 1e-6);
    // Both edges are seen on whole frames, so their difference may be off by up to one frame.
    EXPECT_NEAR(pausedUntil - pausedFrom, 3.5, kDt + 1e-6);
    EXPECT_EQ(mainBoat->boatLevel, 0) << "only the boat fly-over upgrades";
    EXPECT_FALSE(rig->camPort->enabled());
}

// The first fly-over to end must not lift the pause, nor bring back the player's camera,
// while the other one still shows its own.
TEST_F(CameraRig, OverlappingFlyOversHoldThePauseUntilTheLastEnds) {
    const double start = eng::Time::time();
    rig->ChangeCamera(rig->camMainboat);  // ends at 2.75
    StepFor(0.5f);
    rig->ChangeCamera(rig->camPort);  // 0.5 + 0.25 + 3.5 = ends at 4.25
    std::vector<Sample> samples;
    while (eng::Time::time() - start < 5) {
        Step(1, kDt);
        samples.push_back({eng::Time::time() - start, Paused(), mainBoat->boatLevel, brain->activeVirtualCamera()});
    }
    // The pause must hold without a gap across 2.75 s, where the boat fly-over ends by itself.
    for (const Sample& s : samples) {
        if (s.t >= 0.25 + kDt && s.t < 4.25 - 1e-6) {
            EXPECT_TRUE(s.paused) << "at " << s.t;
        }
        if (s.t >= 4.25 + kDt) {
            EXPECT_FALSE(s.paused) << "at " << s.t;
        }
        // Between about 0.75 s and 1.75 s both fly-overs show their camera, and the test leaves
        // open which one wins. Once the boat's show is over, the port camera has to be live until
        // 0.5 + 2.75 = 3.25 s.
        if (s.t >= 1.75 + kDt && s.t < 3.25 - 1e-6) {
            EXPECT_EQ(s.live, rig->camPort) << "at " << s.t;
        }
        if (s.t >= 3.25 + kDt) {
            EXPECT_EQ(s.live, rig->camPlayer) << "at " << s.t;
        }
    }
    EXPECT_EQ(mainBoat->boatLevel, 1);
    EXPECT_EQ(reveal->revealedAt.size(), 1u);
    // The count has to return to zero, and the camera flags below must match a rig at rest.
    EXPECT_EQ(rig->runningFlyOvers(), 0);
    EXPECT_TRUE(rig->camPlayer->enabled());
    EXPECT_FALSE(rig->camMainboat->enabled());
    EXPECT_FALSE(rig->camPort->enabled());
}

// The second request comes at 1.0 s, so the upgrades fall at 1.25 s and 2.25 s, the boat camera is
// needed until 2.75 s and the pause lasts until 3.75 s.
TEST_F(CameraRig, TwoBoatFlyOversUpgradeTwiceAndKeepTheBoatCameraUntilBothEnd) {
    rig->ChangeCamera(rig->camMainboat);
    StepFor(1);
    rig->ChangeCamera(rig->camMainboat);
    StepFor(1);  // 2.0 s: the first is past its show, the second in its middle
    // The first show ended at 1.75 s. Switching the shared camera off at that moment would cut the
    // second show short and fail here.
    EXPECT_TRUE(rig->camMainboat->enabled());
    EXPECT_FALSE(rig->camPlayer->enabled());
    // Reaches 4.0 s, just past the end of the second pause.
    StepFor(2);
    EXPECT_EQ(mainBoat->boatLevel, 2);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(rig->camPlayer->enabled());
}

// ---------------------------------------------------------------- field of view

class FieldOfView : public test::GameFixture {
protected:
    // A fresh main camera with an authored 45 degrees and a scaler, not yet started.
    void MakeCamera() {
        // Replaces the world, so camera and scaler from an earlier call must not be used after
        // this one.
        NewWorld();
        eng::GameObject& o = world->CreateObject("Main Camera");
        camera = &o.AddComponent<eng::Camera>();
        // Differs from the 60 degrees a 9:16 screen gets, so a scaler that did nothing would be
        // noticed.
        camera->fieldOfView = 45;
        scaler = &o.AddComponent<FOVScaler>();
    }
    eng::Camera* camera = nullptr;
    FOVScaler* scaler = nullptr;
};

// The vertical angle grows as the screen narrows: for 9:18, tan(30°) × 0.5625 / 0.5 = 0.6495,
// whose arctangent is 33.005°, doubled to 66.01°. Screens wider than 9:16 stay at 60.
TEST_F(FieldOfView, TallScreensKeepTheHorizontalViewOfNineBySixteen) {
    struct Case {
        const char* screen;
        float aspect;
        bool isVirtualCamera;
        float vertical;
    } cases[] = {
        {"9:16", 9.0f / 16, false, 60.0f},
        {"9:18", 9.0f / 18, false, 66.01f},
        {"9:19.5", 9.0f / 19.5f, false, 70.26f},
        {"3:4, wider", 3.0f / 4, false, 60.0f},
        {"16:9, landscape", 16.0f / 9, false, 60.0f},
        {"9:19.5 on a virtual camera", 9.0f / 19.5f, true, 45.0f},
    };
    for (const Case& c : cases) {
        MakeCamera();
        camera->SetAspect(c.aspect);
        // Aspect and flag are set before the step, which is the scaler's first.
        scaler->isVirtualCamera = c.isVirtualCamera;
        Step();
        EXPECT_NEAR(camera->fieldOfView, c.vertical, 0.01f) << c.screen;
        // The virtual camera keeps its authored 45 degrees, so the horizontal check does not
        // apply.
        if (c.isVirtualCamera) continue;
        const float halfVertical = glm::radians(camera->fieldOfView) / 2;
        // Turns the vertical angle back into a horizontal one. On wider screens the aspect is
        // capped at 0.5625, which measures just the middle 9:16 part of the view.
        const float horizontal = glm::degrees(2 * std::atan(std::tan(halfVertical) * std::min(c.aspect, 0.5625f)));
        EXPECT_NEAR(horizontal, 35.98339f, 0.01f) << c.screen;
    }
}

// Both scalers start at 60 on 9:16. After the resize, the repeating one recomputes and the other
// keeps its first result.
TEST_F(FieldOfView, ARepeatingScalerFollowsAResizedScreen) {
    struct Case {
        bool updateInEditor;
        float afterResize;
    } cases[] = {{true, 66.01f}, {false, 60.0f}};
    for (const Case& c : cases) {
        MakeCamera();
        scaler->updateInEditor = c.updateInEditor;
        camera->SetAspect(9.0f / 16);
        Step();
        camera->SetAspect(9.0f / 18);
        Step();
        EXPECT_NEAR(camera->fieldOfView, c.afterResize, 0.01f) << "updateInEditor " << c.updateInEditor;
    }
}

TEST_F(FieldOfView, ARepeatingScalerFollowsADefaultChangedInPlay) {
    MakeCamera();
    scaler->updateInEditor = true;
    camera->SetAspect(9.0f / 16);
    Step();
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.01f);
    scaler->defaultFOV = 50;  // the inspector's change, the screen as it was
    Step();
    // The default is a horizontal angle: 50 degrees across a 9:16 screen gives about 79.3 degrees
    // vertically.
    EXPECT_NEAR(camera->fieldOfView, glm::degrees(2 * std::atan(std::tan(glm::radians(50.0f) / 2) / 0.5625f)), 0.01f);
}

// ---------------------------------------------------------------- followers

TEST_F(CameraRig, TheStorageLabelEasesTowardTheAvatarsHeadOnScreen) {
    eng::Input::SetScreenSize(720, 1280);
    // The look direction is the exact opposite of this offset, so the avatar's position lies at
    // the centre of the view.
    camera->transform().SetPosition(player->transform().position() + eng::Vec3(0, 20, -16));
    camera->transform().SetRotation(eng::LookRotation(eng::Vec3(0, -20, 16)));
    rig->camPlayer->SetEnabled(false);  // the camera stays where it was put
    Step(1, kDt);
    eng::GameObject& canvas = test::FullScreenCanvas(*world, "ScreenCanvas");
    eng::GameObject& label = world->CreateObject("DisplayFollow", &canvas.transform());
    auto& rect = label.AddComponent<eng::RectTransform>();
    label.AddComponent<UIFollowPlayer>();

    // Computed once, since neither the avatar nor the camera moves during the rest of the test.
    const eng::Vec3 head = camera->WorldToScreenPoint(player->transform().position() + eng::Vec3(0, 4.6f, 0));
    const eng::Vec2 target(head.x, head.y);
    // The label's pivot in screen pixels, the point that is expected to reach the target.
    auto at = [&] {
        const eng::UiRect r = rect.ScreenRect(eng::Vec2(720, 1280));
        return r.min + r.size * rect.pivot;
    };
    const float gap0 = glm::distance(at(), target);
    // A label that began near the target would make the relative check below meaningless.
    ASSERT_GT(gap0, 50);
    Step(1, kDt);
    // One frame closes 5 × kDt of the gap, so 120 pixels would shrink to about 110.
    EXPECT_NEAR(glm::distance(at(), target), gap0 * (1 - 5 * kDt), 0.01f * gap0) << "about 8 percent a frame";
    StepFor(3);
    EXPECT_LT(glm::distance(at(), target), 1.0f);
}

TEST_F(CameraRig, ABillboardFacesAlongTheLineFromTheRig) {
    rig->camPlayer->SetEnabled(false);
    rig->transform().SetPosition(eng::Vec3(0, 10, -10));
    eng::GameObject& sign = world->CreateObject("Sign");
    sign.transform().SetPosition(eng::Vec3(5, 2, 4));
    sign.AddComponent<LookCamera>();
    Step(1, kDt);
    const eng::Vec3 forward = sign.transform().rotation() * eng::Vec3(0, 0, 1);
    // Forward points away from the rig, not toward it: (5, -8, 14) before normalizing.
    ExpectNear(forward, glm::normalize(eng::Vec3(5, 2, 4) - eng::Vec3(0, 10, -10)), 1e-4f, "forward");
}

TEST_F(CameraRig, TheWaterCameraAddsDepthAndNormalsKeepingOtherBits) {
    eng::GameObject& o = world->CreateObject("WaterCam");
    // Kept inactive until both components and the starting bit are in place. No step follows the
    // activation, so the activation itself must add the two modes.
    o.SetActive(false);
    auto& cam = o.AddComponent<eng::Camera>();
    cam.depthTextureMode = eng::kMotionVectors;
    o.AddComponent<WaterCamera>();
    o.SetActive(true);
    EXPECT_EQ(cam.depthTextureMode, eng::kMotionVectors | eng::kDepth | eng::kDepthNormals);
}

}  // namespace
}  // namespace avatar_test
