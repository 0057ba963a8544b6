// Fish schools: slot set-up, species choice, deaths and the respawn five seconds later.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/global_settings.h"
#include "engine/world_core.h"
#include "fishing/fish_part.h"
#include "fishing/fish_script.h"
#include "fishing/fish_type.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "tests/support/game_fixture.h"

namespace {

// Builds fish schools in code and checks their life cycle: set-up counts and links the active
// slots, the first frame draws the species, and deaths lower aliveFishVal until the school starts
// one respawn routine. MakeSchool assembles slots from MakeSlot with waking held back, and Kill
// takes a fish through the same calls as a catch. Times are turned into frames with this constant,
// so the five second wait is 300 steps. Tests that hold on to a shown fish step once first,
// because the species draw can replace it.
constexpr float kDt = 1.0f / 60;

class FishSchoolTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        // The one move point all the fish here share. It lies 20 units along x, so a swimming fish
        // shows up as a growing x.
        point = &world->CreateObject("Point").transform();
        point->SetPosition({20, 0, 0});
    }

    // One slot holding `models` fish models (one per species), model `shown` active.
    FishType& MakeSlot(eng::Transform& school, const std::string& name, int shown = 0, int models = kFishTypeCount) {
        eng::GameObject& slotObject = world->CreateObject(name, &school);
        std::vector<eng::GameObject*> list;
        for (int i = 0; i < models; ++i) {
            eng::GameObject& m = world->CreateObject(name + "_model" + std::to_string(i), &slotObject.transform());
            m.tag = "fish";
            m.AddComponent<eng::CapsuleCollider>().isTrigger = true;
            auto& fish = m.AddComponent<FishScript>();
            fish.movePoints = {point};
            fish.speed = 1;
            fish.waitTime = 1;
            m.SetActive(i == shown);
            list.push_back(&m);
        }
        auto& slot = slotObject.AddComponent<FishType>();
        slot.fishList = list;
        // The slot must point at the model left active above. The index is not checked, so shown
        // has to be at least 0 and below models.
        slot.fish = list[static_cast<std::size_t>(shown)]->GetComponent<FishScript>();
        return slot;
    }

    // A school with `slots` slots; the school's component comes last, as the loader wakes
    // it after its children are built.
    FishPart& MakeSchool(int slots, bool differentKind = false, int authoredAlive = 0) {
        eng::GameObject& o = world->CreateObject("School");
        // Holds back the school's set-up until its slots exist and its fields are filled. If it
        // woke on AddComponent, it would find those fields still at their defaults, and the
        // authored count would then overwrite the counted one.
        world->core().SuspendWaking(true);
        for (int i = 0; i < slots; ++i) MakeSlot(o.transform(), "Slot" + std::to_string(i));
        auto& school = o.AddComponent<FishPart>();
        school.differentKind = differentKind;
        school.aliveFishVal = authoredAlive;
        world->core().SuspendWaking(false);
        world->core().WakeObjectTree(o);
        return school;
    }

    // Just the registration test makes a hub; the other schools here run without one.
    GlobalSettings& MakeHub() { return world->CreateObject("Hub").AddComponent<GlobalSettings>(); }

    // Catch, pile and kill one fish the way a boat does.
    static void Kill(FishScript& fish, eng::Transform& pile) {
        // Marks the fish as picked first, as a fisherman does, then catches, piles and kills it.
        // It ends up inactive and parented to the pile, which a respawn has to undo.
        fish.is_Catched = true;
        fish.Catched();
        fish.transform().SetParent(&pile);
        fish.IdlePos();
        fish.Death();
    }

    eng::Transform* point = nullptr;
};

TEST_F(FishSchoolTest, SetUpCountsActiveSlotsLinksTheirFishAndRegistersInTheHub) {
    GlobalSettings& hub = MakeHub();
    eng::GameObject& o = world->CreateObject("School");
    world->core().SuspendWaking(true);
    FishType& a = MakeSlot(o.transform(), "A");
    FishType& b = MakeSlot(o.transform(), "B");
    FishType& off = MakeSlot(o.transform(), "Off");
    // Switched off before the school wakes, so this slot must be left out of both the count and
    // the list: 1 authored plus 2 active slots gives 3.
    off.gameObject().SetActive(false);
    auto& school = o.AddComponent<FishPart>();
    school.aliveFishVal = 1;  // counted up from the authored value
    world->core().SuspendWaking(false);
    world->core().WakeObjectTree(o);
    EXPECT_EQ(school.aliveFishVal, 3);
    EXPECT_EQ(school.fishList, (std::vector<FishType*>{&a, &b}));
    EXPECT_EQ(a.fish->myFishPart, &school);
    // A fish in a skipped slot gets no link back to the school.
    EXPECT_EQ(off.fish->myFishPart, nullptr);
    EXPECT_TRUE(hub.fishPartList.empty());  // registration comes before the first frame
    Step();
    EXPECT_EQ(hub.fishPartList, (std::vector<FishPart*>{&school}));
    // The species drawn at start: the new shown model also belongs to the school.
    for (FishType* slot : school.fishList) {
        ASSERT_NE(slot->fish, nullptr);
        EXPECT_EQ(slot->fish->myFishPart, &school);
        EXPECT_TRUE(slot->fish->gameObject().activeSelf());
    }
    // Destroying the school has to take it out of the hub's list, or the hub would keep a pointer
    // to a dead object.
    world->Destroy(o);
    Step();
    EXPECT_TRUE(hub.fishPartList.empty());
}

TEST_F(FishSchoolTest, ChangeTypeShowsOneModelAndSetsItsSpecies) {
    eng::GameObject& o = world->CreateObject("Holder");
    // One model more than there are species, so index 7 can be shown and has to fall back to the
    // first species.
    FishType& slot = MakeSlot(o.transform(), "Slot", 0, 8);
    struct Case {
        int value;
        Fish_Type species;
    };
    const Case cases[] = {{0, Fish_Type::arowana}, {1, Fish_Type::carp},     {2, Fish_Type::salmon},
                          {3, Fish_Type::seahorse}, {4, Fish_Type::squid},   {5, Fish_Type::tuna},
                          {6, Fish_Type::turtle},   {7, Fish_Type::arowana}};  // past the species
    for (const Case& c : cases) {
        slot.ChangeType(c.value);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(slot.fishList[static_cast<std::size_t>(i)]->activeSelf(), i == c.value) << c.value;
        ASSERT_EQ(slot.fish, slot.fishList[static_cast<std::size_t>(c.value)]->GetComponent<FishScript>());
        EXPECT_EQ(slot.fish->myType, c.species) << c.value;
    }
    // Without an argument ChangeType takes the index from fish_type; squid is model 4.
    slot.fish_type = Fish_Type::squid;
    slot.ChangeType();
    EXPECT_TRUE(slot.fishList[4]->activeSelf());
    EXPECT_EQ(slot.fish->myType, Fish_Type::squid);
    // An index with no model changes nothing.
    slot.ChangeType(9);
    // The slot has eight models, so 9 and -1 both fall outside, and the squid set above must stay
    // shown.
    slot.ChangeType(-1);
    EXPECT_TRUE(slot.fishList[4]->activeSelf());
    EXPECT_EQ(slot.fish, slot.fishList[4]->GetComponent<FishScript>());
}

TEST_F(FishSchoolTest, OneSpeciesForTheSchoolUnlessDifferentKind) {
    // A fixed seed makes the draws repeatable, so the mixed school cannot come out as one species
    // by chance.
    eng::Random::Seed(3);
    FishPart& same = MakeSchool(12, false);
    FishPart& mixed = MakeSchool(12, true);
    Step();
    auto speciesOf = [](const FishPart& school) {
        std::set<Fish_Type> kinds;
        for (const FishType* slot : school.fishList) {
            int shown = 0;
            for (const eng::GameObject* m : slot->fishList) shown += m->activeSelf() ? 1 : 0;
            // Also checks that the draw left exactly one model active in each slot.
            EXPECT_EQ(shown, 1);
            kinds.insert(slot->fish->myType);
        }
        return kinds;
    };
    EXPECT_EQ(speciesOf(same).size(), 1u);
    EXPECT_GT(speciesOf(mixed).size(), 1u);
}

TEST_F(FishSchoolTest, RespawnsFiveSecondsAfterTheLastDeathAtTheSlotOrigins) {
    FishPart& school = MakeSchool(2);
    eng::Transform& pile = world->CreateObject("Pile").transform();
    pile.SetPosition({-7, 2, 3});
    // Half a second of swimming takes the fish away from their slot origins, so the zero local
    // position checked after the respawn shows a real reset.
    Step(30);
    FishScript& first = *school.fishList[0]->fish;
    FishScript& second = *school.fishList[1]->fish;
    Kill(first, pile);
    EXPECT_EQ(school.aliveFishVal, 1);
    EXPECT_FALSE(school.respawn());
    // The wait runs from the last death, not the first, so these two seconds must not shorten it.
    Step(120);  // two seconds later the last one dies
    Kill(second, pile);
    EXPECT_EQ(school.aliveFishVal, 0);
    EXPECT_TRUE(school.respawn());
    EXPECT_FALSE(first.gameObject().activeSelf());
    // Five seconds at 60 frames a second: still gone on frame 299, back on frame 300.
    Step(299);
    EXPECT_FALSE(second.gameObject().activeSelf());
    EXPECT_TRUE(school.respawn());
    Step();
    ASSERT_TRUE(second.gameObject().activeSelf());
    EXPECT_EQ(school.aliveFishVal, 2);
    EXPECT_FALSE(school.respawn());
    for (FishType* slot : school.fishList) {
        FishScript& fish = *slot->fish;
        EXPECT_TRUE(fish.gameObject().activeSelf());
        // The fish died as a child of the pile, so the respawn has to hand it back to its slot.
        EXPECT_EQ(fish.transform().parent(), &slot->transform());
        EXPECT_EQ(fish.transform().localPosition(), eng::Vec3(0, 0, 0));
        EXPECT_FALSE(fish.is_Catched);
        EXPECT_TRUE(fish.myCollider()->enabled());
    }
    // They swim again.
    float x = first.transform().position().x;
    Step();
    EXPECT_GT(first.transform().position().x, x);
}

TEST_F(FishSchoolTest, ADeathWhileWaitingStartsNoSecondRespawn) {
    // One fish short from the start: the school reaches zero with one fish still alive.
    FishPart& school = MakeSchool(2, false, -1);
    eng::Transform& pile = world->CreateObject("Pile").transform();
    Step();
    // The count starts at -1 and two active slots raise it to 1. The first death therefore brings
    // it to 0 and starts the respawn while the other fish still swims.
    EXPECT_EQ(school.aliveFishVal, 1);
    Kill(*school.fishList[0]->fish, pile);
    ASSERT_TRUE(school.respawn());
    EXPECT_EQ(world->runningRoutineCount(), 1u);
    Step(60);
    Kill(*school.fishList[1]->fish, pile);
    EXPECT_EQ(school.aliveFishVal, -1);
    EXPECT_EQ(world->runningRoutineCount(), 1u);
    // The routine began one second earlier, so about 5.2 seconds have passed by the end of this
    // step. The count goes from -1 to 1, one added for each of the two slots.
    Step(static_cast<int>(4.2f / kDt));  // past the first routine's end
    EXPECT_FALSE(school.respawn());
    EXPECT_EQ(school.aliveFishVal, 1);  // raised once by the number of slots
    // Long enough for a routine started by the second death to finish as well; it would have
    // raised the count again.
    Step(static_cast<int>(6 / kDt));
    EXPECT_EQ(school.aliveFishVal, 1);
    EXPECT_EQ(world->runningRoutineCount(), 0u);
}

TEST_F(FishSchoolTest, ATargetedFishThatNeverDiesHoldsTheRespawn) {
    FishPart& school = MakeSchool(2);
    eng::Transform& pile = world->CreateObject("Pile").transform();
    Step();
    school.fishList[1]->fish->is_Catched = true;  // picked, never caught
    Kill(*school.fishList[0]->fish, pile);
    // Well past five seconds. One death takes the count from 2 to 1, and only reaching zero starts
    // the wait, so the dead fish stays hidden.
    Step(static_cast<int>(8 / kDt));
    EXPECT_FALSE(school.respawn());
    EXPECT_EQ(school.aliveFishVal, 1);
    EXPECT_FALSE(school.fishList[0]->fish->gameObject().activeSelf());
}

TEST_F(FishSchoolTest, ASchoolWithoutActiveSlotsNeverRespawns) {
    eng::GameObject& o = world->CreateObject("Empty");
    world->core().SuspendWaking(true);
    MakeSlot(o.transform(), "Hidden").gameObject().SetActive(false);
    auto& school = o.AddComponent<FishPart>();
    world->core().SuspendWaking(false);
    world->core().WakeObjectTree(o);
    Step(static_cast<int>(10 / kDt));
    EXPECT_TRUE(school.fishList.empty());
    // The count is zero from the start, but no death brought it there, so no routine begins.
    EXPECT_EQ(school.aliveFishVal, 0);
    EXPECT_FALSE(school.respawn());
    EXPECT_EQ(world->runningRoutineCount(), 0u);
}

TEST_F(FishSchoolTest, SlotValidateWantsSevenModelsWithFishAndTheShownOne) {
    eng::GameObject& o = world->CreateObject("Holder");
    FishType& shortSlot = MakeSlot(o.transform(), "Short", 0, 3);
    std::vector<std::string> problems;
    shortSlot.Validate(problems);
    // Three models instead of seven is reported as one problem, not once per missing model.
    EXPECT_EQ(problems.size(), 1u);
    FishType& good = MakeSlot(o.transform(), "Good");
    problems.clear();
    good.Validate(problems);
    EXPECT_TRUE(problems.empty());
    good.fish = nullptr;
    // The list is still empty here, so the two entries expected are the null shown fish and this
    // model.
    good.fishList[2] = &o;  // no FishScript there
    good.Validate(problems);
    EXPECT_EQ(problems.size(), 2u);
}

}  // namespace
