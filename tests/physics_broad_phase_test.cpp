// The broad phase must report exactly the pairs a full comparison finds, on the first call
// and on every later one as the items move, come and go.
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

bool Finite(const Bounds& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

PairSet AllPairs(const std::vector<Bounds>& bounds, const std::vector<std::uint8_t>& flagged) {
    PairSet pairs;
    for (std::uint32_t i = 0; i < bounds.size(); ++i)
        for (std::uint32_t j = i + 1; j < bounds.size(); ++j)
            if ((flagged[i] || flagged[j]) && Finite(bounds[i]) && Finite(bounds[j]) && bounds[i].Intersects(bounds[j]))
                pairs.insert({i, j});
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
    eng::BroadPhase broad;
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
    ::testing::Values(FieldCase{"SmallItems", 10, 1.5f, 0.2f},
                      FieldCase{"LargeItemsCrowded", 5, 3.0f, 0.1f},  // most items meet many others
                      FieldCase{"SparseField", 20, 2.0f, 0.5f},
                      FieldCase{"AllFlagged", 6, 1.0f, 1.0f}),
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

TEST(BroadPhase, TouchingBoundsPairOnce) {
    // Items that touch exactly on a face, and a column of items sharing corners.
    std::vector<Bounds> bounds;
    for (int i = 0; i < 6; ++i) bounds.push_back({{0, float(i) * 2, 0}, {2, float(i + 1) * 2, 2}});
    bounds.push_back({{-2, -2, -2}, {0, 0, 0}});
    std::vector<std::uint8_t> flagged(bounds.size(), 1);
    eng::BroadPhase broad;
    std::vector<eng::IndexPair> found;
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, AllPairs(bounds, flagged));
    EXPECT_EQ(found.size(), 6u);  // five neighbours in the column, plus the corner touch with item 0
}

// One broad phase kept across steps, as the physics world keeps it: after each change to the
// field it must still agree with comparing everything.
struct Field {
    std::vector<Bounds> bounds;
    std::vector<std::uint8_t> flagged;
    std::mt19937 rng{17};

    void Add(const Vec3& at, float size, bool isFlagged) {
        bounds.push_back({at, at + Vec3(size)});
        flagged.push_back(isFlagged ? 1 : 0);
    }
    void Move(std::size_t i, const Vec3& by) {
        bounds[i].min += by;
        bounds[i].max += by;
    }
    void Drift() {
        std::uniform_real_distribution<float> step(-0.15f, 0.15f);
        for (std::size_t i = 0; i < bounds.size(); ++i) Move(i, {step(rng), 0, step(rng)});
    }
};

struct FieldChange {
    const char* name;
    void (*apply)(Field&);
};

const FieldChange kFieldChanges[] = {
    {"one item crosses the field", [](Field& f) { f.Move(3, {12, 0, 0}); }},
    {"one item teleports far away", [](Field& f) { f.Move(5, {5000, 0, -5000}); }},
    {"it teleports back", [](Field& f) { f.Move(5, {-5000, 0, 5000}); }},
    {"an item is removed from the middle",
     [](Field& f) {
         f.bounds.erase(f.bounds.begin() + 40);
         f.flagged.erase(f.flagged.begin() + 40);
     }},
    {"an item is added mid-run", [](Field& f) { f.Add({0, 0, 0}, 3, true); }},
    {"an item turns from solid to flagged",
     [](Field& f) {
         for (std::uint8_t& flag : f.flagged)
             if (!flag) {
                 flag = 1;
                 return;
             }
     }},
    {"an item's bounds turn non-finite", [](Field& f) { f.bounds[7].max.x = std::numeric_limits<float>::infinity(); }},
    {"they turn finite again", [](Field& f) { f.bounds[7].max.x = f.bounds[7].min.x + 1; }},
    {"one removed and one added in the same step, same count",
     [](Field& f) {
         f.bounds.erase(f.bounds.begin());
         f.flagged.erase(f.flagged.begin());
         f.Add({-1, 0, -1}, 2, f.flagged.back() != 0);
     }},
    {"the whole field is reshuffled",
     [](Field& f) {
         std::shuffle(f.bounds.begin(), f.bounds.end(), f.rng);  // every item jumps elsewhere
     }},
    {"everything leaves", [](Field& f) {
         f.bounds.clear();
         f.flagged.clear();
     }},
    {"the field fills again", [](Field& f) {
         for (int i = 0; i < 50; ++i) f.Add({float(i % 10), 0, float(i / 10)}, 1.2f, i % 4 == 0);
     }},
};

TEST(BroadPhase, KeptAcrossStepsItAgreesWithComparingEverything) {
    Field field;
    std::uniform_real_distribution<float> pos(-8, 8), size(0.2f, 2.0f), unit(0, 1);
    for (int i = 0; i < 120; ++i) field.Add({pos(field.rng), pos(field.rng), pos(field.rng)}, size(field.rng), unit(field.rng) < 0.3f);
    eng::BroadPhase broad;
    std::vector<eng::IndexPair> found;
    for (const FieldChange& change : kFieldChanges) {
        SCOPED_TRACE(change.name);
        change.apply(field);
        for (int step = 0; step < 5; ++step) {
            broad.FindPairs(field.bounds, field.flagged, found);
            ExpectSamePairs(found, AllPairs(field.bounds, field.flagged));
            field.Drift();
        }
    }
}

// Most colliders stand still in a step: the broad phase keeps the pairs of items that did not
// change and looks up only the ones that did. Each case runs steps in which one item in
// `moveEvery` (a different set each step; none when 0) moves by up to `step`.
struct StillFieldCase {
    const char* name;
    void (*build)(Field&);
    int moveEvery;
    float step;
};

void Crowd(Field& f) {
    std::uniform_real_distribution<float> pos(-4, 4), size(0.5f, 2.5f), unit(0, 1);
    for (int i = 0; i < 200; ++i) f.Add({pos(f.rng), pos(f.rng) * 0.2f, pos(f.rng)}, size(f.rng), unit(f.rng) < 0.4f);
}

const StillFieldCase kStillFieldCases[] = {
    {"crowded, one in ten moves", Crowd, 10, 0.3f},
    {"crowded, one in four moves", Crowd, 4, 0.3f},
    {"crowded, one item moves", Crowd, 1000, 0.5f},
    {"crowded, nothing moves", Crowd, 0, 0},
    {"a sea-wide trigger under a few movers",  // reaches back from the front of the order
     [](Field& f) {
         f.bounds.push_back({{-500, -5, -500}, {500, 5, 500}});
         f.flagged.push_back(1);
         f.bounds.push_back({{-400, -1, -3}, {-390, 1, 3}});  // a long solid the movers pass
         f.flagged.push_back(0);
         std::uniform_real_distribution<float> pos(-20, 20), unit(0, 1);
         for (int i = 0; i < 60; ++i) f.Add({pos(f.rng), 0, pos(f.rng)}, 1, unit(f.rng) < 0.5f);
     },
     7, 0.6f},
    {"a long item early in the order, others short behind it",
     [](Field& f) {
         f.bounds.push_back({{-10, 0, 0}, {10, 1, 1}});
         f.flagged.push_back(0);
         for (int i = 0; i < 40; ++i) f.Add({float(i) * 0.5f - 9, 0, 0.5f}, 0.2f, true);
     },
     5, 0.4f},
    {"every low x the same",
     [](Field& f) {
         for (int i = 0; i < 40; ++i) f.Add({0, 0, float(i) * 0.7f}, 1, i % 3 != 0);
     },
     6, 0.5f},
    {"touching faces, signed zeros, tiny and huge coordinates",
     [](Field& f) {
         const float tiny = 1e-30f, huge = 1e30f;
         f.bounds.push_back({{-0.0f, -0.0f, -0.0f}, {1, 1, 1}});
         f.bounds.push_back({{-1, -1, -1}, {0.0f, 0.0f, 0.0f}});  // touches the first at the origin
         f.bounds.push_back({{-tiny, -tiny, -tiny}, {tiny, tiny, tiny}});
         f.bounds.push_back({{tiny, 0, 0}, {2 * tiny, tiny, tiny}});
         f.bounds.push_back({{-huge, -huge, -huge}, {-huge, -huge, -huge}});
         f.bounds.push_back({{-huge, -1, -1}, {tiny, 1, 1}});  // wider than any float step
         f.bounds.push_back({{huge, 0, 0}, {huge, 0, 0}});
         f.bounds.push_back({{1, 0, 0}, {2, 1, 1}});  // touches the first on a face
         for (std::size_t i = 0; i < f.bounds.size(); ++i) f.flagged.push_back(i % 2 == 0 ? 1 : 0);
     },
     3, 1e-30f},
};

// Each case runs twice: the broad phase finding the changed items itself, and being told them
// (the moved ones and, as a caller may, some that did not move).
TEST(BroadPhase, KeptAcrossStepsWithMostItemsStillItAgreesWithComparingEverything) {
    for (const bool told : {false, true})
        for (const StillFieldCase& c : kStillFieldCases) {
            SCOPED_TRACE(std::string(c.name) + (told ? ", told what changed" : ""));
            Field field;
            c.build(field);
            eng::BroadPhase broad;
            std::vector<eng::IndexPair> found;
            std::vector<std::uint32_t> changed;
            std::uniform_real_distribution<float> by(-c.step, c.step);
            for (int step = 0; step < 30; ++step) {
                if (told)
                    broad.FindPairs(field.bounds, field.flagged, changed, found);
                else
                    broad.FindPairs(field.bounds, field.flagged, found);
                ExpectSamePairs(found, AllPairs(field.bounds, field.flagged));
                changed.clear();
                for (std::uint32_t i = 0; i < field.bounds.size(); ++i) {
                    const bool moves = c.moveEvery != 0 && i % c.moveEvery == std::uint32_t(step % c.moveEvery);
                    if (moves) field.Move(i, {by(field.rng), by(field.rng), by(field.rng)});
                    if (moves || i % 7 == 3) changed.push_back(i);
                }
            }
        }
}

TEST(BroadPhase, ToldWhatChangedItFollowsAFlagTurnedAndBoundsTurnedNonFinite) {
    std::vector<Bounds> bounds = {{{0, 0, 0}, {1, 1, 1}}, {{0.5f, 0, 0}, {1.5f, 1, 1}}, {{5, 0, 0}, {6, 1, 1}}};
    std::vector<std::uint8_t> flagged = {1, 0, 0};
    eng::BroadPhase broad;
    std::vector<eng::IndexPair> found;
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, {{0, 1}});
    const std::vector<std::uint32_t> none, first = {0}, second = {1};
    broad.FindPairs(bounds, flagged, none, found);
    ExpectSamePairs(found, {{0, 1}});
    flagged[0] = 0;  // two solids now
    broad.FindPairs(bounds, flagged, first, found);
    ExpectSamePairs(found, {});
    flagged[0] = 1;
    bounds[1].max.y = std::numeric_limits<float>::quiet_NaN();
    broad.FindPairs(bounds, flagged, std::vector<std::uint32_t>{0, 1}, found);
    ExpectSamePairs(found, {});
    bounds[1].max.y = 1;
    broad.FindPairs(bounds, flagged, second, found);
    ExpectSamePairs(found, {{0, 1}});
}

TEST(BroadPhase, AZeroThatTurnsNegativeStillTouches) {
    // The same value with other bits: whether kept or looked up again, the touch holds.
    std::vector<Bounds> bounds = {{{0, 0, 0}, {1, 1, 1}}, {{-1, -1, -1}, {0, 0, 0}}, {{5, 5, 5}, {6, 6, 6}}};
    std::vector<std::uint8_t> flagged = {1, 0, 1};
    eng::BroadPhase broad;
    std::vector<eng::IndexPair> found;
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, {{0, 1}});
    bounds[1].max.x = -0.0f;
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, {{0, 1}});
    bounds[0].min = Vec3(-0.0f);
    broad.FindPairs(bounds, flagged, found);
    ExpectSamePairs(found, {{0, 1}});
}

}  // namespace
