// Which world is current when worlds end in another order than they began (tests, tools and
// benchmarks replace one world by the next before the old one is gone).
#include <gtest/gtest.h>

#include <memory>

#include "platform/world.h"

namespace {

TEST(CoreReviewWorld, TheCurrentWorldIsAlwaysALiveOne) {
    auto current = []() -> eng::World* { return eng::World::exists() ? &eng::World::current() : nullptr; };
    eng::World* before = current();  // none, unless another test left one running
    {
        // Replaced in place: the new world starts before the old one ends.
        auto world = std::make_unique<eng::World>();
        world = std::make_unique<eng::World>();
        EXPECT_EQ(current(), world.get());
    }
    EXPECT_EQ(current(), before);

    auto a = std::make_unique<eng::World>();
    auto b = std::make_unique<eng::World>();
    auto c = std::make_unique<eng::World>();
    b.reset();  // from the middle
    EXPECT_EQ(current(), c.get());
    c.reset();
    EXPECT_EQ(current(), a.get());
    a.reset();
    EXPECT_EQ(current(), before);
}

}  // namespace
