// The shadow casters' still layer: drawn again exactly when what it holds would differ.
#include <gtest/gtest.h>

#include <vector>

#include "app/renderer_caster_motion.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace {

using eng::Vec3;

class CasterMotionTest : public testing::Test {
protected:
    void SetUp() override { eng::RegisterRenderingTypes(); }

    eng::MeshRenderer& MakeCaster(const char* name, const Vec3& position) {
        eng::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        return o.AddComponent<eng::MeshRenderer>();
    }
    // One frame: every caster tracked; returns which were counted still.
    std::vector<bool> Frame(const std::vector<eng::MeshRenderer*>& casters) {
        // Begin opens the frame before any caster is tracked. The results keep the order of the
        // list, and a caster left out of the list is simply not tracked in this frame.
        motion.Begin();
        std::vector<bool> still;
        for (eng::MeshRenderer* c : casters) still.push_back(motion.Track(*c, c->transform().localToWorldMatrix()));
        return still;
    }
    // Frames until everything has settled, drawing the layer whenever it is asked for.
    void Settle(const std::vector<eng::MeshRenderer*>& casters) {
        // The loop runs one frame more than kSettleFrames, because a caster is first counted still
        // in the frame after that many. That last pass is the one that draws the layer with the
        // settled casters in it.
        for (int i = 0; i <= CasterMotion::kSettleFrames; ++i) {
            Frame(casters);
            if (motion.StillLayerChanged(sun)) motion.StillLayerDrawn(sun);
        }
    }

    eng::World world;
    CasterMotion motion;
    eng::Mat4 sun{1};
};

TEST_F(CasterMotionTest, ACasterJoinsTheStillLayerOnlyAfterKeepingItsPlace) {
    eng::MeshRenderer& hut = MakeCaster("Hut", {0, 0, 0});
    // With N as kSettleFrames, frames 0 to N-1 answer false and the next one answers true.
    for (int i = 0; i < CasterMotion::kSettleFrames; ++i)
        EXPECT_FALSE(Frame({&hut})[0]) << "frame " << i << ": still too soon";
    EXPECT_TRUE(Frame({&hut})[0]);
}

TEST_F(CasterMotionTest, TheLayerIsDrawnOnceAndThenReusedWhileNothingChanges) {
    eng::MeshRenderer& hut = MakeCaster("Hut", {0, 0, 0});
    eng::MeshRenderer& palm = MakeCaster("Palm", {3, 0, 0});
    Settle({&hut, &palm});
    // StillLayerDrawn is not called in this loop, so the test itself does nothing that could clear
    // a reported change.
    for (int i = 0; i < 5; ++i) {
        Frame({&hut, &palm});
        EXPECT_FALSE(motion.StillLayerChanged(sun)) << "frame " << i;
    }
}

TEST_F(CasterMotionTest, AStillCasterThatMovesLeavesTheLayerAtOnce) {
    eng::MeshRenderer& hut = MakeCaster("Hut", {0, 0, 0});
    eng::MeshRenderer& boat = MakeCaster("Boat", {3, 0, 0});
    Settle({&hut, &boat});
    // A hundredth of a unit already counts as a move, and one frame is enough to notice it.
    boat.transform().SetPosition({3.01f, 0, 0});
    const std::vector<bool> still = Frame({&hut, &boat});
    EXPECT_TRUE(still[0]);
    EXPECT_FALSE(still[1]) << "a moved caster must be drawn as a moving one";
    EXPECT_TRUE(motion.StillLayerChanged(sun)) << "the layer still holds the boat where it was";
}

// One way to make the drawn layer out of date. The caster, the list and the matrix are passed by
// reference so that each row can alter just one of them.
struct LayerChange {
    const char* what;
    void (*change)(eng::MeshRenderer& caster, std::vector<eng::MeshRenderer*>& casters, eng::Mat4& sun);
};

const LayerChange kLayerChanges[] = {
    {"the sun's box moved", [](eng::MeshRenderer&, std::vector<eng::MeshRenderer*>&, eng::Mat4& sun) {
         // Matrices are stored by column, so this shifts the x translation.
         sun[3][0] += 0.5f;
     }},
    {"a caster is gone", [](eng::MeshRenderer&, std::vector<eng::MeshRenderer*>& casters, eng::Mat4&) {
         // Only the tracking ends: the object stays in the world and is missing from the next
         // frame's list.
         casters.pop_back();
     }},
    {"a caster changed its shape", [](eng::MeshRenderer& caster, std::vector<eng::MeshRenderer*>&, eng::Mat4&) {
         // The transform is untouched, so comparing matrices alone would miss this.
         caster.mesh = eng::PrimitiveMesh::Sphere;
     }},
};

TEST_F(CasterMotionTest, TheLayerIsDrawnAgainWhenWhatItHoldsChanges) {
    for (const LayerChange& c : kLayerChanges) {
        SCOPED_TRACE(c.what);
        CasterMotion fresh;
        // Each row needs a tracker with no past and the sun back at identity, since the first row
        // shifts it. The world is kept, but casters from earlier rows are not in the new list and
        // so play no part.
        motion = fresh;
        sun = eng::Mat4(1);
        eng::MeshRenderer& hut = MakeCaster("Hut", {0, 0, 0});
        eng::MeshRenderer& palm = MakeCaster("Palm", {3, 0, 0});
        std::vector<eng::MeshRenderer*> casters{&hut, &palm};
        Settle(casters);
        // The change comes after settling and before the next frame, so it is the only difference
        // from the layer last drawn.
        c.change(palm, casters, sun);
        Frame(casters);
        EXPECT_TRUE(motion.StillLayerChanged(sun));
        motion.StillLayerDrawn(sun);
        Frame(casters);
        EXPECT_FALSE(motion.StillLayerChanged(sun)) << "drawn once for the change, then reused";
    }
}

}  // namespace
