// The sea's dangers on the shipped island, played only through input files: the boat
// sails into the octopus's lair, is grabbed, comes back through the rescue panel and goes
// on fishing; the swimmer swims into the shark's water and is bitten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/storage.h"
#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "fishing/boat.h"
#include "fishing/dock.h"
#include "fishing/main_boat.h"
#include "platform/input.h"
#include "player/character.h"
#include "player/octopus.h"
#include "player/player.h"
#include "player/sea_rescue.h"
#include "player/shark.h"
#include "player/swim_spot.h"
#include "tests/support/find_component.h"
#include "tests/support/game_fixture.h"

namespace {

// The fixed step keeps a run repeatable: input times in the files meet the same frames on a slow
// machine as on a fast one.
constexpr float kDt = 1.0f / 60;

// Plays a recorded input file against the shipped scenes and lets the test watch each frame. Tests
// collect what they saw in flags and judge them after the run, because the moments they wait for
// are over by the last frame.
class SeaDangersRun : public test::GameFixture {
protected:
    void TearDown() override {
        // Input is global and outlives the world, so a stick still held at the end of one route
        // would steer the next test.
        eng::Input::Reset();
        GameFixture::TearDown();
    }
    // Plays `file` from start-up on a fresh save, calling `observe` after every frame.
    template <class Observe>
    void Play(const std::string& file, Observe observe) {
        eng::InputScript route;
        std::string error;
        ASSERT_TRUE(eng::LoadInputScript(REELPORT_TEST_DIR "/data/" + file, route, error)) << error;
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
        eng::InputScriptPlayer joystick(route);
        // Rounds up so that the end of the route is played too: an end time of 10.01 s is 600.6
        // frames and gives 601.
        const int frames = static_cast<int>(std::ceil(route.endTime / kDt));
        for (int frame = 0; frame < frames && world->contentErrors().empty(); ++frame) {
            // Input for the current time has to be in place before the frame that uses it runs;
            // `observe` then sees that frame's result.
            joystick.Feed(world->time().time);
            Step(1, kDt);
            observe();
        }
        // The loop stops at the first content error, and this line reports it.
        ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
    }
    // Searched again on each call, since the run begins in startup.json and the island's objects
    // may not exist yet. Callers check for null.
    template <class T>
    T* Find() const {
        return world->FindObjectOfType<T>(true);
    }
};

TEST_F(SeaDangersRun, TheBoatIsGrabbedRescuedThroughThePanelAndGoesOnFishing) {
    // Once set, a flag stays set, and the later ones depend on the earlier: release counts only
    // after the panel was seen, a catch only after release.
    bool grabbed = false, panelShown = false, releasedAtHome = false, caughtAfter = false;
    int carriedAtRelease = -1;
    float pausedSeconds = 0;
    Play("octopus_grab.input", [&] {
        const Octopus* octopus = Find<Octopus>();
        const SeaRescue* rescue = Find<SeaRescue>();
        const Player* player = Player::scr;
        const MainBoat* boat = GlobalSettings::scr ? GlobalSettings::scr->mainBoat : nullptr;
        if (!octopus || !rescue || !player || !boat || !GameManager::instance) return;
        if (GameManager::instance->gamePaused) pausedSeconds += kDt;
        // The octopus must hold the avatar's own transform; being active alone is not enough.
        if (octopus->boatActive && octopus->characterPos == &player->transform()) grabbed = true;
        if (rescue->showing()) {
            panelShown = true;
            EXPECT_FALSE(boat->currentBoat->shipVfx->isPlaying()) << "the wake is off under the panel";
        }
        // True on a single frame, the first with the panel gone again, so these checks see the
        // state right after the rescue and not one the avatar has since moved on from.
        if (panelShown && !releasedAtHome && !rescue->showing()) {
            releasedAtHome = true;
            EXPECT_FALSE(GameManager::instance->gamePaused);
            EXPECT_EQ(player->movement_type, Player::MovementType::normal);
            EXPECT_LT(glm::distance(boat->transform().position(), GlobalSettings::scr->playerDock->pointWater->position()), 0.5f)
                << "moored at the home dock";
            // Kept for the comparison at the end. If release never happens it remains -1 and fails
            // the check for at least one fish.
            carriedAtRelease = player->myStorage->fishCount;
        }
        if (releasedAtHome && player->movement_type == Player::MovementType::boat && !boat->currentBoat->fishList.empty())
            caughtAfter = true;
    });
    EXPECT_TRUE(grabbed) << "the octopus never took the boat";
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(releasedAtHome) << "the press did not bring the boat home";
    // Summed frame by frame, so the limits of 2 and 4 seconds mean about 120 to 240 paused frames.
    EXPECT_GT(pausedSeconds, 2) << "paused from the grab until the press";
    EXPECT_LT(pausedSeconds, 4);
    EXPECT_GE(carriedAtRelease, 1) << "the fish on deck were kept";
    EXPECT_TRUE(caughtAfter) << "no fishing after the rescue";
    EXPECT_GE(Player::scr->myStorage->fishCount, carriedAtRelease + 2);
    EXPECT_FALSE(GameManager::instance->gamePaused);
}

TEST_F(SeaDangersRun, TheSwimmerSwimsIntoTheSharksWaterAndIsBitten) {
    bool swam = false, dived = false, chased = false, bitten = false, ashore = false;
    eng::Vec3 avatarWhileSwimming{0, 0, 0};
    Play("shark_bite.input", [&] {
        const Character* swimmer = Find<Character>();
        const Shark* shark = Find<Shark>();
        const SwimSpot* spot = Find<SwimSpot>();
        const SeaRescue* rescue = Find<SeaRescue>();
        const Player* player = Player::scr;
        if (!swimmer || !shark || !spot || !rescue || !player) return;
        if (spot->swimming()) {
            // The position is taken on the first swimming frame only, so this test has to come
            // before the flag is set. Later frames are compared with it.
            if (!swam) avatarWhileSwimming = player->transform().position();
            swam = true;
            EXPECT_LT(glm::distance(player->transform().position(), avatarWhileSwimming), 1e-3f) << "the avatar waits";
        }
        if (swimmer->inSea()) dived = true;
        if (shark->playerActive) {
            chased = true;
            EXPECT_TRUE(shark->transform().Find("Circle")->gameObject().activeSelf()) << "the circle shows while it chases";
        }
        // Death alone does not count: the swimmer must also have been attached to the shark's
        // mouth.
        if (swimmer->dead && swimmer->transform().parent() == shark->mouth) bitten = true;
        if (bitten && !spot->swimming() && player->movement_type == Player::MovementType::normal) ashore = true;
    });
    EXPECT_TRUE(swam) << "the avatar never reached the swim spot";
    EXPECT_TRUE(dived);
    EXPECT_TRUE(chased);
    EXPECT_TRUE(bitten);
    EXPECT_TRUE(Find<Shark>()->deactive());
    EXPECT_TRUE(ashore) << "the press did not bring the avatar back";
    // A distance of more than 4 from the waiting place shows that the route's later input moved
    // the avatar, not just that its state was restored.
    EXPECT_GT(Player::scr->transform().position().x, avatarWhileSwimming.x + 4) << "the avatar walks again";
}

}  // namespace
