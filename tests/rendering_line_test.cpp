/*
 * Checks the points a LineRenderer stores, the space they are read in, the ribbon of triangles
 * built from them, and the line's place in the render service's list. The fixture puts one line in
 * a fresh world for each test. BuildRibbon turns the points into corners for a given eye position
 * and appends them to the caller's vector.
 */
#include <gtest/gtest.h>

#include "engine/render_service.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace {

using eng::LineRenderer;
using eng::Vec3;

class RenderingLineTest : public testing::Test {
protected:
    void SetUp() override {
        eng::RegisterRenderingTypes();
        line = &world.CreateObject("Rope").AddComponent<LineRenderer>();
    }
    eng::World world;
    // Owned by the world through its object, so it must not be dereferenced once that object is
    // destroyed.
    LineRenderer* line = nullptr;
};

TEST_F(RenderingLineTest, PointsAreSetAndReadWithinTheCount) {
    EXPECT_EQ(line->positionCount(), 0);
    line->SetPositionCount(3);
    line->SetPosition(0, {1, 2, 3});
    line->SetPosition(2, {4, 5, 6});
    line->SetPosition(3, {9, 9, 9});   // past the end: ignored
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(0), Vec3(1, 2, 3));
    // Point 1 was never set: growing the count fills new points with zero. Reading past the end
    // gives zero as well, so only the count tells the two apart.
    EXPECT_EQ(line->GetPosition(1), Vec3(0, 0, 0));
    EXPECT_EQ(line->GetPosition(2), Vec3(4, 5, 6));
    EXPECT_EQ(line->GetPosition(3), Vec3(0, 0, 0));
    line->SetPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
    EXPECT_EQ(line->GetPosition(0), Vec3(1, 2, 3));
    // A negative count is taken as 0.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(RenderingLineTest, LocalPointsFollowTheTransform) {
    const Vec3 points[] = {{0, 0, 0}, {0, 0, 2}};
    line->SetPositions(points);
    line->transform().SetPosition({10, 0, 0});
    line->transform().SetLocalScale({1, 1, 3});
    // World space is the default, and there the transform has no effect on the points.
    EXPECT_EQ(line->WorldPosition(1), Vec3(0, 0, 2));
    line->useWorldSpace = false;
    // Scale comes before position: (0, 0, 2) becomes (0, 0, 6), then (10, 0, 6).
    EXPECT_NEAR(glm::distance(line->WorldPosition(1), Vec3(10, 0, 6)), 0, 1e-5f);
}

TEST_F(RenderingLineTest, RibbonIsAWidthWideStripFacingTheEye) {
    const Vec3 points[] = {{0, 0, 0}, {0, 2, 0}, {0, 2, 0}, {1, 3, 0}};  // one repeated point
    line->SetPositions(points);
    line->width = 0.2f;
    const Vec3 eye(0, 1, -10);
    std::vector<Vec3> out = {Vec3(7, 7, 7)};  // appends, keeps what was there
    int added = line->BuildRibbon(eye, out);
    // Two segments, each of two triangles with three corners. The repeated point has no direction
    // to widen across.
    ASSERT_EQ(added, 12) << "two real segments, the zero-length one is skipped";
    ASSERT_EQ(out.size(), 13u);
    EXPECT_EQ(out[0], Vec3(7, 7, 7));
    for (int i = 1; i < 13; ++i) {
        // Each corner sits half the width from the nearest point, sideways to the view ray.
        Vec3 nearest = points[0];
        // Distinct points are at least 1.41 apart and corners sit 0.1 from theirs, so the nearest
        // point is the one the corner was built from.
        for (const Vec3& p : points)
            if (glm::distance(out[i], p) < glm::distance(out[i], nearest)) nearest = p;
        Vec3 offset = out[i] - nearest;
        EXPECT_NEAR(glm::length(offset), 0.1f, 1e-4f) << i;
        EXPECT_NEAR(glm::dot(offset, glm::normalize(eye - nearest)), 0, 1e-4f) << i;
    }
    // The first segment is vertical and seen from -z: the strip spreads along x.
    EXPECT_NEAR(std::abs(out[1].x), 0.1f, 1e-4f);
}

TEST_F(RenderingLineTest, FewerThanTwoPointsDrawNothing) {
    std::vector<Vec3> out;
    EXPECT_EQ(line->BuildRibbon({0, 0, -5}, out), 0);
    line->SetPositionCount(1);
    EXPECT_EQ(line->BuildRibbon({0, 0, -5}, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(RenderingLineTest, EnabledLinesAreListedForTheRenderer) {
    // Held by reference, so the later changes show without asking the service again. A count of
    // exactly 1 also rules out a double entry.
    auto& listed = world.Service<eng::RenderService>().lineRenderers;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), line), 1);
    line->SetEnabled(false);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), line), 0);
    line->SetEnabled(true);
    // Enabled again first, so that it is the destruction that has to take the line off the list.
    // After it, the pointer is compared by value and not followed.
    world.Destroy(line->gameObject());
    world.Step(0.1f);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), line), 0);
}

}  // namespace
