/*
 * Checks how a ParticleSystem emits, stops, clears, ages and moves its particles, alone and in a
 * tree of systems. MakeSystem supplies a steady emitter in the fixture's world, and Steps moves
 * that world on in tenths of a second, so expected counts follow from rate times time. Since a
 * system made this way is playing before its fields are changed, tests that depend on the start of
 * a cycle call Stop and then Play after setting them.
 */
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "platform/world.h"

namespace {

using eng::ParticleSystem;
using eng::Vec3;

class RenderingParticlesTest : public testing::Test {
protected:
    void SetUp() override { eng::RegisterRenderingTypes(); }

    // The long lifetime outlasts these tests, so unless a test shortens it, particles disappear
    // only when cleared. With no burst, the count comes from the rate alone.
    ParticleSystem& MakeSystem(const char* name, eng::Transform* parent = nullptr) {
        eng::GameObject& o = world.CreateObject(name, parent);
        auto& p = o.AddComponent<ParticleSystem>();
        p.rateOverTime = 10;
        p.startLifetime = 100;
        p.burstCount = 0;
        return p;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.1f);
    }

    eng::World world;
};

TEST_F(RenderingParticlesTest, EmitsABurstThenAtTheAuthoredRate) {
    ParticleSystem& p = MakeSystem("Splash");
    p.burstCount = 7;
    p.Clear();
    p.Stop();
    // Restarts the cycle so that the burst set above goes out; the automatic start came before it
    // was set.
    p.Play();
    Steps(10);  // 1 s at 10 per second, on top of the burst
    EXPECT_TRUE(p.isPlaying());
    // One particle of slack, as the rate is added up in fractions over ten steps and may round
    // either way.
    EXPECT_NEAR(p.particleCount(), 7 + 10, 1);
}

TEST_F(RenderingParticlesTest, LoopingRepeatsTheBurstEveryCycle) {
    ParticleSystem& p = MakeSystem("Loop");
    p.rateOverTime = 0;
    p.burstCount = 3;
    p.duration = 0.5f;
    p.Stop();
    p.Play();
    Steps(10);  // cycles start at 0, 0.5 (and 1.0 is the next frame)
    // Two cycles of 3, with the rate at 0 so that nothing but bursts is counted.
    EXPECT_EQ(p.particleCount(), 6);
}

TEST_F(RenderingParticlesTest, OneShotStopsEmittingAndStopsPlayingWhenTheLastParticleDies) {
    ParticleSystem& p = MakeSystem("Once");
    p.looping = false;
    p.duration = 0.5f;
    p.startLifetime = 0.35f;
    p.Stop();
    p.Play();
    // Emission ends at 0.5 s, but particles born late in the cycle are still alive. The last is
    // gone by 0.5 + 0.35 = 0.85 s, within the four further steps that reach 0.9 s.
    Steps(5);
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_GT(p.particleCount(), 0);
    Steps(4);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(RenderingParticlesTest, PlayOnAwakeDecidesWhetherItStartsByItself) {
    ParticleSystem& playing = MakeSystem("Auto");
    EXPECT_TRUE(playing.isPlaying());

    eng::GameObject& o = world.CreateObject("Manual");
    // Made inactive before the component is added: on an active object the system would be playing
    // before playOnAwake could be changed, as the one above shows.
    o.SetActive(false);
    auto& idle = o.AddComponent<ParticleSystem>();
    idle.playOnAwake = false;
    o.SetActive(true);  // Awake runs now, with the authored value in place
    Steps(3);
    EXPECT_FALSE(idle.isPlaying());
    EXPECT_EQ(idle.particleCount(), 0);
}

TEST_F(RenderingParticlesTest, StopWithChildrenStopsTheWholeTreeAndLeavesParticlesAlive) {
    ParticleSystem& root = MakeSystem("Root");
    ParticleSystem& child = MakeSystem("Child", &root.transform());
    ParticleSystem& grandchild = MakeSystem("Grandchild", &child.transform());
    Steps(3);
    // Children are included by default, at any depth: the grandchild is reached as well.
    root.Stop();
    for (ParticleSystem* p : {&root, &child, &grandchild}) {
        EXPECT_FALSE(p->isPlaying()) << p->gameObject().name;
        int before = p->particleCount();
        EXPECT_GT(before, 0);
        // Steps the whole world, so the count is read afresh for each system just before.
        Steps(1);
        EXPECT_EQ(p->particleCount(), before) << "no new particles after Stop, old ones live on";
    }
}

TEST_F(RenderingParticlesTest, StopWithoutChildrenLeavesThemPlaying) {
    ParticleSystem& root = MakeSystem("Root");
    ParticleSystem& child = MakeSystem("Child", &root.transform());
    root.Stop(false);
    EXPECT_FALSE(root.isPlaying());
    EXPECT_TRUE(child.isPlaying());
    root.Play(false);
    child.Stop(false);
    // The root is already playing here, and the call must still go on to the stopped child.
    root.Play();  // with children: restarts the child
    EXPECT_TRUE(child.isPlaying());
}

TEST_F(RenderingParticlesTest, ClearRemovesParticlesWithOrWithoutChildren) {
    ParticleSystem& root = MakeSystem("Root");
    ParticleSystem& child = MakeSystem("Child", &root.transform());
    Steps(3);
    root.Clear(false);
    EXPECT_EQ(root.particleCount(), 0);
    EXPECT_GT(child.particleCount(), 0);
    root.Clear();
    EXPECT_EQ(child.particleCount(), 0);
    EXPECT_TRUE(root.isPlaying()) << "clearing does not stop emission";
}

TEST_F(RenderingParticlesTest, CountNeverPassesTheCapacityOrTheAuthoredMaximum) {
    ParticleSystem& p = MakeSystem("Hose");
    p.rateOverTime = 100000;
    // Two steps at this rate ask for about 20000 particles, so the limit decides the count and not
    // the rate.
    Steps(2);
    EXPECT_EQ(p.particleCount(), ParticleSystem::kCapacity);
    // Emptied first, so the count has to climb to the lower maximum from zero.
    p.Clear();
    p.maxParticles = 12;
    Steps(2);
    EXPECT_EQ(p.particleCount(), 12);
}

TEST_F(RenderingParticlesTest, ParticlesLeaveAlongTheRotatedAxisAndFallWithGravity) {
    ParticleSystem& p = MakeSystem("Jet");
    p.transform().SetPosition({1, 2, 3});
    p.transform().SetLocalEulerAngles({0, 90, 0});
    p.direction = {0, 0, 1};  // local forward = world +x
    p.spreadAngle = 0;
    p.startSpeed = 4;
    p.gravityModifier = 1;
    p.rateOverTime = 0;
    // With the rate at 0 and the old particles gone, the one emitted next is sure to be at index
    // 0.
    p.Clear();
    p.Emit(1);
    ASSERT_EQ(p.particleCount(), 1);
    EXPECT_NEAR(glm::distance(p.particles()[0].velocity, Vec3(4, 0, 0)), 0, 1e-5f);
    Steps(5);
    const eng::Particle& q = p.particles()[0];
    EXPECT_NEAR(q.velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(q.position.x, 1 + 4 * 0.5f, 1e-3f);
    // After 0.5 s the speed down is 4.905 and x is 1 + 2 = 3. The height is only bounded, because
    // the exact drop depends on how each step integrates the fall.
    EXPECT_LT(q.position.y, 2);
}

TEST_F(RenderingParticlesTest, ColourFadesAndSizeScalesOverALife) {
    ParticleSystem& p = MakeSystem("Fade");
    p.startColor = {1, 0.5f, 0, 0.8f};
    p.startSize = 2;
    p.endSizeScale = 0.5f;
    // Built by hand at half its life, age 1 of 2. Alpha fades to 0.8 * 0.5 = 0.4 while green
    // stays, and the size scale is half-way from 1 to 0.5, giving 2 * 0.75 = 1.5.
    eng::Particle mid;
    mid.size = 2;
    mid.lifetime = 2;
    mid.age = 1;
    EXPECT_FLOAT_EQ(p.ColorOf(mid).a, 0.4f);
    EXPECT_FLOAT_EQ(p.ColorOf(mid).g, 0.5f);
    EXPECT_FLOAT_EQ(p.SizeOf(mid), 1.5f);
    p.fadeOut = false;
    EXPECT_FLOAT_EQ(p.ColorOf(mid).a, 0.8f);
}

// A system that has gone quiet is no longer stepped; whatever wakes it must get it stepped
// again, from any way it went quiet.
TEST_F(RenderingParticlesTest, AQuietSystemStepsAgainOnceWoken) {
    struct Case {
        const char* name;
        // Brings the system to rest, stepping the world itself so that the system has the chance
        // to be dropped from stepping before wake is called.
        void (*quiet)(ParticleSystem&, eng::World&);
        void (*wake)(ParticleSystem&);
    };
    const Case cases[] = {
        {"one-shot died out, played again",
         [](ParticleSystem& p, eng::World& w) {
             p.looping = false;
             p.duration = 0.2f;
             p.startLifetime = 0.2f;
             p.Stop();
             p.Play(false);
             // One second, well past the 0.2 s of emission and the 0.2 s its last particle lives.
             for (int i = 0; i < 10; ++i) w.Step(0.1f);
         },
         [](ParticleSystem& p) { p.Play(false); }},
        {"stopped and cleared, given one particle",
         [](ParticleSystem& p, eng::World& w) {
             w.Step(0.1f);
             p.Stop(false);
             p.Clear(false);
             w.Step(0.1f);
         },
         [](ParticleSystem& p) { p.Emit(1); }},
        {"never played, played",
         [](ParticleSystem& p, eng::World& w) {
             p.Stop(false);
             p.Clear(false);
             w.Step(0.1f);
         },
         [](ParticleSystem& p) { p.Play(false); }},
        {"hidden while playing, shown",
         [](ParticleSystem& p, eng::World& w) {
             w.Step(0.1f);
             p.gameObject().SetActive(false);
             w.Step(0.1f);
         },
         [](ParticleSystem& p) { p.gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        ParticleSystem& p = MakeSystem(c.name);
        c.quiet(p, world);
        c.wake(p);
        const int before = p.particleCount();
        const Vec3 first = before > 0 ? p.particles()[0].position : Vec3(0);
        Steps(1);
        ASSERT_GT(p.particleCount(), 0) << c.name;
        // Either sign proves a step: a higher count, or a first particle that has moved. The
        // second is needed for Emit(1) on a stopped system, which adds nothing more.
        if (p.particleCount() > before) continue;  // emitted: it was stepped
        EXPECT_NE(p.particles()[0].position, first) << c.name << ": its particles move";
    }
}

TEST_F(RenderingParticlesTest, InactiveSystemsDoNotSimulate) {
    ParticleSystem& p = MakeSystem("Sleeper");
    Steps(2);
    int count = p.particleCount();
    p.gameObject().SetActive(false);
    // Half a second, in which an active system would add about five particles.
    Steps(5);
    EXPECT_EQ(p.particleCount(), count);
}

}  // namespace
