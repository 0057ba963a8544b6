// The authored fish: the slot with its seven models, the school, the fishing area and the
// fish animator, loaded from the game's own content.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/resources_spawner.h"
#include "fishing/fish_part.h"
#include "fishing/fish_script.h"
#include "fishing/fish_type.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "tests/support/game_fixture.h"

namespace {

// Loads the authored fish templates and checks the parts each model carries, how slots, schools
// and move points are wired, and what happens once frames run. A slot (FishType) holds one model
// per species and points at the shown one; a school (FishPart) lists its slots. The tests read the
// wiring after spawning, then drive a fish through Catched, IdlePos and Active, stepping in
// between because the animator state is read after a frame has run.
constexpr int kFishLayer = 8;

// Unloads the resources around each test, so a template read by one test is not carried over to
// the next.
class FishContentTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::UnloadAll();
        ResourcesSpawner::ResetPreloaders();
        NewWorld();
    }
    void TearDown() override {
        // The world goes first, so that no object built from a template outlives the resources
        // unloaded below.
        world.reset();
        eng::Resources::UnloadAll();
        GameFixture::TearDown();
    }
    // Returns null after recording a failure when the template is missing, so callers assert on
    // the result before they use it.
    eng::GameObject* Spawn(const char* path) {
        eng::Template* t = eng::Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return nullptr;
        eng::GameObject* o = world->Instantiate(*t);
        // gtest evaluates the message only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(world->contentErrors().empty()) << world->contentErrors().front();
        return o;
    }
    // The colours a model is drawn with, as a signature of its look.
    static std::multiset<std::tuple<float, float, float>> Look(const eng::GameObject& model) {
        std::vector<eng::MeshRenderer*> renderers;
        // Six of a slot's seven models are hidden when this runs, so the search has to reach
        // inactive objects. If it did not, those six would all give an empty look and the slot
        // test would count two looks instead of seven.
        model.GetComponentsInChildren(renderers, true);
        // A multiset ignores the order of the renderers but keeps repeated colours, so two models
        // match only if they use the same colours equally often.
        std::multiset<std::tuple<float, float, float>> colours;
        for (const eng::MeshRenderer* r : renderers) colours.insert({r->color.r, r->color.g, r->color.b});
        return colours;
    }
};

TEST_F(FishContentTest, SlotHoldsOneCatchableModelPerSpeciesInOrder) {
    eng::GameObject* slotObject = Spawn("Fish/Slot");
    ASSERT_NE(slotObject, nullptr);
    FishType* slot = slotObject->GetComponent<FishType>();
    ASSERT_NE(slot, nullptr);
    const char* names[] = {"Arowana", "Carp", "Salmon", "Seahorse", "Squid", "Tuna", "Turtle"};
    ASSERT_EQ(slot->fishList.size(), 7u);
    std::set<std::multiset<std::tuple<float, float, float>>> looks;
    for (std::size_t i = 0; i < 7; ++i) {
        eng::GameObject& model = *slot->fishList[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(model.name, names[i]);
        EXPECT_EQ(model.activeSelf(), i == 0);
        EXPECT_EQ(model.tag, "fish");
        EXPECT_EQ(model.layer, kFishLayer);
        auto* collider = model.GetComponent<eng::CapsuleCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger);
        auto* fish = model.GetComponent<FishScript>();
        ASSERT_NE(fish, nullptr);
        EXPECT_GT(fish->speed, 0);
        EXPECT_GT(fish->waitTime, 0);
        ASSERT_NE(fish->catched_Particle, nullptr);
        EXPECT_FALSE(fish->catched_Particle->playOnAwake);
        EXPECT_FALSE(fish->movePoints.empty());
        auto* animator = model.GetComponent<eng::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->hasController());
        ASSERT_NE(model.transform().Find("Body"), nullptr);  // what the clips move
        // Equal looks collapse in the set, so two species drawn with the same colours would leave
        // six entries.
        looks.insert(Look(model));
    }
    EXPECT_EQ(looks.size(), 7u) << "every species looks different";
    // The slot's fish pointer must agree with the model shown at the start, index 0. ChangeType
    // then has to move both together: index 5 is the tuna.
    EXPECT_EQ(slot->fish, slot->fishList[0]->GetComponent<FishScript>());
    slot->ChangeType(5);
    EXPECT_EQ(slot->fish->myType, Fish_Type::tuna);
    EXPECT_TRUE(slot->fishList[5]->activeInHierarchy());
}

TEST_F(FishContentTest, FishAnimatorJumpsWhenCaughtAndLiesStillInAPile) {
    eng::GameObject* slotObject = Spawn("Fish/Slot");
    ASSERT_NE(slotObject, nullptr);
    FishScript& fish = *slotObject->GetComponent<FishType>()->fish;
    eng::Transform& body = *fish.transform().Find("Body");
    Step(5);
    EXPECT_TRUE(fish.myAnim->IsInState(0, "Swim"));
    fish.Catched();
    Step();
    EXPECT_TRUE(fish.myAnim->IsInState(0, "Jump"));
    // Taken one frame into the jump and not lowered later, so the check below measures the rise
    // above this height over the next 30 frames.
    float lowest = body.localPosition().y, highest = lowest;
    for (int i = 0; i < 30; ++i) {
        Step();
        highest = std::max(highest, body.localPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.5f) << "the jump clip lifts the body";
    fish.IdlePos();
    Step();
    EXPECT_TRUE(fish.myAnim->IsInState(0, "Catched"));
    // The pose is sampled one frame after IdlePos and must be unchanged 20 frames later, which
    // rules out a clip that still moves the body.
    eng::Vec3 lying = body.localPosition();
    eng::Quat pose = body.localRotation();
    Step(20);
    EXPECT_EQ(body.localPosition(), lying);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(body.localRotation(), pose)), 1, 1e-5f);
    EXPECT_NEAR(std::abs(eng::ToEuler(body.localRotation()).z), 90, 0.5f);
    // Respawned: back to swimming.
    fish.Active();
    Step();
    EXPECT_TRUE(fish.myAnim->IsInState(0, "Swim"));
}

TEST_F(FishContentTest, SchoolSwimsItsSlotsAroundItsOwnMovePoints) {
    eng::GameObject* schoolObject = Spawn("Fish/School");
    ASSERT_NE(schoolObject, nullptr);
    // Moves the school about 36 units from the origin. Points that stayed behind would draw the
    // fish away and break the 6 unit limit checked each frame.
    schoolObject->transform().SetPosition({30, 0, -20});
    FishPart& school = *schoolObject->GetComponent<FishPart>();
    ASSERT_GE(school.fishList.size(), 3u);
    // Set-up adds one per active slot to the authored count, so the two agree only when the
    // content authors that count as zero.
    EXPECT_EQ(school.aliveFishVal, static_cast<int>(school.fishList.size()));
    std::set<eng::Transform*> points;
    for (FishType* slot : school.fishList)
        for (eng::GameObject* model : slot->fishList)
            for (eng::Transform* p : model->GetComponent<FishScript>()->movePoints) {
                EXPECT_EQ(p->root(), &schoolObject->transform()) << "points belong to the school";
                points.insert(p);
            }
    EXPECT_GE(points.size(), 4u);
    // The first frame draws the species and can change which model a slot shows, so start
    // positions are taken after it.
    Step();
    std::vector<eng::Vec3> start;
    for (FishType* slot : school.fishList) start.push_back(slot->fish->transform().position());
    // Fish mill about a small patch each: how far each got from where it started, at most.
    std::vector<float> farthest(school.fishList.size(), 0.0f);
    for (int frame = 0; frame < 180; ++frame) {
        Step();
        for (std::size_t i = 0; i < school.fishList.size(); ++i) {
            eng::Vec3 now = school.fishList[i]->fish->transform().position();
            farthest[i] = std::max(farthest[i], glm::distance(now, start[i]));
            EXPECT_LT(glm::distance(now, schoolObject->transform().position()), 6.0f);
        }
    }
    int moved = 0;
    // One fish past half a unit is enough, because others may spend the three seconds pausing or
    // draw a point close by.
    for (float d : farthest) moved += d > 0.5f ? 1 : 0;
    EXPECT_GT(moved, 0);
}

// Fish swim at the surface, each in its own patch of the school, so they never pass through
// one another, and each drags its ripple along.
TEST_F(FishContentTest, SchoolKeepsItsFishApartAtTheSurface) {
    eng::GameObject* schoolObject = Spawn("Fish/School");
    ASSERT_NE(schoolObject, nullptr);
    FishPart& school = *schoolObject->GetComponent<FishPart>();
    constexpr float kFishLength = 1.3f;  // the longest model's collider
    // Every point a slot's fish can stand on, in world space.
    std::vector<std::vector<eng::Vec3>> patches;
    for (FishType* slot : school.fishList) {
        std::vector<eng::Vec3> patch;
        for (eng::Transform* p : slot->fish->movePoints) patch.push_back(p->position());
        patch.push_back(slot->transform().position());  // where a respawned fish starts
        patches.push_back(patch);
    }
    // Compares points of different slots only, each pair of slots once. Points within one patch
    // may lie closer together, as a single fish uses them.
    for (std::size_t a = 0; a < patches.size(); ++a)
        for (std::size_t b = a + 1; b < patches.size(); ++b)
            for (const eng::Vec3& p : patches[a])
                for (const eng::Vec3& q : patches[b])
                    EXPECT_GE(glm::distance(p, q), kFishLength) << "slots " << a << " and " << b;

    for (FishType* slot : school.fishList)
        for (eng::GameObject* model : slot->fishList) {
            SCOPED_TRACE(model->name);
            // Hidden models are measured too, since any of them may be the species drawn later.
            // The school is left unmoved, so world height zero is the water level.
            const float y = model->transform().position().y;
            EXPECT_LE(y, 0.0f) << "swims on top of the water";
            EXPECT_GE(y, -0.3f) << "out of sight under the water";
            eng::Transform* ripple = model->transform().Find("Ripple");
            ASSERT_NE(ripple, nullptr);
            EXPECT_GT(ripple->position().y, 0.0f) << "the ripple lies on the surface";
        }
    // The ripple goes where its fish goes.
    FishScript& fish = *school.fishList[1]->fish;
    eng::Transform& ripple = *fish.transform().Find("Ripple");
    Step(240);
    // Height is left out on purpose: the ripple lies above the water while its fish is at or below
    // it.
    EXPECT_NEAR(ripple.position().x, fish.transform().position().x, 1e-4f);
    EXPECT_NEAR(ripple.position().z, fish.transform().position().z, 1e-4f);
}

// The ripple is the fish's wake in the sea: a hooked fish or one laid on a deck or a quay
// shows none, and a fish the school sends back to swim gets it again.
TEST_F(FishContentTest, OnlyAFishSwimmingInTheSeaShowsItsRipple) {
    eng::GameObject* schoolObject = Spawn("Fish/School");
    ASSERT_NE(schoolObject, nullptr);
    FishPart& school = *schoolObject->GetComponent<FishPart>();
    for (FishType* slot : school.fishList)
        for (eng::GameObject* model : slot->fishList) {
            FishScript* fish = model->GetComponent<FishScript>();
            ASSERT_NE(fish, nullptr) << model->name;
            ASSERT_NE(fish->ripple, nullptr) << model->name << ": ripple not wired";
            EXPECT_EQ(fish->ripple->name, "Ripple") << model->name;
        }
    // The fish is looked up after these frames, because the species draw in the first one may
    // replace the shown model.
    Step(2);
    FishScript& fish = *school.fishList[0]->fish;
    eng::GameObject& ripple = *fish.ripple;
    EXPECT_TRUE(ripple.activeInHierarchy()) << "swimming";

    fish.Catched();
    Step(2);
    EXPECT_FALSE(ripple.activeInHierarchy()) << "hooked, out of the water";

    fish.IdlePos();
    Step(2);
    EXPECT_FALSE(ripple.activeInHierarchy()) << "laid on a pile";

    fish.Active();
    Step(2);
    EXPECT_TRUE(ripple.activeInHierarchy()) << "back in the sea";

    // Laid straight onto a quay without being hooked first (the port's display).
    fish.IdlePos();
    // No step comes before this check, so IdlePos itself has to hide the ripple rather than leave
    // it to a later frame.
    EXPECT_FALSE(ripple.activeInHierarchy());
}

TEST_F(FishContentTest, FishingAreaIsASchoolSoSpawnersCanSetItsKind) {
    eng::GameObject* area = Spawn("FishingAreas/Area");
    ASSERT_NE(area, nullptr);
    FishPart* school = area->GetComponent<FishPart>();
    ASSERT_NE(school, nullptr);
    // With this flag on, slots draw their species separately instead of sharing one, so an area
    // can hold mixed fish.
    EXPECT_TRUE(school->differentKind);
    EXPECT_GE(school->fishList.size(), 3u);
}

}  // namespace
