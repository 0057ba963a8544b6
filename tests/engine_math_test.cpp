// Curves, the random generator's ranges and the rotation conventions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/lanes.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/random.h"

namespace {

// Pins down the engine's curve, random, vector and rotation arithmetic. Small cases with known
// answers use a tolerance, often through ExpectNear. The later sweeps hold the engine's fast
// versions against glm or the reference functions in the namespace plain: EdgeAndRandomDirections
// and EdgeAndRandomRotations feed both forms, and SameBits compares the results, telling 0 from -0
// and accepting NaN against NaN. The random inputs come from fixed seeds, so a failing case comes
// back on the next run.
TEST(Curve, HermiteBetweenKeysAndHeldEnds) {
    // 0 -> 1 over one second, flat tangents: a smoothstep.
    eng::Curve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    // Each key lists time, value, tangent in and tangent out. Here 3/16 - 2/64 = 0.15625.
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

// Keys may be given in any order, and at a key's own time the curve returns that key's value. A
// curve without keys gives 0, and one with a single key holds its value on both sides.
TEST(Curve, KeysAreSortedAndDegenerateCurvesAreSafe) {
    eng::Curve unsorted({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1), 10);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(2), 20);
    EXPECT_FLOAT_EQ(eng::Curve().Evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(eng::Curve::Constant(5).Evaluate(-1), 5);
    EXPECT_FLOAT_EQ(eng::Curve::Constant(5).Evaluate(100), 5);
}

// Integers from Range(0, 7) run from 0 to 6, which suits indexing a list of 7. The flags prove
// that both ends do come up; for floats only the bounds are checked, since hitting an end exactly
// is too rare to demand.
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

// The draws of a and b must use the same bounds in the same order. The third run guards against a
// Seed that ignores its argument.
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

// Euler({90, 90, 0}) shows the order of the axes: pitching first sends forward to (0, -1, 0), and
// the turn about y leaves it there. Turning first would send it to +x, which a pitch about x
// cannot move, giving (1, 0, 0).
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

// A quaternion and its negative are the same rotation, but mixing across the sign would go the
// long way round. NLerp has to flip b first, so half way from 10 to 30 degrees is 20; t = 3 counts
// as 1 and ends at 30.
TEST(Rotation, NormalisedInterpolationTakesTheShortWayAndClamps) {
    eng::Quat a = eng::Euler({0, 10, 0});
    eng::Quat b = -eng::Euler({0, 30, 0});  // the same rotation, other hemisphere
    eng::Quat mid = eng::NLerp(a, b, 0.5f);
    ExpectNear(mid * eng::Vec3(0, 0, 1), eng::Euler({0, 20, 0}) * eng::Vec3(0, 0, 1));
    eng::Quat past = eng::NLerp(a, b, 3.0f);
    ExpectNear(past * eng::Vec3(0, 0, 1), eng::Euler({0, 30, 0}) * eng::Vec3(0, 0, 1));
}

// The fish's turn on a level course: LookRotation's rotation from a shorter formula.
TEST(Rotation, LevelLookRotationIsLookRotationOnALevelCourse) {
    const eng::Vec3 level[] = {{1, 0, 0},      {-1, 0, 0},        {0, 0, 1},     {0, 0, -1},
                               {0.3f, 0, 7},   {-3.1f, 0, -0.7f}, {2, 0, -2},    {1e-4f, 0, -1},
                               {-1e-4f, 0, -1}, {1, -0.0f, 1e-7f}, {2e-6f, 0, 1e-6f}, {4e6f, 0, -3e6f}};
    for (const eng::Vec3& d : level) {
        const eng::Quat got = eng::LevelLookRotation(d);
        const eng::Quat want = eng::LookRotation(d);
        // A level course needs a turn about y alone, so x and z have to be exactly 0, not just
        // small.
        EXPECT_EQ(got.x, 0) << d.x << " " << d.z;
        EXPECT_EQ(got.z, 0) << d.x << " " << d.z;
        EXPECT_NEAR(got.w, want.w, 1e-6f) << d.x << " " << d.z;  // the same hemisphere too
        EXPECT_NEAR(got.y, want.y, 1e-6f) << d.x << " " << d.z;
        EXPECT_NEAR(got.w * got.w + got.y * got.y, 1, 1e-6f);
        ExpectNear(got * eng::Vec3(0, 0, 1), d / glm::length(d));
    }
    // Every way round, the branch at a right angle included.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> angle(-3.1416f, 3.1416f), length(0.01f, 50);
    for (int i = 0; i < 4000; ++i) {
        // The first 200 rounds crowd around +90 degrees and the next 200 around -90, in steps of
        // 1e-7 radian up to 1e-5 on either side, where the cosine changes sign. The other 3600
        // take a random angle.
        const float a = i < 400 ? (i < 200 ? 1.5707964f : -1.5707964f) + (i % 200 - 100) * 1e-7f : angle(random);
        const float l = length(random);
        const eng::Vec3 d(std::sin(a) * l, 0, std::cos(a) * l);
        const eng::Quat got = eng::LevelLookRotation(d), want = eng::LookRotation(d);
        ASSERT_NEAR(got.w, want.w, 1e-6f) << a << " " << l;
        ASSERT_NEAR(got.y, want.y, 1e-6f) << a << " " << l;
    }
    // Straight ahead or back, the cosine at +-1: a unit turn, no square root of a negative.
    for (int i = 1; i < 3000; ++i) {
        const float z = (i % 2 ? 1 : -1) * 0.001f * static_cast<float>(i);
        // Each x is so small beside z that the normalised z rounds to 1 or -1. A cosine rounded
        // past that would put a negative under a root and give NaN, which isfinite catches.
        for (float x : {0.0f, 1e-30f, -1e-12f}) {
            const eng::Quat got = eng::LevelLookRotation({x, 0, z});
            ASSERT_TRUE(std::isfinite(got.w) && std::isfinite(got.y)) << x << " " << z;
            ASSERT_NEAR(got.w * got.w + got.y * got.y, 1, 1e-6f) << x << " " << z;
        }
    }
    // The fish's turn: NLerp toward that look, to the bit.
    const eng::Quat from = eng::Euler({0, 40, 0});
    for (const eng::Vec3& d : level) {
        const eng::Quat got = eng::LevelTurnToward(from, d, 0.07f);
        const eng::Quat want = eng::NLerp(from, eng::LevelLookRotation(d), 0.07f);
        // memcmp also sees a differing sign on zero, which == would miss.
        EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got)) << d.x << " " << d.z;
    }
    // Nothing to look along, or not level: exactly LookRotation's answer.
    EXPECT_EQ(eng::LevelLookRotation({0, 0, 0}), eng::kIdentity);
    EXPECT_EQ(eng::LevelLookRotation({1e-7f, 0, 0}), eng::kIdentity);
    for (const eng::Vec3& d : {eng::Vec3(0.3f, -0.2f, 7), eng::Vec3(0, 1, 0), eng::Vec3(1e-3f, 2e-3f, -3e-3f)}) {
        const eng::Quat got = eng::LevelLookRotation(d), want = eng::LookRotation(d);
        EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got)) << d.x << " " << d.y << " " << d.z;
    }
}

// The engine works these out four floats at a time; the values must be those of the plain
// component-by-component formulas to the bit, or replays and saves would drift.
TEST(Rotation, LookRotationAndNLerpGiveThePlainFormulasToTheBit) {
    // Has no guard for a zero or vertical forward, where the division or the cross product with up
    // breaks down, so each entry of directions needs a horizontal part.
    auto plainLook = [](const eng::Vec3& forward) {
        eng::Vec3 f = forward / glm::length(forward);
        eng::Vec3 r = glm::normalize(glm::cross(eng::Vec3(0, 1, 0), f));
        return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
    };
    // Leaves out the clamp and the zero-length guard, so t must lie between 0 and 1. The order of
    // the operations is part of what is compared; rearranging them may change the last bit.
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

// The long forms of the rotation arithmetic, as glm writes them. The engine's own versions (four
// lanes at once, no branch on the data) must give the same bits, signed zeros included: saves,
// replays and arrival thresholds follow the last bit.
namespace plain {

// Returns target itself once it is within reach, so arrival is exact: from 0 toward x = 1, a step
// of 3 gives 1. The zero test keeps 0 / 0 out even when maxDelta is negative. Keep d / dist *
// maxDelta in that order, since scaling by maxDelta / dist can round differently.
eng::Vec3 MoveTowards(const eng::Vec3& current, const eng::Vec3& target, float maxDelta) {
    eng::Vec3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

eng::Quat LookRotation(const eng::Vec3& forward, const eng::Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return eng::kIdentity;
    eng::Vec3 f = forward / len;
    eng::Vec3 r = glm::cross(up, f);
    // A forward parallel to up leaves no right axis. For forward (0, 1, 0) with up along y, the z
    // axis steps in: r = (-1, 0, 0) and u = (0, 0, 1). If forward lies along z as well, as it can
    // when up is z, the x axis is the last resort.
    if (glm::length(r) < 1e-6f) {
        r = glm::cross(eng::Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = eng::Vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    eng::Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

// Clamps t, flips the target if the dot product is negative, mixes each component and scales back
// to length 1. A dot product of exactly 0 keeps the target's sign. A mix shorter than 1e-9, such
// as one between two zero quaternions, gives the identity instead of dividing by almost nothing.
eng::Quat NLerp(const eng::Quat& from, const eng::Quat& to, float t) {
    t = eng::Clamp01(t);
    eng::Quat b = glm::dot(from, to) < 0 ? -to : to;
    eng::Quat q(from.w + (b.w - from.w) * t, from.x + (b.x - from.x) * t, from.y + (b.y - from.y) * t,
                from.z + (b.z - from.z) * t);
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (len < 1e-9f) return eng::kIdentity;
    return eng::Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

}  // namespace plain

// Tells 0.0 from -0.0, which compare equal as floats: 0x00000000 against 0x80000000.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Nine significant digits identify a finite float, and the hex shows the exact bits that were
// compared. The longest text stays under 30 characters, so the buffer of 48 is enough.
std::string Shown(float f) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g (0x%08x)", static_cast<double>(f), static_cast<unsigned>(Bits(f)));
    return text;
}

// Equal bits, or NaN on both sides (a NaN's payload is not the game's business).
bool Same(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

::testing::AssertionResult SameBits(const eng::Vec3& got, const eng::Vec3& want) {
    for (int i = 0; i < 3; ++i)
        if (!Same(got[i], want[i]))
            return ::testing::AssertionFailure() << "component " << i << ": " << Shown(got[i]) << " against " << Shown(want[i]);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBits(const eng::Quat& got, const eng::Quat& want) {
    // The glm constructor takes w first, but indexing here runs x, y, z, w, hence the order named
    // in the message.
    for (int i = 0; i < 4; ++i)
        if (!Same(got[i], want[i]))
            return ::testing::AssertionFailure() << "lane " << i << " (x y z w): " << Shown(got[i]) << " against " << Shown(want[i]);
    return ::testing::AssertionSuccess();
}

// Directions a swimmer, a camera or a boat may look along: exact axes of either sign, signed
// zeros, level courses, near-vertical ones (the fall-back right axis), tiny and huge lengths,
// then random ones at every scale.
std::vector<eng::Vec3> EdgeAndRandomDirections() {
    const float z = 0.0f, nz = -0.0f, inf = std::numeric_limits<float>::infinity();
    std::vector<eng::Vec3> v = {
        {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
        {nz, nz, 1}, {nz, z, -1}, {1, nz, nz}, {-1, nz, z}, {nz, 1, nz}, {z, -1, nz}, {nz, nz, nz}, {z, z, z},
        {0.3f, 0, -0.7f}, {-2.5f, nz, 0.01f}, {1e-3f, 0, -2e-3f}, {3, z, 3}, {-3, 0, -3}, {3, 0, -3}, {-3, 0, 3},
        {1e-7f, 1, 0}, {0, 5, 1e-6f}, {1e-9f, -1, 1e-9f}, {2e-6f, 1, -3e-7f}, {0, 1, 1e-7f}, {1e-7f, -1, 1e-7f},
        {1e-6f, 0, 0}, {5e-7f, 5e-7f, 5e-7f}, {1e-20f, 0, 1e-20f}, {1e-30f, 1e-30f, 0}, {1e-38f, 0, 0},
        {1e18f, 0, -1e18f}, {3e19f, 1e19f, 2e19f}, {1e30f, 0, 1e30f}, {-1e38f, 0, 0}, {inf, 0, 0},
        {0.6f, 0.8f, 0}, {0, 0.8f, -0.6f}, {0.577f, 0.577f, 0.577f}, {-0.5f, -0.70710677f, 0.5f}};
    std::mt19937 rng(20261224);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 4000; ++i) {
        eng::Vec3 d(unit(rng), unit(rng), unit(rng));
        // Scales by a power of two from 2^-30 to 2^30, about 1e-9 to 1e9, so some lengths drop
        // below the 1e-6 cutoff of LookRotation.
        d *= std::ldexp(1.0f, exponent(rng));
        // Index 0 gets a height of 0, index 4 one of -0, and so on in turn. Together with the next
        // line this makes every 28th direction run straight along z.
        if (i % 4 == 0) d.y = i % 8 == 0 ? 0.0f : -0.0f;  // level courses
        if (i % 7 == 0) d.x = 0.0f;
        v.push_back(d);
    }
    return v;
}

std::vector<eng::Quat> EdgeAndRandomRotations() {
    // The last entries strain the length: the squares of 1e-30 underflow to 0, and four squares of
    // 1e19 add up to 4e38, past the largest float of about 3.4e38.
    std::vector<eng::Quat> v = {eng::kIdentity, eng::Quat(-1, 0, 0, 0), eng::Quat(0, 1, 0, 0), eng::Quat(0, 0, -1, 0),
                                eng::Quat(0, 0, 0, 1), eng::Quat(-0.0f, -0.0f, 1, -0.0f), eng::Quat(1, -0.0f, 0, -0.0f),
                                eng::Quat(0.70710677f, 0, 0.70710677f, 0), eng::Quat(0.70710677f, 0, -0.70710677f, 0),
                                eng::Quat(1e-20f, 0, 1, 0), eng::Quat(0, 0, 0, 0), eng::Quat(1e-30f, 0, 0, 1e-30f),
                                eng::Quat(1e19f, -1e19f, 1e19f, 1e19f)};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int i = 0; i < 600; ++i) {
        eng::Quat q(unit(rng), unit(rng), unit(rng), unit(rng));
        if (i % 3 == 0) q.x = q.z = i % 2 ? 0.0f : -0.0f;  // turns about y alone, as a level swimmer's
        v.push_back(i % 5 == 0 ? q : glm::normalize(q));
    }
    return v;
}

// Some of the ups are parallel to some directions and one is zero, which reaches the fall-back
// axes. TurnToward has to equal LookRotation followed by NLerp, and the negated start rotation
// brings in the flip between hemispheres.
TEST(Rotation, LookRotationAndTurnTowardGiveTheLongFormsBitsForEveryDirectionAndUp) {
    const std::vector<eng::Vec3> directions = EdgeAndRandomDirections();
    const eng::Vec3 ups[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {-0.0f, 1, -0.0f}, {0.3f, 0.9f, -0.1f}, {0, 0, 0}};
    for (const eng::Vec3& d : directions) {
        ASSERT_TRUE(SameBits(eng::LookRotation(d), plain::LookRotation(d, eng::Vec3(0, 1, 0))))
            << "forward " << d.x << " " << d.y << " " << d.z;
        for (const eng::Quat& from : {eng::kIdentity, eng::Euler({0, 200, 0}), -eng::Euler({0, 10, 0})})
            for (float t : {0.0666f, 1.0f})
                ASSERT_TRUE(SameBits(eng::TurnToward(from, d, t), plain::NLerp(from, plain::LookRotation(d, eng::Vec3(0, 1, 0)), t)))
                    << "forward " << d.x << " " << d.y << " " << d.z << ", t " << t;
        for (const eng::Vec3& up : ups)
            ASSERT_TRUE(SameBits(eng::LookRotation(d, up), plain::LookRotation(d, up)))
                << "forward " << d.x << " " << d.y << " " << d.z << ", up " << up.x << " " << up.y << " " << up.z;
    }
}

// Row i visits every fifth column from i % 5: row 0 takes 0, 5, 10 and row 1 takes 1, 6, 11. That
// cuts the work to a fifth and still uses every rotation as a target.
TEST(Rotation, NLerpGivesTheLongFormsBitsOnBothHemispheres) {
    const std::vector<eng::Quat> rotations = EdgeAndRandomRotations();
    const float ts[] = {-1, 0, -0.0f, 1e-30f, 0.0666f, 0.5f, 0.9999f, 1, 7};
    for (std::size_t i = 0; i < rotations.size(); ++i)
        for (std::size_t j = i % 5; j < rotations.size(); j += 5) {
            const eng::Quat& from = rotations[i];
            // Negating the target changes the sign of the dot product, so a pair is tried both
            // with and without the flip unless that product is 0.
            for (const eng::Quat& to : {rotations[j], -rotations[j]})
                for (float t : ts)
                    ASSERT_TRUE(SameBits(eng::NLerp(from, to, t), plain::NLerp(from, to, t))) << i << " " << j << " t " << t;
        }
}

TEST(Rotation, FourLaneProductAndNormaliseGiveGlmsBits) {
    const std::vector<eng::Quat> rotations = EdgeAndRandomRotations();
    for (std::size_t i = 0; i < rotations.size(); ++i)
        for (std::size_t j = i % 3; j < rotations.size(); j += 3) {
            const eng::Quat& p = rotations[i];
            const eng::Quat& q = rotations[j];
            ASSERT_TRUE(SameBits(eng::ToQuat(eng::QuatProduct(eng::Load(p), eng::Load(q))), p * q)) << i << " " << j;
            // Starts from glm's product rather than the engine's, so an error in QuatProduct
            // cannot show up here as one in QuatNormalize.
            ASSERT_TRUE(SameBits(eng::ToQuat(eng::QuatNormalize(eng::Load(p * q))), glm::normalize(p * q))) << i << " " << j;
        }
}

TEST(Rotation, FourLaneRotationColumnsGiveGlmsMat3CastBits) {
    for (const eng::Quat& q : EdgeAndRandomRotations()) {
        const eng::RotationMatrixLanes r = eng::RotationColumns(eng::Load(q));
        const eng::Lanes columns[3] = {r.x, r.y, r.z};
        const glm::mat3 want = glm::mat3_cast(q);
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(SameBits(eng::Vec3(columns[c][0], columns[c][1], columns[c][2]), want[c]))
                << "column " << c << " of " << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

// The target is start + d, which can round back to the start: floats near 1e6 are 0.0625 apart, so
// from (1e6, 0, -1e6) a d of (1e-3, 0, -2e-3) vanishes and the distance is 0. The steps run from
// standing still to 1e30.
TEST(Vectors, MoveTowardsGivesTheLongFormsBits) {
    const std::vector<eng::Vec3> directions = EdgeAndRandomDirections();
    const eng::Vec3 starts[] = {{0, 0, 0}, {-0.0f, -0.05f, 3.1f}, {12.5f, -0.05f, -2.51f}, {1e6f, 0, -1e6f}};
    const float steps[] = {0, 1e-30f, 1.3f / 60, 0.5f, 1e30f};
    for (const eng::Vec3& start : starts)
        for (const eng::Vec3& d : directions)
            for (float step : steps)
                ASSERT_TRUE(SameBits(eng::MoveTowards(start, start + d, step), plain::MoveTowards(start, start + d, step)))
                    << d.x << " " << d.y << " " << d.z << " step " << step;
}

// A step of 3 covers 3 of 10 units but stops at a target 1 unit away. Lerp takes t = 1.5 as 1 and
// t = -1 as 0.
TEST(Vectors, MoveTowardsNeverOvershootsAndLerpClamps) {
    ExpectNear(eng::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(eng::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    ExpectNear(eng::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});
    ExpectNear(eng::Lerp({0, 0, 0}, {10, 0, 0}, -1), {0, 0, 0});
}

}  // namespace
