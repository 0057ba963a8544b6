// The fisherman's rig: animator parameters, its timers, the rope, levels with their tuning
// records, the rod models and the fisherman models.
#include "tests/player_test_world.h"

namespace avatar_test {
namespace {

// The rig is driven through its public members and read back from the animator, the rope line and
// the models' active flags. One frame has already run when a test body begins, and the hub is
// built before the avatar is spawned.
class FisherRig : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        BuildHub();
        SpawnAvatar();
        Step();
    }
    // The tests compare the returned pointer with the one the fisherman holds, so they rely on
    // loading the same path twice giving the same object. Level 0 maps to "FisherPatterns/Level
    // 0".
    FisherPatternSO* Pattern(int level) {
        return eng::Resources::Load<FisherPatternSO>("FisherPatterns/Level " + std::to_string(level));
    }
    // One flag per model in rodList order. It reads each model's own flag, so an inactive parent
    // does not make a chosen rod look hidden.
    std::vector<bool> ShownRods() const {
        std::vector<bool> shown;
        for (eng::GameObject* model : rod->rodList) shown.push_back(model->activeSelf());
        return shown;
    }
};

TEST_F(FisherRig, TuningRecordsExistForEveryLevelAndImprove) {
    // Fatal, because the loop below indexes the list up to 5.
    ASSERT_EQ(fisher->fisherPatternList.size(), 6u);
    for (int level = 0; level < 6; ++level) {
        FisherPatternSO* p = Pattern(level);
        ASSERT_NE(p, nullptr) << level;
        EXPECT_EQ(fisher->fisherPatternList[static_cast<std::size_t>(level)], p);
        EXPECT_GT(p->catch_time, 0);
        EXPECT_GT(p->catch_idle_time, 0);
        // Level 0 has no predecessor to compare with, so just the checks for positive times apply
        // to it.
        if (level == 0) continue;
        FisherPatternSO* before = Pattern(level - 1);
        // The comparisons are strict: two neighbouring levels with an equal value fail. Range and
        // speed must grow with the level, while both waiting times must shrink.
        EXPECT_GT(p->control_range, before->control_range) << level;
        EXPECT_GT(p->catch_speed, before->catch_speed) << level;
        EXPECT_LT(p->catch_idle_time, before->catch_idle_time) << level;
        EXPECT_LT(p->catch_time, before->catch_time) << level;
    }
    EXPECT_EQ(fisher->fisher, Pattern(0));
}

// Each row starts with the four flags true, so a false in the table proves that the call cleared
// that flag. For example, none clears "catch" and "push", while idle clears just "launch".
TEST_F(FisherRig, SetAnimWritesItsParameters) {
    using A = Fisher::AnimType;
    struct Case {
        A type;
        bool launch, catchBool, push, find;  // expected after starting from all true
        bool speedSet;
    } cases[] = {
        {A::none, true, false, false, true, false},   {A::idle, false, true, true, true, false},
        {A::launch, true, true, true, true, true},    {A::catched, true, true, true, true, false},
        {A::push, true, true, true, true, false},     {A::find, true, true, true, true, false},
        {A::walk, true, true, true, true, false},
    };
    // The rig starts on level 0, so switching to record 3 shows that the speed comes from the
    // record in force and not from the first one.
    fisher->fisher = Pattern(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumNames(c.type)[static_cast<int>(c.type)]);
        // The flags and the speed are reset for every row, so no row depends on what the one
        // before it left behind.
        for (const char* name : {"launch", "catch", "push", "find"}) anim->SetBool(name, true);
        anim->SetFloat("speed", 0.25f);
        fisher->FisherSetAnim(c.type);
        EXPECT_EQ(anim->GetBool("launch"), c.launch);
        EXPECT_EQ(anim->GetBool("catch"), c.catchBool);
        EXPECT_EQ(anim->GetBool("push"), c.push);
        EXPECT_EQ(anim->GetBool("find"), c.find);
        // 0.25 is a marker: finding it again means the call left the speed alone, which is
        // expected of every type but launch.
        EXPECT_FLOAT_EQ(anim->GetFloat("speed"), c.speedSet ? Pattern(3)->catch_speed : 0.25f);
    }
    // Only walk and idle reach "walk".
    fisher->NormalSetAnim(A::walk);
    EXPECT_TRUE(anim->GetBool("walk"));
    fisher->NormalSetAnim(A::launch);
    // The flag is still true from the walk call, so a launch that cleared it would show here.
    EXPECT_TRUE(anim->GetBool("walk"));
    fisher->NormalSetAnim(A::idle);
    EXPECT_FALSE(anim->GetBool("walk"));
}

// The phases share one rig and run in order. CatchActive sets the wait going, and the frames
// stepped afterwards deliver the pull, so each phase first puts back the flags that the previous
// one left set.
TEST_F(FisherRig, HoldingTimesThePullAndAnEmptyHookPullsAtOnce) {
    Board(MakeBoat(0));
    fisher->fisher = Pattern(0);
    // Holding a fish: the pull comes after catch_time.
    hook->fish_catched = true;
    fisher->CatchActive(Fisher::AnimType::catched);
    EXPECT_TRUE(fisher->catch_active);
    float held = 0;
    // The limit of 5 s ends the loop if the pull never comes; the check on the time then fails
    // instead of the test hanging.
    while (!anim->GetBool("push") && held < 5) {
        Step();
        held += kDt;
    }
    // The timer can fire only on a frame, so the measured time may be off by one frame; the small
    // extra absorbs the rounding of the summed steps.
    EXPECT_NEAR(held, Pattern(0)->catch_time, kDt + 1e-4f);
    EXPECT_FALSE(fisher->catch_active);
    // The elapsed time is back at zero once the pull has fired, so the next held fish gets its
    // full wait.
    EXPECT_FLOAT_EQ(fisher->elapsedCatchTime(), 0);

    // An empty hook: at once.
    anim->SetBool("push", false);
    hook->fish_catched = false;
    fisher->CatchActive(Fisher::AnimType::catched);
    Step();
    EXPECT_TRUE(anim->GetBool("push"));
    EXPECT_FALSE(fisher->catch_active);

    // Waiting for a bite that does not come: "catch" after catch_idle_time.
    fisher->catch_idle = true;
    float waited = 0;
    // "catch" must still be false on entry. Were it set already, waited would stay 0 and the check
    // below would fail.
    while (!anim->GetBool("catch") && waited < 5) {
        Step();
        waited += kDt;
    }
    EXPECT_NEAR(waited, Pattern(0)->catch_idle_time, kDt + 1e-4f);
    EXPECT_FALSE(fisher->catch_idle);

    // The end of the pull resets both flags.
    fisher->CatchActive(Fisher::AnimType::none);
    // Both flags were left true by the phases above, so finding them false shows that none cleared
    // them.
    EXPECT_FALSE(anim->GetBool("push"));
    EXPECT_FALSE(anim->GetBool("catch"));
    // Other values change nothing.
    fisher->catch_active = true;
    fisher->CatchActive(Fisher::AnimType::launch);
    EXPECT_TRUE(fisher->catch_active);
}

// The avatar never boards here, so the fisherman stays inactive: the bite timer does not run out
// in 3 s and no drawing time builds up.
TEST_F(FisherRig, TimersAndRopeRunOnlyWhileActive) {
    fisher->catch_idle = true;
    StepFor(3);
    EXPECT_TRUE(fisher->catch_idle) << "a walking avatar's fisherman does nothing";
    EXPECT_FLOAT_EQ(fisher->drawTime(), 0);
}

TEST_F(FisherRig, RopeHangsFromTheRodBoneChosenBeforeTheFirstFrame) {
    // Fatal, because the rest of the test is about the rope staying on this first bone.
    ASSERT_EQ(rod->bonePos, rod->rodBoneList[0]);
    // Tell the tips apart, then upgrade the rod past the first model.
    rod->rodBoneList[2]->SetLocalPosition(rod->rodBoneList[2]->localPosition() + eng::Vec3(0, 0, 0.6f));
    rod->Upgrade();
    rod->Upgrade();
    EXPECT_EQ(rod->rodLevel, 2);
    EXPECT_EQ(rod->rodObject, rod->rodList[2]);
    // Two upgrades from level 0 lead to index 2, and the models passed on the way are hidden
    // again.
    EXPECT_EQ(ShownRods(), (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(rod->bonePos, rod->rodBoneList[0]) << "the bone is chosen once";

    Board(MakeBoat(0));
    StepFor(0.3f);  // the arm settles into the fishing pose
    // The rope is drawn in Update, before the frame's animation: within a frame's motion.
    const float frame = 0.02f;
    // Point 0 is the rod end, point 1 the middle and point 2 the hook, so the reads below need
    // exactly three.
    ASSERT_EQ(fisher->rope_line->positionCount(), 3);
    const eng::Vec3 start = fisher->rope_line->GetPosition(0), end = fisher->rope_line->GetPosition(2);
    ExpectNear(start, rod->rodBoneList[0]->position(), frame, "the first rod's tip");
    // The third bone was moved by 0.6 above. The limit of 0.3 is half of that and far more than
    // the 0.02 allowed for a frame's motion, so the two tips cannot be confused.
    EXPECT_GT(glm::length(start - rod->rodBoneList[2]->position()), 0.3f) << "not the tip of the rod shown";
    // The tolerance is much tighter here because all three points come from the same drawn line,
    // with no animation between them.
    ExpectNear(fisher->rope_line->GetPosition(1), (start + end) * 0.5f, 1e-5f, "midpoint");
    ExpectNear(end, hook->transform().position(), frame, "hook");
    ExpectNear(fisher->spline_start_point, start, 1e-6f);
}

// With boat 2 the first point follows handPos, where boat 0 uses the rod bone; the last point is
// the hook in both cases.
TEST_F(FisherRig, NetRopeStartsAtTheHand) {
    Board(MakeBoat(2));
    StepFor(0.3f);
    ExpectNear(fisher->rope_line->GetPosition(0), fisher->handPos->position(), 0.02f);
    ExpectNear(fisher->rope_line->GetPosition(2), hook->transform().position(), 0.02f);
}

TEST_F(FisherRig, RopeShowsOneSecondIntoTheFirstActivePeriodAndAtOnceLater) {
    TestBoat& b = MakeBoat(0);
    ASSERT_FALSE(fisher->rope_line->enabled()) << "authored off";
    Board(b);
    StepFor(0.5f);
    player->FisherActiveted(false);
    StepFor(2);  // time ashore does not count
    // Counting the 2 s ashore would give 2.5 s in all, and the rope would already be enabled.
    EXPECT_FALSE(fisher->rope_line->enabled());
    player->FisherActiveted(true);
    StepFor(0.45f);
    // The active time adds up over both periods: 0.5 + 0.45 = 0.95 s, still short of one second.
    // The next 0.1 s makes it 1.05 s and the rope appears.
    EXPECT_FALSE(fisher->rope_line->enabled());
    StepFor(0.1f);
    EXPECT_TRUE(fisher->rope_line->enabled());
    player->FisherActiveted(false);
    EXPECT_FALSE(fisher->rope_line->gameObject().activeInHierarchy());
    Step();
    player->FisherActiveted(true);
    // No frame is stepped after the activation, so the rope has to be visible from the call
    // itself, without a second wait.
    EXPECT_TRUE(fisher->rope_line->isActiveAndEnabled()) << "shown the moment the avatar boards again";
}

// The rows share one fisherman and run in order. Levels 6 and 11 have no record, so the one
// expected is still that of the row before them, level 5.
TEST_F(FisherRig, LoadedLevelsPickTheirRecordAndKeepThePreviousBeyondTheModels) {
    struct Case {
        int saved;
        int recordLevel;  // the record in force afterwards
    } cases[] = {{3, 3}, {0, 0}, {5, 5}, {6, 5}, {11, 5}};
    for (const Case& c : cases) {
        manager->data.upgradeRodLevel = c.saved;
        fisher->GetData();
        EXPECT_EQ(fisher->fisher_Level, c.saved) << "the level is stored whatever it is";
        EXPECT_EQ(fisher->fisher, Pattern(c.recordLevel)) << "saved " << c.saved;
    }
}

// Seven upgrades from level 0: five reach the records 1 to 5, the sixth raises the level to 6 but
// keeps record 5, and the seventh changes nothing.
TEST_F(FisherRig, UpgradesWalkTheRecordsUpToTheLastModel) {
    for (int level = 1; level <= 5; ++level) {
        fisher->Upgrade();
        EXPECT_EQ(fisher->fisher_Level, level);
        EXPECT_EQ(fisher->fisher, Pattern(level));
    }
    fisher->Upgrade();
    EXPECT_EQ(fisher->fisher_Level, 6) << "one past the last record, as a saved level may be";
    EXPECT_EQ(fisher->fisher, Pattern(5));
    fisher->Upgrade();
    EXPECT_EQ(fisher->fisher_Level, 6) << "stops at the number of models";
}

TEST_F(FisherRig, RodLoadShowsTheSavedModel) {
    // Taken before the loads, so the check in the loop shows that changing the model leaves the
    // rope's bone alone.
    const eng::Transform* bone = rod->bonePos;
    struct Case {
        int saved;
        std::vector<bool> shown;
    } cases[] = {
        {3, {false, false, false, true, false, false}},
        {0, {true, false, false, false, false, false}},
        {9, {false, false, false, false, false, true}},  // past the models: the best rod
    };
    for (const Case& c : cases) {
        manager->data.upgradeRodLevel = c.saved;
        rod->GetData();
        // The level is stored as saved, even 9; the limit applies to the choice of the model,
        // which stops at index 5.
        EXPECT_EQ(rod->rodLevel, c.saved);
        EXPECT_EQ(ShownRods(), c.shown) << "saved " << c.saved;
        EXPECT_TRUE(rod->rodObject->activeSelf());
        EXPECT_EQ(rod->bonePos, bone);
    }
}

// type3 picks index 2 in both the model list and the records, while fisher_Level becomes 3. The
// models in fisherRodList are all hidden.
TEST_F(FisherRig, ChangeTypeShowsItsModelAndTakesItsRecord) {
    fisher->fisher_type = Fisher::FisherType::type3;
    fisher->ChangeType();
    std::vector<bool> hats;
    for (eng::GameObject* model : fisher->fisherModelList) hats.push_back(model->activeSelf());
    EXPECT_EQ(hats, (std::vector<bool>{false, false, true, false, false, false}));
    for (eng::GameObject* rodModel : fisher->fisherRodList) EXPECT_FALSE(rodModel->activeSelf());
    EXPECT_EQ(fisher->fisher, Pattern(2));
    EXPECT_EQ(fisher->fisher_Level, 3);
}

TEST_F(FisherRig, DeActiveHidesTheHeldFish) {
    Board(MakeBoat(0));
    FishScript& fish = MakeFish("Fish", hook->transform().position());
    // The fish lies at the hook and the fisherman waits for a bite, so a single frame is enough
    // for the hook to take it.
    fisher->catch_idle = true;
    Step();
    ASSERT_EQ(hook->myFish, &fish);
    fisher->DeActive();
    EXPECT_FALSE(fish.gameObject().activeSelf());
    EXPECT_EQ(hook->myFish, nullptr);
    EXPECT_FALSE(hook->fish_catched);
    fisher->DeActive();  // nothing held: nothing happens
}

TEST_F(FisherRig, CastingWithoutATargetRunsTheCatchEmpty) {
    Board(MakeBoat(0));
    fisher->targetFish = nullptr;
    fisher->FindFish();
    EXPECT_FALSE(hook->push) << "the hook stays in hand";
    EXPECT_TRUE(anim->GetBool("catch")) << "so the catch and the pull run empty";
}

TEST_F(FisherRig, RotationTurnsOnlyWithoutATargetOrABite) {
    Board(MakeBoat(0));
    fisher->transform().SetPosition(eng::Vec3(3, 0, 4));
    hook->end = eng::Vec3(0, 0, 0);
    const eng::Quat before = fisher->transform().rotation();
    fisher->catch_idle = true;
    fisher->Rotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(fisher->transform().rotation(), before)), 1, 1e-6f);
    fisher->catch_idle = false;
    Step();  // a frame time to turn with
    // Read after the step and right before the call, so that the expected turn starts from the
    // rotation the call itself sees.
    const eng::Quat from = fisher->transform().rotation();
    fisher->Rotation();
    // The hook's end is the origin, so x and z of the direction point from it towards the
    // fisherman, while y has the opposite sign. One call covers the fraction 8 * kDt of the turn.
    const eng::Quat expected = eng::NLerp(from, eng::LookRotation(eng::Vec3(3, -fisher->transform().position().y, 4)), 8 * kDt);
    EXPECT_NEAR(std::abs(glm::dot(fisher->transform().rotation(), expected)), 1, 1e-5f);
}

}  // namespace
}  // namespace avatar_test
