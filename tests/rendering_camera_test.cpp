/*
 * Checks how a camera maps world points to screen pixels and back, where its aspect comes from,
 * which camera counts as the main one, and how exposure scales the light on an upward face. The
 * camera tests share a fixture that owns a world and sets a 200x100 screen through Input, from
 * which cameras take their aspect. The exposure tests need neither: they fill in an Environment
 * and judge the light that UpwardLight works out from it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace {

using eng::Vec3;

class RenderingCameraTest : public testing::Test {
protected:
    void SetUp() override {
        eng::RegisterRenderingTypes();
        // An aspect of 2, which the expected pixels in the table below rely on. The size is held
        // outside the fixture's world, so TearDown has to reset it.
        eng::Input::SetScreenSize(200, 100);
    }
    void TearDown() override { eng::Input::Reset(); }

    // The object has no parent, so its local angles are its world angles too. The world owns the
    // camera, and the reference lasts only as long as the object does.
    eng::Camera& MakeCamera(const Vec3& position, const Vec3& euler, float fov = 90) {
        eng::GameObject& o = world.CreateObject("Camera");
        o.transform().SetPosition(position);
        o.transform().SetLocalEulerAngles(euler);
        auto& c = o.AddComponent<eng::Camera>();
        c.fieldOfView = fov;
        return c;
    }

    eng::World world;
};

// Expected x and y are pixels from the bottom-left corner; z is the distance along the camera's
// forward axis. For (10, 0, 10) the half-width at depth 10 is 10 * tan(45) * 2 = 20, so x is 100 +
// 10 / 20 * 100 = 150.
struct ScreenCase {
    const char* what;
    Vec3 cameraPosition, cameraEuler, world, expected;
};

// 200x100 screen, 90 degree vertical field of view: at depth 10 the screen spans x -20..20, y -10..10.
const ScreenCase kScreenCases[] = {
    {"ahead is the centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {100, 50, 10}},
    {"right half-way", {0, 0, 0}, {0, 0, 0}, {10, 0, 10}, {150, 50, 10}},
    {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {100, 100, 10}},
    {"bottom-left corner", {0, 0, 0}, {0, 0, 0}, {-20, -10, 10}, {0, 0, 10}},
    {"moved camera", {5, 1, -10}, {0, 0, 0}, {5, 1, 0}, {100, 50, 10}},
    {"turned right: +x ahead, -z to the right", {0, 0, 0}, {0, 90, 0}, {10, 0, -10}, {150, 50, 10}},
    {"pitched down 90: -y ahead, +z up", {0, 0, 0}, {90, 0, 0}, {0, -10, 10}, {100, 100, 10}},
    {"behind the camera has negative depth", {0, 0, 0}, {0, 0, 0}, {0, 0, -4}, {100, 50, -4}},
};

TEST_F(RenderingCameraTest, WorldToScreenPointOfKnownPoints) {
    for (const ScreenCase& c : kScreenCases) {
        eng::Camera& camera = MakeCamera(c.cameraPosition, c.cameraEuler);
        Vec3 s = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(s.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(s.z, c.expected.z, 1e-3f) << c.what;
        world.Destroy(camera.gameObject());
        world.Step(0.02f);
    }
}

TEST_F(RenderingCameraTest, ScreenPointsGoBackToTheSameWorldPoint) {
    // Pitch and yaw together keep the view off the world axes, and all three points lie in front
    // of this camera, which the forward check on the ray needs.
    eng::Camera& camera = MakeCamera({1, 4, -6}, {20, -35, 0}, 60);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(3, -1, 8), Vec3(-2, 5, 1)}) {
        Vec3 s = camera.WorldToScreenPoint(p);
        // The depth in s.z is what makes the way back unique: x and y alone fix a ray, not a
        // point.
        Vec3 back = camera.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
        eng::Ray ray = camera.ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        // The ray starts on the near plane and passes through the point.
        EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin).z, camera.nearClipPlane, 1e-4f);
        Vec3 toPoint = p - ray.origin;
        // With a unit direction, the length of the cross product is the point's distance from the
        // ray's line. It would also be 0 for a point behind the origin, so the dot product checks
        // the side.
        EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0, 1e-3f);
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0);
        // A pointer position (x, y only) gives the same ray.
        eng::Ray fromPointer = camera.ScreenPointToRay(eng::Vec2(s.x, s.y));
        EXPECT_NEAR(glm::distance(fromPointer.direction, ray.direction), 0, 1e-5f);
    }
}

TEST_F(RenderingCameraTest, AspectFollowsTheScreenUnlessOverridden) {
    eng::Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
    // No call on the camera in between: the aspect has to follow the new screen size by itself.
    eng::Input::SetScreenSize(90, 160);
    EXPECT_FLOAT_EQ(camera.aspect(), 90.0f / 160.0f);
    camera.SetAspect(1);
    EXPECT_FLOAT_EQ(camera.aspect(), 1);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 90.0f / 160.0f);
}

TEST_F(RenderingCameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(eng::Camera::main(), nullptr);
    eng::Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
    eng::Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
    // With no tagged camera, the one made first is the fallback.
    EXPECT_EQ(eng::Camera::main(), &first);
    tagged.gameObject().tag = "MainCamera";
    EXPECT_EQ(eng::Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(eng::Camera::main(), &first);
    // The tagged camera is still disabled here, so hiding the other one's object leaves no
    // candidate.
    first.gameObject().SetActive(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
}

}  // namespace

namespace {

// The light a face looking straight up gets, after the renderer's exposure.
eng::Vec3 UpwardLight(const eng::Environment& e) {
    // lightDirection is the way the light travels, so its negative points to the sun. Clamping at
    // 0 keeps a sun below the horizon from subtracting light: direction (0, 1, 0) gives y = -1,
    // which counts as 0.
    eng::Vec3 toLight = -glm::normalize(e.lightDirection);
    float up = std::max(toLight.y, 0.0f);
    eng::Vec3 light(e.ambientColor.r + e.lightColor.r * up, e.ambientColor.g + e.lightColor.g * up,
                    e.ambientColor.b + e.lightColor.b * up);
    return light * e.Exposure();
}

// Exposure may darken but not brighten. Bright noon adds up to 0.6 + 1 = 1.6 and has to be scaled
// by 0.625 to reach 1, while the dim evening peaks at 0.2 + 0.3 = 0.5 and stays there.
TEST(EnvironmentExposureTest, AnUpwardFaceKeepsItsAuthoredColour) {
    struct Case {
        const char* what;
        eng::Color ambient, sun;
        eng::Vec3 direction;
        float brightest;  // of the upward light after exposure
    };
    const eng::Environment defaults;
    const Case cases[] = {
        {"the default sky", defaults.ambientColor, defaults.lightColor, defaults.lightDirection, 1},
        {"a bright noon", {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}, {0, -1, 0}, 1},
        {"all ambient", {1, 1, 1, 1}, {0, 0, 0, 1}, {0, -1, 0}, 1},
        {"a dim evening stays dim", {0.2f, 0.2f, 0.3f, 1}, {0.3f, 0.2f, 0.1f, 1}, {0, -1, 0}, 0.5f},
        {"a sun below the horizon lights nothing up", {0.7f, 0.7f, 0.7f, 1}, {1, 1, 1, 1}, {0, 1, 0}, 0.7f},
    };
    for (const Case& c : cases) {
        eng::Environment e;
        e.ambientColor = c.ambient;
        e.lightColor = c.sun;
        e.lightDirection = c.direction;
        eng::Vec3 light = UpwardLight(e);
        EXPECT_NEAR(std::max({light.x, light.y, light.z}), c.brightest, 1e-4f) << c.what;
        EXPECT_LE(e.Exposure(), 1.0f) << c.what;
    }
}

TEST(EnvironmentExposureTest, FacesAwayFromTheSunStayDarkerThanTops) {
    eng::Environment e;
    eng::Vec3 top = UpwardLight(e);
    // A face turned from the sun gets the ambient part alone, under the same exposure as the top.
    eng::Vec3 shade = eng::Vec3(e.ambientColor.r, e.ambientColor.g, e.ambientColor.b) * e.Exposure();
    EXPECT_LT(shade.x, top.x * 0.8f);
    EXPECT_LT(shade.y, top.y * 0.8f);
}

}  // namespace
