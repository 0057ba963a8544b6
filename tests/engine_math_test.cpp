// Curves, the random generator's ranges and the rotation conventions.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/random.h"

namespace {

TEST(Curve, HermiteBetweenKeysAndHeldEnds) {
    // 0 -> 1 over one second, flat tangents: a smoothstep.
    eng::Curve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(flat.Evaluate(-3), 0);             // held before the first key
    EXPECT_FLOAT_EQ(flat.Evaluate(7), 1);              // and after the last
    // Tangents of slope 1 at both ends make the segment a straight line.
    eng::Curve line = eng::Curve::Linear(0, 0, 2, 2);
    for (float t : {0.1f, 0.7f, 1.3f, 1.9f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-5f) << t;
    // Tangents scale with the segment length: slope 2 out of a key over a 0.5 s segment.
    eng::Curve steep({{0, 0, 0, 2}, {0.5f, 0, 0, 0}});
    // Halfway, only the out-tangent's basis (s^3 - 2s^2 + s = 0.125) times slope x length remains.
    EXPECT_NEAR(steep.Evaluate(0.25f), 0.125f * 2 * 0.5f, 1e-5f);
    EXPECT_GT(steep.Evaluate(0.1f), 0);
}

TEST(Curve, KeysAreSortedAndDegenerateCurvesAreSafe) {
    eng::Curve unsorted({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1), 10);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(2), 20);
    EXPECT_FLOAT_EQ(eng::Curve().Evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(eng::Curve::Constant(5).Evaluate(-1), 5);
    EXPECT_FLOAT_EQ(eng::Curve::Constant(5).Evaluate(100), 5);
}

TEST(Random, IntegerRangesExcludeTheUpperEndAndFloatsIncludeBoth) {
    eng::Random::Seed(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        int v = eng::Random::Range(0, 7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        sawLow |= v == 0;
        sawHigh |= v == 6;
        float f = eng::Random::Range(-0.5f, 0.5f);
        ASSERT_GE(f, -0.5f);
        ASSERT_LE(f, 0.5f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(eng::Random::Range(3, 3), 3);  // an empty range gives its start
    EXPECT_FLOAT_EQ(eng::Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    eng::Random::Seed(7);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(eng::Random::Range(0, 1000));
    eng::Random::Seed(7);
    for (int i = 0; i < 20; ++i) b.push_back(eng::Random::Range(0, 1000));
    EXPECT_EQ(a, b);
    eng::Random::Seed(8);
    std::vector<int> c;
    for (int i = 0; i < 20; ++i) c.push_back(eng::Random::Range(0, 1000));
    EXPECT_NE(a, c);
}

void ExpectNear(const eng::Vec3& a, const eng::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Rotation, ConventionsOfTheGame) {
    // Left-handed, y up: turning 90 degrees about y takes forward (+z) to right (+x).
    ExpectNear(eng::Euler({0, 90, 0}) * eng::Vec3(0, 0, 1), {1, 0, 0});
    // Looking along +x is that same rotation; a zero direction gives the identity.
    ExpectNear(eng::LookRotation({3, 0, 0}) * eng::Vec3(0, 0, 1), {1, 0, 0});
    eng::Quat none = eng::LookRotation({0, 0, 0});
    EXPECT_FLOAT_EQ(none.w, 1);
    // z, then x, then y: pitch the nose down, then turn.
    ExpectNear(eng::Euler({90, 90, 0}) * eng::Vec3(0, 0, 1), {0, -1, 0});
    ExpectNear(eng::Euler({0, 0, 90}) * eng::Vec3(1, 0, 0), {0, 1, 0});
    // Euler angles read back.
    ExpectNear(eng::ToEuler(eng::Euler({30, 60, 10})), {30, 60, 10});
}

TEST(Rotation, NormalisedInterpolationTakesTheShortWayAndClamps) {
    eng::Quat a = eng::Euler({0, 10, 0});
    eng::Quat b = -eng::Euler({0, 30, 0});  // the same rotation, other hemisphere
    eng::Quat mid = eng::NLerp(a, b, 0.5f);
    ExpectNear(mid * eng::Vec3(0, 0, 1), eng::Euler({0, 20, 0}) * eng::Vec3(0, 0, 1));
    eng::Quat past = eng::NLerp(a, b, 3.0f);
    ExpectNear(past * eng::Vec3(0, 0, 1), eng::Euler({0, 30, 0}) * eng::Vec3(0, 0, 1));
}

// The engine works these out four floats at a time; the values must be those of the plain
// component-by-component formulas to the bit, or replays and saves would drift.
TEST(Rotation, LookRotationAndNLerpGiveThePlainFormulasToTheBit) {
    auto plainLook = [](const eng::Vec3& forward) {
        eng::Vec3 f = forward / glm::length(forward);
        eng::Vec3 r = glm::normalize(glm::cross(eng::Vec3(0, 1, 0), f));
        return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
    };
    auto plainNLerp = [](const eng::Quat& from, const eng::Quat& to, float t) {
        eng::Quat b = glm::dot(from, to) < 0 ? -to : to;
        eng::Quat q(from.w + (b.w - from.w) * t, from.x + (b.x - from.x) * t, from.y + (b.y - from.y) * t,
                    from.z + (b.z - from.z) * t);
        float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
        return eng::Quat(q.w / len, q.x / len, q.y / len, q.z / len);
    };
    const eng::Vec3 directions[] = {{1, 0, 0}, {0.3f, -0.2f, 7}, {-3.1f, 0.01f, -0.7f}, {1e-3f, 2e-3f, -3e-3f}, {5, 5, 5}};
    const eng::Quat targets[] = {eng::Euler({0, 170, 0}), eng::Euler({-20, 33.3f, 5}), eng::Euler({89, -120, 10})};
    for (const eng::Vec3& d : directions) {
        const eng::Quat look = eng::LookRotation(d);
        const eng::Quat want = plainLook(d);
        EXPECT_EQ(look.x, want.x);
        EXPECT_EQ(look.y, want.y);
        EXPECT_EQ(look.z, want.z);
        EXPECT_EQ(look.w, want.w);
        for (const eng::Quat& to : targets)
            for (float t : {0.05f, 0.5f, 1.0f}) {
                const eng::Quat got = eng::NLerp(look, to, t);
                const eng::Quat plain = plainNLerp(look, to, t);
                EXPECT_EQ(got.x, plain.x);
                EXPECT_EQ(got.y, plain.y);
                EXPECT_EQ(got.z, plain.z);
                EXPECT_EQ(got.w, plain.w);
            }
    }
}

TEST(Vectors, MoveTowardsNeverOvershootsAndLerpClamps) {
    ExpectNear(eng::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(eng::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    ExpectNear(eng::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});
    ExpectNear(eng::Lerp({0, 0, 0}, {10, 0, 0}, -1), {0, 0, 0});
}

}  // namespace
