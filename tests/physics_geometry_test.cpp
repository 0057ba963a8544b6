// Overlap tests between world-space shapes: hand-made edge cases, then random cases checked
// against slower reference computations built from other primitives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/physics_geometry.h"
#include "platform/physics.h"

namespace {

using eng::BoxShape;
using eng::CapsuleShape;
using eng::Quat;
using eng::Shape;
using eng::SphereShape;
using eng::Vec3;

BoxShape Box(Vec3 center, Vec3 half, Vec3 eulerDegrees = Vec3(0)) {
    Quat q = eng::Euler(eulerDegrees);
    BoxShape b;
    b.center = center;
    b.halfSize = half;
    b.axis[0] = q * Vec3(1, 0, 0);
    b.axis[1] = q * Vec3(0, 1, 0);
    b.axis[2] = q * Vec3(0, 0, 1);
    return b;
}

struct ShapeCase {
    const char* name;
    Shape a, b;
    bool overlaps;
};

class ShapeOverlap : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeOverlap, MatchesExpectationBothWaysRound) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(eng::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(eng::Overlaps(c.b, c.a), c.overlaps);
}

const Vec3 kUnitHalf(1, 1, 1);
const CapsuleShape kUpright{{0, -1, 0}, {0, 1, 0}, 0.5f};

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlap,
    ::testing::Values(
        ShapeCase{"SpheresTouching", Shape::Of(SphereShape{{0, 0, 0}, 1}), Shape::Of(SphereShape{{2, 0, 0}, 1}), true},
        ShapeCase{"SpheresApart", Shape::Of(SphereShape{{0, 0, 0}, 1}), Shape::Of(SphereShape{{2.01f, 0, 0}, 1}), false},
        // 1.3 along x is 0.3 outside the face of an unrotated box, but inside once the box is
        // turned 45 degrees and its corner points that way.
        ShapeCase{"SphereOffFaceOfBox", Shape::Of(SphereShape{{1.3f, 0, 0}, 0.1f}), Shape::Of(Box({0, 0, 0}, kUnitHalf)), false},
        ShapeCase{"SphereAtCornerOfTurnedBox", Shape::Of(SphereShape{{1.3f, 0, 0}, 0.1f}),
                  Shape::Of(Box({0, 0, 0}, kUnitHalf, {0, 45, 0})), true},
        ShapeCase{"SphereNearBoxCornerDiagonal", Shape::Of(SphereShape{{1.5f, 1.5f, 0}, 0.6f}),
                  Shape::Of(Box({0, 0, 0}, kUnitHalf)), false},  // corner distance 0.707
        ShapeCase{"SphereCentreInsideBox", Shape::Of(SphereShape{{0.2f, 0.1f, 0}, 0.01f}), Shape::Of(Box({0, 0, 0}, kUnitHalf)), true},
        ShapeCase{"SphereBesideCapsuleSide", Shape::Of(SphereShape{{1, 0.9f, 0}, 0.6f}), Shape::Of(kUpright), true},
        ShapeCase{"SphereBeyondCapsuleCap", Shape::Of(SphereShape{{0, 2.05f, 0}, 0.5f}), Shape::Of(kUpright), false},
        ShapeCase{"CapsulesCrossingClose", Shape::Of(CapsuleShape{{-2, 0, 0}, {2, 0, 0}, 0.5f}),
                  Shape::Of(CapsuleShape{{0, -2, 0.9f}, {0, 2, 0.9f}, 0.5f}), true},
        ShapeCase{"CapsulesCrossingApart", Shape::Of(CapsuleShape{{-2, 0, 0}, {2, 0, 0}, 0.5f}),
                  Shape::Of(CapsuleShape{{0, -2, 1.1f}, {0, 2, 1.1f}, 0.5f}), false},
        ShapeCase{"CapsulesParallelClose", Shape::Of(kUpright), Shape::Of(CapsuleShape{{0.9f, -3, 0}, {0.9f, 0.5f, 0}, 0.5f}), true},
        ShapeCase{"CapsulesEndToEndGap", Shape::Of(kUpright), Shape::Of(CapsuleShape{{0, 2.1f, 0}, {0, 4, 0}, 0.5f}), false},
        // A segment through the box with its ends outside: only the middle touches.
        ShapeCase{"CapsuleThroughBox", Shape::Of(CapsuleShape{{-5, 0, 0}, {5, 0, 0}, 0.01f}), Shape::Of(Box({0, 0, 0}, kUnitHalf)), true},
        // Parallel to a box edge at sqrt(1 + 1.2^2) = 1.562 from it.
        ShapeCase{"CapsuleAlongBoxEdgeApart", Shape::Of(CapsuleShape{{2, 2.2f, -1}, {2, 2.2f, 1}, 1.5f}),
                  Shape::Of(Box({0, 0, 0}, kUnitHalf)), false},
        ShapeCase{"CapsuleAlongBoxEdgeTouching", Shape::Of(CapsuleShape{{2, 2.2f, -1}, {2, 2.2f, 1}, 1.6f}),
                  Shape::Of(Box({0, 0, 0}, kUnitHalf)), true},
        ShapeCase{"CapsuleOffFaceOfBox", Shape::Of(CapsuleShape{{1.3f, -3, 0}, {1.3f, 3, 0}, 0.1f}),
                  Shape::Of(Box({0, 0, 0}, kUnitHalf)), false},
        ShapeCase{"CapsuleAtEdgeOfTurnedBox", Shape::Of(CapsuleShape{{1.3f, -3, 0}, {1.3f, 3, 0}, 0.1f}),
                  Shape::Of(Box({0, 0, 0}, kUnitHalf, {0, 45, 0})), true},
        ShapeCase{"BoxesApart", Shape::Of(Box({0, 0, 0}, kUnitHalf)), Shape::Of(Box({2.3f, 0, 0}, kUnitHalf)), false},
        ShapeCase{"BoxesFaceTouching", Shape::Of(Box({0, 0, 0}, kUnitHalf)), Shape::Of(Box({2, 0.5f, 0}, kUnitHalf)), true},
        ShapeCase{"BoxTurnedCornerIn", Shape::Of(Box({0, 0, 0}, kUnitHalf)), Shape::Of(Box({2.3f, 0, 0}, kUnitHalf, {0, 45, 0})), true},
        // Two sticks crossing above each other, each turned so that only an edge-edge axis
        // can separate them.
        ShapeCase{"SticksCrossingApart", Shape::Of(Box({0, 0, 0}, {3, 0.2f, 0.2f}, {45, 0, 0})),
                  Shape::Of(Box({0, 0.6f, 0}, {0.2f, 0.2f, 3}, {0, 0, 45})), false},
        ShapeCase{"SticksCrossingTouching", Shape::Of(Box({0, 0, 0}, {3, 0.2f, 0.2f}, {45, 0, 0})),
                  Shape::Of(Box({0, 0.5f, 0}, {0.2f, 0.2f, 3}, {0, 0, 45})), true}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- random cross-checks

class RandomShapes : public ::testing::Test {
protected:
    std::mt19937 rng{12345};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3 Point(float range) { return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)}; }
    BoxShape RandomBox(float range) {
        return Box(Point(range), {Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f)},
                   {Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)});
    }
};

// Smallest squared distance found by walking the segment in small steps.
float SampledSqrDistanceSegmentBox(const Vec3& a, const Vec3& b, const BoxShape& box) {
    float best = 1e30f;
    for (int i = 0; i <= 4000; ++i) {
        Vec3 p = a + (b - a) * (i / 4000.0f);
        best = std::min(best, eng::SqrMagnitude(eng::ClosestPointOnBox(box, p) - p));
    }
    return best;
}

TEST_F(RandomShapes, SegmentBoxDistanceIsTheMinimumAlongTheSegment) {
    for (int n = 0; n < 300; ++n) {
        BoxShape box = RandomBox(0.5f);
        Vec3 a = Point(3), b = Point(3);
        float exact = std::sqrt(eng::SqrDistanceSegmentBox(a, b, box));
        float sampled = std::sqrt(SampledSqrDistanceSegmentBox(a, b, box));
        // Never above a sampled point; below it by at most the sampling step.
        ASSERT_LE(exact, sampled + 1e-4f) << "case " << n;
        ASSERT_GE(exact, sampled - eng::Magnitude(b - a) / 4000.0f - 1e-4f) << "case " << n;
    }
}

TEST_F(RandomShapes, SegmentSegmentDistanceIsTheMinimumOverBothSegments) {
    for (int n = 0; n < 200; ++n) {
        Vec3 p1 = Point(2), q1 = Point(2), p2 = Point(2), q2 = Point(2);
        if (n % 4 == 0) q2 = p2 + (q1 - p1) * 0.7f;  // parallel pairs too
        float exact = std::sqrt(eng::SqrDistanceSegmentSegment(p1, q1, p2, q2));
        float sampled = 1e30f;
        for (int i = 0; i <= 400; ++i) {
            Vec3 p = p1 + (q1 - p1) * (i / 400.0f);
            sampled = std::min(sampled, eng::Magnitude(eng::ClosestPointOnSegment(p2, q2, p) - p));
        }
        ASSERT_LE(exact, sampled + 1e-4f) << "case " << n;
        ASSERT_GE(exact, sampled - eng::Magnitude(q1 - p1) / 400.0f - 1e-4f) << "case " << n;
    }
}

// Two boxes meet exactly when an edge of one meets the other: the meeting region is a convex
// polytope, and each of its corners lies on an edge of one of the boxes.
float SqrGapByEdges(const BoxShape& a, const BoxShape& b) {
    float best = 1e30f;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        for (int axis = 0; axis < 3; ++axis) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (float su : {-1.0f, 1.0f})
                for (float sv : {-1.0f, 1.0f}) {
                    Vec3 mid = from->center + from->axis[u] * (su * from->halfSize[u]) + from->axis[v] * (sv * from->halfSize[v]);
                    Vec3 along = from->axis[axis] * from->halfSize[axis];
                    best = std::min(best, eng::SqrDistanceSegmentBox(mid - along, mid + along, *to));
                }
        }
    }
    return best;
}

TEST_F(RandomShapes, BoxBoxAgreesWithEdgeDistances) {
    int overlapping = 0, apart = 0;
    for (int n = 0; n < 2000; ++n) {
        BoxShape a = RandomBox(1.5f), b = RandomBox(1.5f);
        float gap = std::sqrt(SqrGapByEdges(a, b));
        if (gap > 0 && gap < 1e-3f) continue;  // too close to call either way
        bool expected = gap == 0;
        ASSERT_EQ(eng::Overlaps(a, b), expected) << "case " << n << " gap " << gap;
        (expected ? overlapping : apart)++;
    }
    // The random field must exercise both outcomes for the comparison to mean anything.
    EXPECT_GT(overlapping, 200);
    EXPECT_GT(apart, 200);
}

TEST(ShapeBounds, EncloseTheShapeTightly) {
    eng::Bounds sphere = eng::BoundsOf(Shape::Of(SphereShape{{1, 2, 3}, 0.5f}));
    EXPECT_EQ(sphere.min, Vec3(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(sphere.max, Vec3(1.5f, 2.5f, 3.5f));

    eng::Bounds capsule = eng::BoundsOf(Shape::Of(CapsuleShape{{0, 0, 0}, {2, -1, 0}, 0.5f}));
    EXPECT_EQ(capsule.min, Vec3(-0.5f, -1.5f, -0.5f));
    EXPECT_EQ(capsule.max, Vec3(2.5f, 0.5f, 0.5f));

    // A unit cube turned 45 degrees about y reaches sqrt(2)/2 in x and z.
    eng::Bounds box = eng::BoundsOf(Shape::Of(Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 45, 0})));
    EXPECT_NEAR(box.max.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(box.max.z, 0.7071f, 1e-4f);
    EXPECT_NEAR(box.max.y, 0.5f, 1e-5f);
    EXPECT_NEAR(box.min.x, -0.7071f, 1e-4f);
}

}  // namespace
