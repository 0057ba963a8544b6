// The player's boat: sailing with the joystick, boat levels and speed, boarding and leaving.
#include <cmath>

#include "tests/boat_test_world.h"

namespace avatar_test {
namespace {

// Runs the boat in a simulated world and checks its speed, heading, choice of model and the
// hand-over when the avatar leaves. The sailing tests hold a stick axis, step until the motion has
// settled and compare velocity or facing with what the shown model should do. The level tests
// write a level into the manager's data, have GetData load it and look at which model became
// currentBoat. All of them rely on the boat and avatar that SetUp makes.
class PlayerBoat : public BoatWorld {
protected:
    void SetUp() override {
        BoatWorld::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use mainBoat
        // and player without checking them.
        ASSERT_TRUE(MakeBoatAndAvatar());
    }
    void Board() {
        mainBoat->SelectedBoat();
        Step();
    }
    eng::Vec3 Velocity() { return mainBoat->GetComponent<eng::NavMeshAgent>()->velocity(); }
    // The boat's front is its local +z, so with no rotation it faces +z in the world.
    eng::Vec3 Forward() { return mainBoat->transform().rotation() * eng::Vec3(0, 0, 1); }
    // Full speed of the shown model.
    float Speed() { return mainBoat->currentBoat->moveSpeed; }
};

TEST_F(PlayerBoat, TheDeflectionCountsTwice) {
    Board();
    struct Case {
        eng::Vec2 axis;
        float fractionOfSpeed;
    } cases[] = {{{0, 1}, 1}, {{0, 0.5f}, 0.25f}, {{0.5f, 0}, 0.25f}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        Hold(c.axis);
        // Each case starts from the speed the last one left, so it gets time to settle within one
        // percent.
        StepFor(4);
        // The axis gives a direction already scaled by its length, and the length multiplies it
        // again: at 0.5 that is 0.5 x 0.5, a quarter of full speed.
        const eng::Vec3 expected = eng::Vec3(c.axis.x, 0, c.axis.y) * (Speed() * glm::length(c.axis));
        ExpectNear(Velocity(), expected, 0.01f * Speed(), "axis " + std::to_string(c.axis.x) + "," + std::to_string(c.axis.y));
        EXPECT_NEAR(glm::length(Velocity()), c.fractionOfSpeed * Speed(), 0.01f * Speed());
    }
}

TEST_F(PlayerBoat, ReleasedItGlidesToAStopAndTheWakeEndsBelowHalfAUnit) {
    Board();
    Hold({1, 0});
    StepFor(3);
    ASSERT_TRUE(mainBoat->currentBoat->shipVfx->isPlaying());
    Hold({0, 0});
    bool wakeStopped = false;
    // From a speed of 6, losing 4 times what is left per second reaches 0.5 after ln(12) / 4,
    // about 0.6 s. The frame limit only stops the loop if the wake never ends.
    for (int i = 0; i < 240 && !wakeStopped; ++i) {
        const float before = glm::length(Velocity());
        Step();
        const float after = glm::length(Velocity());
        // Each frame takes 4 x frame time of what is left.
        EXPECT_NEAR(after, before * (1 - 4 * kDt), 1e-3f);
        const bool playing = mainBoat->currentBoat->shipVfx->isPlaying();
        EXPECT_EQ(playing, after >= 0.5f) << "speed " << after;
        wakeStopped = !playing;
    }
    EXPECT_TRUE(wakeStopped);
    EXPECT_EQ(mainBoat->currentBoat->shipVfx->particleCount(), 0) << "stopping the wake clears it";
}

TEST_F(PlayerBoat, ALightTouchKeepsTheHeading) {
    Board();
    Hold({1, 0});
    StepFor(3);
    ExpectNear(Forward(), eng::Vec3(1, 0, 0), 0.01f, "turned toward +x");
    // The cases run in order on one boat, so the last turns it from the +x heading that the first
    // two had to keep. The turning threshold lies between 0.1 and 0.15.
    struct Case {
        eng::Vec2 axis;
        eng::Vec3 facing;
    } cases[] = {
        {{0, 0.1f}, {1, 0, 0}},   // moves, keeps the heading
        {{0, 0}, {1, 0, 0}},      // released: the last heading stays
        {{0, 0.15f}, {0, 0, 1}},  // a little more turns it
    };
    for (const Case& c : cases) {
        Hold(c.axis);
        StepFor(3);
        ExpectNear(Forward(), c.facing, 0.01f, "axis y " + std::to_string(c.axis.y));
    }
}

TEST_F(PlayerBoat, NothingSailsWhilePaused) {
    Board();
    manager->gamePaused = true;
    const eng::Quat facing = mainBoat->transform().rotation();
    Hold({1, 1});
    StepFor(1);
    ExpectNear(Velocity(), eng::Vec3(0), 1e-6f);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_FLOAT_EQ(glm::dot(mainBoat->transform().rotation(), facing), 1);
    manager->gamePaused = false;
    Step();
    // The stick is still held from before, so a single frame after the pause is enough to get
    // under way.
    EXPECT_GT(glm::length(Velocity()), 0);
}

TEST_F(PlayerBoat, OnlyTheAvatarAboardSteersIt) {
    // Board is not called, so a full deflection must leave the boat where it is.
    Hold({1, 0});
    StepFor(1);
    ExpectNear(Velocity(), eng::Vec3(0), 1e-6f);
}

// ---------------------------------------------------------------- levels

TEST_F(PlayerBoat, ALoadedSpeedLevelMultipliesAndABoughtBoatResetsIt) {
    manager->data.upgradeSpeedLevel = 3;
    mainBoat->GetData();
    // Three speed levels at a tenth each: 6 x 1.1 x 1.1 x 1.1 = 7.986.
    EXPECT_NEAR(ModelBoat(0).moveSpeed, 6 * 1.331f, 1e-4f);
    const int capacity = player->myStorage->storageCapacity;
    mainBoat->Upgrade();
    EXPECT_EQ(mainBoat->boatLevel, 1);
    EXPECT_EQ(manager->data.boatLevel, 1);
    EXPECT_EQ(mainBoat->currentBoat, &ModelBoat(1));
    // If the speed level carried over, this would be 8 x 1.331, or 10.648.
    EXPECT_FLOAT_EQ(mainBoat->currentBoat->moveSpeed, 8) << "the new model sails at its authored speed";
    EXPECT_EQ(player->myStorage->storageCapacity, capacity + 4);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(mainBoat->boatList[static_cast<std::size_t>(level)]->activeSelf(), level == 1);
}

TEST_F(PlayerBoat, UpgradeAtTheLastLevelChangesAndStoresNothing) {
    manager->data.boatLevel = 2;
    mainBoat->GetData();
    manager->data.boatLevel = 9;  // a store would overwrite it
    mainBoat->Upgrade();
    EXPECT_EQ(mainBoat->boatLevel, 2);
    EXPECT_EQ(mainBoat->currentBoat, &ModelBoat(2));
    EXPECT_EQ(manager->data.boatLevel, 9);
}

TEST_F(PlayerBoat, ASavedLevelWithoutAModelTakesTheNearestWithAWarning) {
    struct Case {
        int saved, shown;
        bool warns;
    } cases[] = {{1, 1, false}, {2, 2, false}, {3, 2, true}, {40, 2, true}, {-1, 0, true}};
    // The models are levels 0 to 2, so 3 and 40 fall back to 2 and -1 rises to 0, each with a
    // warning.
    for (const Case& c : cases) {
        SCOPED_TRACE("saved " + std::to_string(c.saved));
        // Warnings from the case before would otherwise be counted for this one.
        eng::Log::Clear();
        manager->data.boatLevel = c.saved;
        mainBoat->GetData();
        EXPECT_EQ(mainBoat->boatLevel, c.shown);
        EXPECT_EQ(mainBoat->currentBoat, &ModelBoat(c.shown));
        EXPECT_EQ(Warnings() > 0, c.warns);
    }
}

// Calls nothing itself: what it reads was set up while the fixture made the boat and avatar.
TEST_F(PlayerBoat, StartGameLoadsTheSavedLevel) {
    EXPECT_EQ(hub->mainBoat, mainBoat);
    EXPECT_EQ(player->mainBoat, mainBoat);
    EXPECT_EQ(mainBoat->boatLevel, 0);
    EXPECT_TRUE(ModelBoat(0).gameObject().activeSelf());
    EXPECT_FALSE(ModelBoat(1).gameObject().activeSelf());
}

// ---------------------------------------------------------------- leaving

TEST_F(PlayerBoat, LeavingHandsThePileToTheAvatarAndLetsThePiledFishDie) {
    Board();
    Boat& boat = ModelBoat(0);
    std::vector<FishScript*> caught;
    const Fish_Type kinds[] = {Fish_Type::tuna, Fish_Type::carp};
    for (Fish_Type kind : kinds) {
        FishScript& fish = MakeLayeredFish("Caught", eng::Vec3(30, 0, 30));
        fish.myType = kind;
        fish.transform().SetParent(boat.myStorage->storagePoint);
        boat.myStorage->EnterFromStorage(&fish.gameObject());  // a landed catch joins the pile
        // Stands in for the count made when a catch lands. Leaving must not add to it again, so 2
        // is expected below, not 4.
        player->myStorage->fishCount += 1;
        caught.push_back(&fish);
    }
    // Gets the boat moving and turned, so that the checks on its rotation and drift after leaving
    // have something to undo.
    Hold({1, 0});
    StepFor(1);
    // No step follows before ExitBoat, so the boat is left while it still has speed.
    Hold({0, 0});
    mainBoat->ExitBoat();
    EXPECT_EQ(player->myStorage->fishList, caught) << "the species of the tokens, in catch order";
    EXPECT_EQ(player->myStorage->fishCount, 2) << "already counted when landed";
    EXPECT_EQ(boat.myStorage->fishCount, 0);
    EXPECT_TRUE(boat.fishList.empty());
    for (FishScript* fish : caught) EXPECT_FALSE(fish->gameObject().activeSelf());
    EXPECT_FALSE(boat.isActive);
    EXPECT_TRUE(boat.FisherList.empty());
    EXPECT_EQ(fisher->myBoat, nullptr);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(player->myAgent->enabled());
    EXPECT_EQ(player->movement_type, Player::MovementType::normal);
    EXPECT_FALSE(mainBoat->isMove);
    EXPECT_FLOAT_EQ(glm::dot(mainBoat->transform().rotation(), eng::kIdentity), 1);
    ExpectNear(mainBoat->lookPos(), eng::Vec3(0), 0);
    // Moored, it does not drift on with the speed it had.
    const eng::Vec3 moored = mainBoat->transform().position();
    // A second of steps would show any speed left over as a change of position.
    StepFor(1);
    ExpectNear(mainBoat->transform().position(), moored, 1e-3f);
}

}  // namespace
}  // namespace avatar_test
