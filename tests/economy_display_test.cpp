// The avatar's storage on its floating display: count text, the pop-up, the full label,
// and the tutorial steps that a full storage sets off; other storages only track isFull.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/ui.h"
#include "player/player.h"
#include "player/ui_follow_player.h"
#include "tests/economy_test_world.h"

namespace economy_test {
namespace {

// Drives the avatar's storage and reads back what it puts on the display. SetUp builds the
// follower, a tutorial double and the avatar, then steps one frame so the storage has taken the
// follower before a test body runs. Tests change the count through Set or the storage's own enter
// and exit calls, then compare text, label, isFull and the calls the double recorded.
class EconomyDisplay : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        eng::GameObject& panel = world->CreateObject("DisplayFollow");
        follower = &panel.AddComponent<UIFollowPlayer>();
        follower->display = &world->CreateObject("Count", &panel.transform()).AddComponent<eng::Text>();
        follower->full_text = &world->CreateObject("Full", &panel.transform());
        follower->full_text->SetActive(false);
        follower->display_anim = &panel.AddComponent<eng::Animator>();
        follower->display_anim->controller = "Animators/StorageDisplay";
        // Has to be set before Step(1) below, since the storage picks the follower up from the
        // hub.
        hub->displayFollow = follower;

        tutorial = &world->CreateObject("Tutorial").AddComponent<test::TestTutorial>();
        eng::GameObject& avatar = world->CreateObject("Avatar");
        player = &avatar.AddComponent<Player>();
        carried = &MakeStorage("Storage", eng::Vec3(0, 0, 0), &avatar.transform());
        player->myStorage = carried;
        carried->storageCapacity = 10;
        Step(1);
    }

    // Writes the count directly, past the enter and exit calls, so TextUpdate has to be called by
    // hand to refresh text, label and isFull.
    void Set(int fish) {
        carried->fishCount = fish;
        carried->TextUpdate();
    }

    UIFollowPlayer* follower = nullptr;
    test::TestTutorial* tutorial = nullptr;
    Player* player = nullptr;
    Storage* carried = nullptr;
};

TEST_F(EconomyDisplay, TheStorageTakesTheFollowerFromTheHubAndShowsItsLoadBeforeTheFirstFrame) {
    EXPECT_EQ(carried->display_follow, follower);
    EXPECT_EQ(follower->display->text, "0/10");
}

TEST_F(EconomyDisplay, TheCountReadsFishOverCapacityAndTheFullLabelShowsOnlyWhenFull) {
    struct Case {
        int fish;
        const char* text;
        bool full;
    };
    // The order matters: 9 after 10 shows that the label goes off again. 12 shows that an overfull
    // storage still counts as full and its text is not clamped to 10.
    for (Case c : {Case{3, "3/10", false}, Case{10, "10/10", true}, Case{9, "9/10", false}, Case{12, "12/10", true}}) {
        SCOPED_TRACE(c.text);
        Set(c.fish);
        EXPECT_EQ(follower->display->text, c.text);
        EXPECT_EQ(follower->full_text->activeSelf(), c.full);
        EXPECT_EQ(carried->isFull, c.full);
    }
}

TEST_F(EconomyDisplay, AFishLeavingAFullStorageHidesTheLabel) {
    Set(10);
    carried->ExitFromStorage(objType::fish);
    EXPECT_EQ(follower->display->text, "9/10");
    EXPECT_FALSE(follower->full_text->activeSelf());
}

TEST_F(EconomyDisplay, EveryCountChangePlaysThePopUp) {
    Step(30);  // the pop-up of the first display has ended
    // Without this check the last expectation could pass on a pop-up left over from SetUp.
    ASSERT_FALSE(follower->display_anim->IsInState(0, "popUp"));
    carried->EnterFromStorage(1, objType::fish);
    EXPECT_TRUE(follower->display_anim->IsInState(0, "popUp"));
}

TEST_F(EconomyDisplay, AFullStorageMovesTheTutorialOnByItsState) {
    struct Case {
        const char* name;
        int index;
        bool boatMode, finished;
        std::vector<std::string> calls;
    };
    // Two independent conditions: index 2 asks for goPort, and boat mode with a finished tutorial
    // turns the dock indicator on. The last case meets both and fixes their order.
    const Case cases[] = {
        {"waiting for the catch", 2, false, false, {"TutorialSet goPort"}},
        {"another stage", 3, false, false, {}},
        {"in the boat after the tutorial", 0, true, true, {"dock indicator on"}},
        {"in the boat during the catch", 2, true, false, {"TutorialSet goPort"}},
        {"ashore after the tutorial", 0, false, true, {}},
        {"both", 2, true, true, {"dock indicator on", "TutorialSet goPort"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tutorial->calls.clear();
        tutorial->index = c.index;
        tutorial->finished = c.finished;
        player->movement_type = c.boatMode ? Player::MovementType::boat : Player::MovementType::normal;
        Set(10);
        EXPECT_EQ(tutorial->calls, c.calls);
        tutorial->calls.clear();
        // Put back in case the full storage changed it, so the silence below comes from the count
        // of 4 and not from another stage.
        tutorial->index = c.index;
        Set(4);  // below capacity: nothing
        EXPECT_TRUE(tutorial->calls.empty());
    }
}

TEST_F(EconomyDisplay, ABoatsStorageReachingCapacityChangesOnlyItsIsFull) {
    // At this index a full avatar storage calls goPort, so an empty call list shows that the
    // boat's 3 of 3 was ignored.
    tutorial->index = 2;
    Storage& boat = MakeStorage("Boat", eng::Vec3(5, 0, 0));
    boat.storageCapacity = 3;
    Step(1);
    Set(4);
    boat.fishCount = 3;
    boat.TextUpdate();
    EXPECT_TRUE(boat.isFull);
    EXPECT_EQ(follower->display->text, "4/10");
    EXPECT_TRUE(tutorial->calls.empty());
}

TEST_F(EconomyDisplay, AFollowerWithoutAFullLabelStillShowsTheCount) {
    // Without the label even index 2 stays silent, so the tutorial step depends on the label being
    // there.
    follower->full_text = nullptr;
    tutorial->index = 2;
    Set(10);
    EXPECT_EQ(follower->display->text, "10/10");
    EXPECT_TRUE(tutorial->calls.empty());
}

}  // namespace
}  // namespace economy_test
