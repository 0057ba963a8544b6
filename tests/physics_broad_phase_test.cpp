// The grid broad phase must report exactly the pairs a full comparison finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>

#include "engine/physics_broad_phase.h"
#include "platform/physics.h"

namespace {

using eng::Bounds;
using eng::Vec3;
using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

PairSet AllPairs(const std::vector<Bounds>& bounds, const std::vector<std::uint8_t>& flagged) {
    PairSet pairs;
    for (std::uint32_t i = 0; i < bounds.size(); ++i)
        for (std::uint32_t j = i + 1; j < bounds.size(); ++j)
            if ((flagged[i] || flagged[j]) && bounds[i].Intersects(bounds[j])) pairs.insert({i, j});
    return pairs;
}

// Checks each reported pair comes out once, ordered, and the set matches.
void ExpectSamePairs(const std::vector<eng::IndexPair>& found, const PairSet& expected) {
    PairSet seen;
    for (const eng::IndexPair& p : found) {
        ASSERT_LT(p.a, p.b);
        ASSERT_TRUE(seen.insert({p.a, p.b}).second) << "pair " << p.a << "," << p.b << " reported twice";
    }
    EXPECT_EQ(seen, expected);
}

struct FieldCase {
    const char* name;
    float cellSize;
    float spread;    // items lie in [-spread, spread]^3
    float maxSize;   // largest edge of an item
    float flaggedShare;
};

class BroadPhaseField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(BroadPhaseField, FindsTheSamePairsAsComparingEverything) {
    const FieldCase& c = GetParam();
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> pos(-c.spread, c.spread), size(0.05f, c.maxSize), unit(0, 1);
    std::vector<Bounds> bounds;
    std::vector<std::uint8_t> flagged;
    for (int i = 0; i < 400; ++i) {
        Vec3 p(pos(rng), pos(rng), pos(rng));
        Vec3 s(size(rng), size(rng), size(rng));
        bounds.push_back({p, p + s});
        flagged.push_back(unit(rng) < c.flaggedShare ? 1 : 0);
    }
    eng::BroadPhase broad(c.cellSize);
    std::vector<eng::IndexPair> found;
    broad.FindPairs(bounds, flagged, found);
    PairSet expected = AllPairs(bounds, flagged);
    ASSERT_FALSE(expected.empty()) << "the field should have contacts";
    ExpectSamePairs(found, expected);

    // Same answer on a second run with the buffers already grown.
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BroadPhaseField,
    ::testing::Values(FieldCase{"SmallItemsFineGrid", 1.0f, 10, 1.5f, 0.2f},
                      FieldCase{"ItemsLargerThanCells", 0.25f, 5, 3.0f, 0.1f},  // many span more than 64 cells
                      FieldCase{"CoarseGrid", 8.0f, 20, 2.0f, 0.5f},
                      FieldCase{"AllFlagged", 2.0f, 6, 1.0f, 1.0f}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(BroadPhase, PairsWithoutAFlaggedItemAreLeftOut) {
    std::vector<Bounds> bounds = {{{0, 0, 0}, {1, 1, 1}}, {{0.5f, 0, 0}, {1.5f, 1, 1}}, {{0.8f, 0, 0}, {2, 1, 1}}};
    std::vector<std::uint8_t> flagged = {0, 0, 1};
    eng::BroadPhase broad;
    std::vector<eng::IndexPair> found;
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, {{0, 2}, {1, 2}});
}

TEST(BroadPhase, NonFiniteBoundsNeverPair) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Bounds> bounds = {{{-inf, -inf, -inf}, {inf, inf, inf}},
                                  {{nan, 0, 0}, {1, 1, 1}},
                                  {{0, 0, 0}, {1, 1, 1}},
                                  {{-1000, -1000, -1000}, {1000, 1000, 1000}},  // large but finite
                                  {{1e30f, 1e30f, 1e30f}, {1e30f, 1e30f, 1e30f}}};
    std::vector<std::uint8_t> flagged = {1, 1, 1, 1, 1};
    eng::BroadPhase broad;
    std::vector<eng::IndexPair> found;
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, {{2, 3}});
}

TEST(BroadPhase, BoundsOnCellBordersPairOnce) {
    // Items that touch exactly on a grid line, and a column of items sharing corners.
    std::vector<Bounds> bounds;
    for (int i = 0; i < 6; ++i) bounds.push_back({{0, float(i) * 2, 0}, {2, float(i + 1) * 2, 2}});
    bounds.push_back({{-2, -2, -2}, {0, 0, 0}});
    std::vector<std::uint8_t> flagged(bounds.size(), 1);
    eng::BroadPhase broad(2.0f);
    std::vector<eng::IndexPair> found;
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, AllPairs(bounds, flagged));
    EXPECT_EQ(found.size(), 6u);  // five neighbours in the column, plus the corner touch with item 0
}

}  // namespace
