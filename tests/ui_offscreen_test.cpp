// Off-screen markers: the edge position and direction, and which markers get one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/off_screen_indicators.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// A camera at the origin looking along +z: 500 pixels per unit at depth 1 from the screen centre.
Vec3 Project(Vec3 p) {
    // Depths close to zero are replaced by a tiny positive number to avoid dividing by zero. The
    // depth returned below is still the real one.
    float z = std::abs(p.z) < 1e-6f ? 1e-6f : p.z;
    // Reads the current Input size, so the projection follows SetScreenSize without being set
    // again.
    Vec2 centre = eng::Input::screenSize() * 0.5f;
    // Dividing by a negative depth mirrors a point through the centre: (-5, 0, -5) lands at x =
    // 360 + 500 = 860, on the right, though it is to the left. The negative z passed along lets
    // EdgeIndicatorFor undo this.
    return {centre.x + 500 * p.x / z, centre.y + 500 * p.y / z, p.z};
}

struct EdgeCase {
    const char* what;
    Vec3 world;
    // Position is in pixels with y upward; direction has unit length and points from the screen
    // centre outward.
    Vec2 position, direction;
};

// Margin 40: the indicator lies on the rectangle x 40..680, y 40..1240.
const float kH = std::sqrt(0.5f);
// The inset rectangle reaches 320 sideways and 600 up from the centre (360, 640). A diagonal
// therefore meets the side first, after 320 on both axes, at (680, 960). Straight behind there is
// no offset to follow, so down is the fixed choice.
const EdgeCase kEdgeCases[] = {
    {"ahead, far right", {10, 0, 1}, {680, 640}, {1, 0}},
    {"ahead, above", {0, 10, 1}, {360, 1240}, {0, 1}},
    {"behind and to the left shows on the left", {-5, 0, -5}, {40, 640}, {-1, 0}},
    {"behind and to the right shows on the right", {5, 0, -5}, {680, 640}, {1, 0}},
    {"behind and below shows at the bottom", {0, -5, -5}, {360, 40}, {0, -1}},
    {"straight behind points down", {0, 0, -5}, {360, 40}, {0, -1}},
    {"diagonal meets the nearer edge", {10, 10, 1}, {680, 640 + 320}, {kH, kH}},
};

TEST(UiOffScreenEdge, ProjectsOntoTheInsetEdge) {
    // Project takes its centre from Input, which must agree with the 720x1280 passed below.
    eng::Input::Reset();
    for (const EdgeCase& c : kEdgeCases) {
        Vec2 position, direction;
        // Stops on failure, because the checks after it read the two output arguments.
        ASSERT_TRUE(eng::EdgeIndicatorFor(Project(c.world), {720, 1280}, 40, position, direction)) << c.what;
        EXPECT_NEAR(position.x, c.position.x, 1e-2f) << c.what;
        EXPECT_NEAR(position.y, c.position.y, 1e-2f) << c.what;
        EXPECT_NEAR(direction.x, c.direction.x, 1e-4f) << c.what;
        EXPECT_NEAR(direction.y, c.direction.y, 1e-4f) << c.what;
    }
}

TEST(UiOffScreenEdge, OnScreenPointsGetNoIndicator) {
    Vec2 position, direction;
    EXPECT_FALSE(eng::EdgeIndicatorFor(Project({0, 0, 5}), {720, 1280}, 40, position, direction));
    // This point and the next are already in screen space. Corners count as on screen even though
    // they lie outside the 40-pixel inset: the margin places indicators and does not decide who
    // gets one.
    EXPECT_FALSE(eng::EdgeIndicatorFor({0, 0, 1}, {720, 1280}, 40, position, direction)) << "the corner is on screen";
    EXPECT_FALSE(eng::EdgeIndicatorFor({720, 1280, 1}, {720, 1280}, 40, position, direction));
    // A negative depth alone is enough for an indicator, wherever the projected point falls.
    EXPECT_TRUE(eng::EdgeIndicatorFor({360, 640, -1}, {720, 1280}, 40, position, direction)) << "behind, on the centre";
}

class UiOffScreenService : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterUiTypes();
        eng::Input::Reset();
    }
    void TearDown() override { eng::Input::Reset(); }

    // Places the object before adding the marker, in world space. The returned reference lets a
    // test disable or move the marker later.
    eng::OffScreenMarker& AddMarker(const char* name, Vec3 at, eng::Color color) {
        eng::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        auto& m = o.AddComponent<eng::OffScreenMarker>();
        m.color = color;
        return m;
    }
    eng::World world;
};

// Three markers cover the choices: one behind the camera, one in view, and one out of view but
// disabled. Just the first may be listed.
TEST_F(UiOffScreenService, ListsEnabledMarkersThatAreOffScreen) {
    eng::OffScreenMarker& behind = AddMarker("Boat", {-5, 0, -5}, {1, 0, 0, 1});
    AddMarker("Ahead", {0, 0, 5}, {0, 1, 0, 1});
    eng::OffScreenMarker& off = AddMarker("Off", {10, 0, 1}, {0, 0, 1, 1});
    off.SetEnabled(false);
    auto& indicators = world.Service<eng::OffScreenIndicators>();

    // The list is refreshed by a world step, and without a projection it stays empty.
    world.Step(1.0f / 60);
    EXPECT_TRUE(indicators.indicators().empty()) << "no camera projection yet";

    indicators.SetWorldToScreen(&Project);
    world.Step(1.0f / 60);
    ASSERT_EQ(indicators.indicators().size(), 1u);
    const eng::OffScreenIndicator& shown = indicators.indicators()[0];
    // Entries point back to their marker, so identity is compared by address.
    EXPECT_EQ(shown.marker, &behind);
    EXPECT_EQ(shown.color, (eng::Color{1, 0, 0, 1}));
    EXPECT_NEAR(shown.position.x, 40, 1e-2f);
    EXPECT_NEAR(shown.position.y, 640, 1e-2f);

    // The target comes into view; another goes out of it.
    behind.transform().SetPosition({0, 0, 8});
    // Enabling is picked up by the next step, together with the move above.
    off.SetEnabled(true);
    world.Step(1.0f / 60);
    ASSERT_EQ(indicators.indicators().size(), 1u);
    EXPECT_EQ(indicators.indicators()[0].marker, &off);
    EXPECT_NEAR(indicators.indicators()[0].position.x, 680, 1e-2f);
}

TEST_F(UiOffScreenService, FollowsScreenSizeAndDropsHiddenMarkersAtOnce) {
    eng::OffScreenMarker& m = AddMarker("Boat", {-5, 0, -5}, {});
    auto& indicators = world.Service<eng::OffScreenIndicators>();
    indicators.SetWorldToScreen(&Project);
    // Changed after the service exists, so the margin must be read at refresh time. With the
    // centre at (540, 960) the left indicator sits at (10, 960).
    indicators.edgeMargin = 10;
    eng::Input::SetScreenSize(1080, 1920);
    world.Step(1.0f / 60);
    ASSERT_EQ(indicators.indicators().size(), 1u);
    EXPECT_NEAR(indicators.indicators()[0].position.x, 10, 1e-2f);
    EXPECT_NEAR(indicators.indicators()[0].position.y, 960, 1e-2f);
    // No step follows: the list must drop the marker as it is hidden, or a reader in the same
    // frame would still draw it.
    m.gameObject().SetActive(false);
    EXPECT_TRUE(indicators.indicators().empty()) << "a hidden marker leaves the list before the next refresh";
}

}  // namespace
