// Groups revealed one after another with break points, and curve-driven pop-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/support/game_fixture.h"
#include "ui/animation_popup_list.h"
#include "ui/custom_pop_up.h"

namespace {

// 1/64 s is exact in binary, so curve times land on whole frames.
constexpr float kDt = 1.0f / 64;
// Eight frames of kDt. It has to match the delay the list itself uses between groups.
constexpr float kGroupInterval = 0.125f;

class PopupListTest : public test::GameFixture {
protected:
    // The list of stopped panels is static and holds raw pointers, so it is emptied before a new
    // world replaces the objects they point to.
    void SetUp() override {
        GameFixture::SetUp();
        AnimationPopupList::breakPoints.clear();
        NewWorld();
    }

    // A hidden panel with `count` groups of two hidden objects each; shown by Show().
    AnimationPopupList& MakePanel(int count, bool listMode, std::vector<int> breaks = {}) {
        panel = &world->CreateObject("Panel");
        // Hidden before the list is added, so the sequence cannot start until the test shows the
        // panel with its groups filled in.
        panel->SetActive(false);
        list = &panel->AddComponent<AnimationPopupList>();
        list->onlyAnimationList = listMode;
        for (int g = 0; g < count; ++g) {
            AnimationPopupList::ChildList group;
            for (int k = 0; k < 2; ++k) {
                eng::GameObject& o =
                    world->CreateObject("G" + std::to_string(g) + "_" + std::to_string(k), &panel->transform());
                o.SetActive(false);
                group.child.push_back(&o);
            }
            // Break points are given as group numbers counted from zero.
            group.isBreakPoint = std::find(breaks.begin(), breaks.end(), g) != breaks.end();
            // Copies the group, so its objects and flag must be set before this line.
            list->parentList.childList.push_back(group);
        }
        return *list;
    }
    // Looks at the objects' own active flags, so a group still counts as shown while its panel is
    // hidden. Each pointer is followed without a check; a group with a null entry must be tested
    // by hand.
    bool Shown(int g) const {
        const auto& group = list->parentList.childList[static_cast<std::size_t>(g)];
        bool all = true;
        for (eng::GameObject* o : group.child) all = all && o->activeSelf();
        return all;
    }
    int ShownCount() const {
        int n = 0;
        for (std::size_t g = 0; g < list->parentList.childList.size(); ++g) n += Shown(static_cast<int>(g)) ? 1 : 0;
        return n;
    }
    // Steps until `count` groups are shown; returns the time it took, or -1 after `limit` s.
    float StepUntilShown(int count, float limit = 3) {
        // Unscaled time, because the groups are spaced in real time rather than game time.
        double start = world->time().unscaledTime;
        while (world->time().unscaledTime - start < limit) {
            // Steps before looking, so a count already reached gives one frame and not zero.
            // Success is therefore positive, and callers can test for more than 0 against the -1
            // of a timeout.
            Step(1, kDt);
            if (ShownCount() >= count) return static_cast<float>(world->time().unscaledTime - start);
        }
        return -1;
    }

    eng::GameObject* panel = nullptr;
    AnimationPopupList* list = nullptr;
};

TEST_F(PopupListTest, ABreakPointStopsTheSequenceUntilItIsContinuedThenTheRestFollow) {
    // The third group, number 2, is the break point. It is shown itself, and the sequence stops
    // after it.
    MakePanel(5, false, {2});
    panel->SetActive(true);
    EXPECT_EQ(ShownCount(), 1) << "the first group shows as the panel is enabled";
    // Groups two and three follow 0.125 s of real time apart.
    for (int shown = 2; shown <= 3; ++shown) {
        float gap = StepUntilShown(shown);
        EXPECT_GE(gap, kGroupInterval - 1e-4f);
        // A group can appear up to a frame after it is due, so the gap has an upper bound of one
        // extra frame.
        EXPECT_LT(gap, kGroupInterval + kDt);
    }
    EXPECT_EQ(StepUntilShown(4, 2.0f), -1) << "nothing more until the break point is continued";
    ASSERT_EQ(AnimationPopupList::breakPoints.size(), 1u);
    EXPECT_EQ(AnimationPopupList::breakPoints[0], list);
    // Log text is matched literally, so rewording the list's messages fails this test.
    EXPECT_TRUE(eng::Log::Contains("cure2"));
    EXPECT_TRUE(eng::Log::Contains("ret"));
    EXPECT_TRUE(list->parentList.childList[2].activated);

    AnimationPopupList::RemoveLastBreakPoint();
    EXPECT_TRUE(Shown(3)) << "continuing shows the next group at once";
    EXPECT_TRUE(AnimationPopupList::breakPoints.empty());
    // The wait is counted afresh from the continued group, so the last one comes a full interval
    // after it.
    float gap = StepUntilShown(5);
    EXPECT_GE(gap, kGroupInterval - 1e-4f);
    EXPECT_LT(gap, kGroupInterval + kDt);
}

// With nothing stopped the call must not start a panel that has yet to be shown.
TEST_F(PopupListTest, ContinuingWithNoStoppedListDoesNothing) {
    MakePanel(3, false);
    AnimationPopupList::RemoveLastBreakPoint();
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_EQ(list->currentIndex(), 0);
}

TEST_F(PopupListTest, ContinuingAListWhoseNextGroupIsABreakPointLeavesItContinuable) {
    MakePanel(4, false, {0, 1});
    panel->SetActive(true);
    ASSERT_EQ(AnimationPopupList::breakPoints.size(), 1u);
    // The next group is a break point too and enters the same list again during this call. The old
    // entry must go first, or removing the last one afterwards would drop the new one and leave
    // the panel stuck.
    AnimationPopupList::RemoveLastBreakPoint();
    EXPECT_TRUE(Shown(1));
    ASSERT_EQ(AnimationPopupList::breakPoints.size(), 1u) << "stopped again at the second group";
    AnimationPopupList::RemoveLastBreakPoint();
    EXPECT_TRUE(Shown(2));
    EXPECT_GT(StepUntilShown(4), 0);
}

TEST_F(PopupListTest, ContinuingAnInactiveListDropsItsEntryAndShowsNothing) {
    MakePanel(3, false, {0});
    panel->SetActive(true);
    panel->SetActive(false);
    // The panel is hidden by now, so the entry has to go without a group being shown.
    AnimationPopupList::RemoveLastBreakPoint();
    EXPECT_TRUE(AnimationPopupList::breakPoints.empty());
    EXPECT_FALSE(Shown(1));
    // The index names the next group due. It stays at 1, so the group is not lost by the failed
    // continuation.
    EXPECT_EQ(list->currentIndex(), 1);
}

// List mode starts over: hiding turns the groups' objects off, and showing begins at group 0 with
// the others still waiting.
TEST_F(PopupListTest, InListModeEachShowingReplaysFromTheFirstGroup) {
    MakePanel(3, true);
    panel->SetActive(true);
    ASSERT_GT(StepUntilShown(3), 0);
    panel->SetActive(false);
    EXPECT_EQ(ShownCount(), 0) << "hiding the panel hides every group";
    panel->SetActive(true);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_GT(StepUntilShown(3), 0);
}

TEST_F(PopupListTest, OutsideListModeAShowingResumesWhereTheLastStoppedAndShownGroupsStay) {
    MakePanel(4, false);
    panel->SetActive(true);
    ASSERT_GT(StepUntilShown(2), 0);
    panel->SetActive(false);
    // Shown groups keep their objects on; the panel hides them with itself.
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    // Groups 0 and 1 were shown, so this showing begins with group 2 and does not wait an interval
    // first.
    panel->SetActive(true);
    EXPECT_TRUE(Shown(2)) << "the group that was due shows at once";
    EXPECT_FALSE(Shown(3));
}

TEST_F(PopupListTest, DisablingOnlyTheComponentHoldsTheSequence) {
    MakePanel(3, false);
    panel->SetActive(true);
    list->SetEnabled(false);
    // 60 frames are about 0.94 s, more than seven intervals, so a sequence still running would
    // have finished.
    Step(60, kDt);
    EXPECT_EQ(ShownCount(), 1) << "no group appears while the list is disabled";
    // Enabling shows the group that was due, as showing the panel does.
    list->SetEnabled(true);
    EXPECT_EQ(ShownCount(), 2);
    // One sequence runs, not two: the last group comes a whole interval later.
    Step(static_cast<int>(kGroupInterval / kDt) - 1, kDt);
    EXPECT_EQ(ShownCount(), 2);
    EXPECT_GT(StepUntilShown(3), 0);
}

TEST_F(PopupListTest, AMissingObjectIsReportedAndTheRestOfItsGroupShown) {
    MakePanel(2, true);
    // The null goes in front, which moves the real objects to places 1 and 2. A loop that gave up
    // at the null would leave both hidden.
    list->parentList.childList[0].child.insert(list->parentList.childList[0].child.begin(), nullptr);
    panel->SetActive(true);
    EXPECT_TRUE(eng::Log::Contains("SA: AnimationPopupList - Null GameObject"));
    EXPECT_TRUE(list->parentList.childList[0].child[1]->activeSelf());
    EXPECT_TRUE(list->parentList.childList[0].child[2]->activeSelf());
}

TEST_F(PopupListTest, AStoppedListThatIsDestroyedIsNotContinuedLater) {
    MakePanel(3, false, {0});
    panel->SetActive(true);
    world->Destroy(*panel);
    // The entry must be gone one step after Destroy, since the static list would otherwise keep a
    // dangling pointer.
    Step(1, kDt);
    EXPECT_TRUE(AnimationPopupList::breakPoints.empty());
    AnimationPopupList::RemoveLastBreakPoint();  // would reach a destroyed list
}

class CustomPopUpTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        eng::GameObject& o = world->CreateObject("Popup");
        popup = &o.AddComponent<CustomPopUp>();
        // The component scales the transform it is given, here its own object's.
        popup->tr = &o.transform();
        // Two keys at 0 and 1: the motion takes one curve second.
        popup->popUpCurve = eng::Curve::Linear(0, 0, 1, 1);
        popup->popDownCurve = eng::Curve::Linear(0, 1, 1, 0);
        // Three different values, none of them 1, so a test can tell an untouched axis from an
        // animated one.
        o.transform().SetLocalScale(eng::Vec3(2, 3, 4));
    }
    eng::Vec3 Scale() const { return popup->tr->localScale(); }
    CustomPopUp* popup = nullptr;
};

// A pop-up runs at four curve seconds per game second: 8 frames are 0.125 s, which is 0.5 on the
// curve. It ends when curve time reaches the number of keys, 2, after 0.5 s or 32 frames, although
// the last key is at 1.
TEST_F(CustomPopUpTest, APopUpPlaysAtFourTimesGameSpeedAndEndsAtTheKeyCount) {
    popup->StartPopUP();
    Step(8, kDt);  // 0.125 s: half the curve
    EXPECT_FLOAT_EQ(Scale().x, 0.5f);
    EXPECT_FLOAT_EQ(Scale().z, 0.5f);
    Step(8, kDt);  // 0.25 s: the motion is over
    EXPECT_FLOAT_EQ(Scale().y, 1.0f);
    EXPECT_TRUE(popup->popping()) << "the pop runs on to the key count, 2 curve seconds";
    // 31 frames in all, or 1.9375 curve seconds, so the pop must still be running.
    Step(15, kDt);
    EXPECT_TRUE(popup->popping());
    Step(1, kDt);  // 0.5 s
    EXPECT_FALSE(popup->popping());
    EXPECT_TRUE(popup->gameObject().activeSelf());
}

TEST_F(CustomPopUpTest, APopUpAlongYKeepsXAndZ) {
    popup->onlyY = true;
    popup->StartPopUP();
    Step(8, kDt);
    // The y scale comes from the curve and replaces the 3, while x and z keep their starting
    // values.
    EXPECT_EQ(Scale(), eng::Vec3(2, 0.5f, 4));
}

// Popping down runs at game speed, so 32 frames reach the middle of the curve and 64 its end. The
// object stays active at zero scale until 2 s, the key count, and is hidden then.
TEST_F(CustomPopUpTest, APopDownTakesGameSecondsThenHidesTheObjectAtFullSize) {
    popup->onlyY = true;  // ignored popping down
    popup->StartPopDOWN();
    Step(32, kDt);
    EXPECT_EQ(Scale(), eng::Vec3(0.5f, 0.5f, 0.5f));
    Step(32, kDt);
    EXPECT_EQ(Scale(), eng::Vec3(0, 0, 0));
    Step(63, kDt);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    Step(1, kDt);  // 2 s
    EXPECT_FALSE(popup->gameObject().activeSelf());
    // Without this reset, showing the object again without a pop would leave it invisible at zero
    // scale.
    EXPECT_EQ(Scale(), eng::Vec3(1, 1, 1)) << "the next showing starts at full size";
    EXPECT_FALSE(popup->popping());
}

TEST_F(CustomPopUpTest, StartingAPopCancelsTheOtherAndRestartsTheCurve) {
    popup->StartPopDOWN();
    Step(40, kDt);
    popup->StartPopUP();
    // Four frames give 4 * 4 / 64 = 0.25. Had the 0.625 s of the pop-down been kept, the value
    // would be higher.
    Step(4, kDt);
    EXPECT_FLOAT_EQ(Scale().x, 0.25f);
    // Over 3 s, well past the 2 s at which the pop-down would have hidden the object.
    Step(200, kDt);
    EXPECT_TRUE(popup->gameObject().activeSelf()) << "the cancelled pop-down never hides it";
}

TEST_F(CustomPopUpTest, TheAuthoringSwitchStartsThePopOnTheNextFrameAndClearsItself) {
    popup->testPopUp = true;
    Step(1, kDt);
    EXPECT_FALSE(popup->testPopUp);
    EXPECT_TRUE(popup->popping());
    // The pop advances in the same frame that sees the switch, so one step already gives 4 / 64 =
    // 0.0625.
    EXPECT_FLOAT_EQ(Scale().x, 4 * kDt);
}

TEST_F(CustomPopUpTest, TheTransformMustBeSet) {
    popup->tr = nullptr;
    std::vector<std::string> problems;
    // Validate adds its findings to the caller's list. One missing transform must give one entry,
    // and its text is compared in full.
    popup->Validate(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "tr: must be set");
}

}  // namespace
