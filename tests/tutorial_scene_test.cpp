// The tutorial on the shipped island: every place it points at carries its arrow and
// marker, and a new player is sent to the boat one second after the island starts.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/fish_store.h"
#include "economy/upgrade_stand.h"
#include "fishing/dock.h"
#include "fishing/main_boat.h"
#include "platform/ui.h"
#include "player/tutorial_object.h"
#include "player/tutorial_script.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr float kDt = 1.0f / 60;

class TutorialSceneTest : public test::GameFixture {
protected:
    // Start-up on a fresh save until the island's first frame; its game time then.
    double EnterIsland() {
        NewWorld();
        EXPECT_TRUE(world->LoadSceneFile("startup.json", 0));
        // The limit of 600 frames, 10 seconds at kDt, turns a start-up that never reaches the
        // island into a failed check below instead of an endless loop.
        for (int frame = 0; frame < 600 && world->activeSceneBuildIndex() != 1; ++frame) Step(1, kDt);
        EXPECT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
        EXPECT_EQ(world->activeSceneBuildIndex(), 1);
        // One more frame after the scene change, so the time returned is that of a frame the
        // island has run.
        Step(1, kDt);
        return world->time().time;
    }
    // Adding up 1/60 can land a hair below the target, and the 1e-6 keeps that from costing an
    // extra frame. The time reached is at most about one frame past the one asked for.
    void StepTo(double time) {
        while (world->time().time < time - 1e-6) Step(1, kDt);
    }
};

TEST_F(TutorialSceneTest, AFreshSaveIsSentToTheBoatOneSecondInWithItsArrowAndMarker) {
    const double start = EnterIsland();
    ASSERT_NE(TutorialScript::scr, nullptr);
    ASSERT_NE(GlobalSettings::scr, nullptr);
    const GlobalSettings& hub = *GlobalSettings::scr;
    ASSERT_NE(hub.mainBoat, nullptr);
    ASSERT_NE(hub.playerDock, nullptr);
    ASSERT_NE(hub.FishStore, nullptr);
    ASSERT_NE(hub.upgradeStand, nullptr);
    const struct {
        const char* place;
        const TutorialObject* marker;
    } places[] = {{"the player's boat", hub.mainBoat->tutorialObj},
                  {"the tutorial fishing area", hub.fishTutorialObj},
                  {"the home dock", hub.playerDock->tutorialObj},
                  {"the fish market", hub.FishStore->tutorialObj},
                  {"the upgrade stand", hub.upgradeStand->tutorialObj}};
    for (const auto& p : places) {
        ASSERT_NE(p.marker, nullptr) << p.place;
        EXPECT_FALSE(p.marker->arrow->activeSelf()) << p.place << ": arrows are hidden until their stage";
        EXPECT_FALSE(p.marker->myTarget->enabled()) << p.place;
    }

    TutorialScript& tutorial = *TutorialScript::scr;
    // The checks at 0.9 and 1.1 stand six frames either side of the one-second mark, so rounding
    // of the frame times can't decide the result.
    StepTo(start + 0.9);
    EXPECT_EQ(tutorial.tutorialIndex, 0);
    EXPECT_FALSE(tutorial.feedbackText->gameObject().activeInHierarchy());
    StepTo(start + 1.1);
    EXPECT_EQ(tutorial.tutorialIndex, static_cast<int>(TutorialStage::goBoat));
    EXPECT_TRUE(tutorial.feedbackText->gameObject().activeInHierarchy());
    EXPECT_EQ(tutorial.feedbackText->text, "GO TO BOAT");
    for (const auto& p : places) {
        // True for one row of the five, so the loop checks both that the boat is pointed at and
        // that the other four places are not.
        const bool boat = p.marker == hub.mainBoat->tutorialObj;
        EXPECT_EQ(p.marker->arrow->activeInHierarchy(), boat) << p.place;
        EXPECT_EQ(p.marker->myTarget->isActiveAndEnabled(), boat) << p.place;
    }
    // Shown at about 1 second and up for 2, the text is due to go at about 3.
    StepTo(start + 3.1);
    EXPECT_FALSE(tutorial.feedbackText->gameObject().activeInHierarchy());
}

}  // namespace
