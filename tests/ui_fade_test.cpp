// Images that fade in when shown, and objects that shrink away and hide.
#include <gtest/gtest.h>

#include "core/sa.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "ui/disappear_after.h"
#include "ui/image_fade_in.h"

namespace {

using StandardAssets::SA;

// Seconds times 64 gives the step count: 0.25 s is 16 steps, 0.5 s is 32 and 2 s is 128.
constexpr float kDt = 1.0f / 64;  // exact in binary: times land on whole frames

class ImageFadeInTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        // The whole fade takes 32 steps, and the expected colours below are worked out from that.
        settings.otherSettings.imageFadeInTime = 0.5f;
        SA::Settings = &settings;
        object = &world->CreateObject("Icon");
        // The object is hidden before its components are added, so the first fade starts when a
        // test shows it and not during set-up.
        object->SetActive(false);
        image = &object->AddComponent<eng::Image>();
        // This is the colour the fade must end on, so it is set before the fade component is
        // added.
        image->color = red;
        fade = &object->AddComponent<ImageFadeIn>();
    }
    const eng::Color red{1, 0, 0, 1};
    const eng::Color clear{0, 0, 0, 0};
    SettingsData settings;
    eng::GameObject* object = nullptr;
    eng::Image* image = nullptr;
    ImageFadeIn* fade = nullptr;
};

// The colour is scaled as a whole, not just its alpha: 16 of 32 steps give half of the red and
// half of the alpha. At 32 steps the colour is full but the fade still counts as running, and one
// more step ends it. The second pass shows that hiding did not lose the original red.
TEST_F(ImageFadeInTest, EachShowingFadesInFromTransparentOverTheConfiguredRealTime) {
    world->time().timeScale = 0;  // the fade runs on real time
    for (int showing = 0; showing < 2; ++showing) {
        object->SetActive(true);
        EXPECT_EQ(image->color, clear);
        Step(16, kDt);  // 0.25 s of 0.5
        EXPECT_EQ(image->color, (eng::Color{0.5f, 0, 0, 0.5f}));
        Step(16, kDt);
        EXPECT_EQ(image->color, red);
        EXPECT_TRUE(fade->animating()) << "ends once past the fade time";
        Step(1, kDt);
        EXPECT_FALSE(fade->animating());
        object->SetActive(false);
        EXPECT_EQ(image->color, clear);
    }
}

// Eight steps after the second showing are 0.125 s of 0.5, a quarter of the colour. A fade that
// carried on from the first showing would be at half.
TEST_F(ImageFadeInTest, HidingMidwayRestartsTheNextFadeFromTheBeginning) {
    object->SetActive(true);
    Step(8, kDt);
    object->SetActive(false);
    object->SetActive(true);
    Step(8, kDt);
    EXPECT_EQ(image->color, (eng::Color{0.25f, 0, 0, 0.25f}));
}

TEST_F(ImageFadeInTest, WithoutAnImageTheSceneIsToldAtLoad) {
    eng::GameObject& bare = world->CreateObject("Bare");
    std::vector<std::string> problems;
    bare.AddComponent<ImageFadeIn>().Validate(problems);
    EXPECT_EQ(problems.size(), 1u);
    // The list is emptied so that the second check sees just what the complete object reports,
    // which is nothing.
    problems.clear();
    fade->Validate(problems);
    EXPECT_TRUE(problems.empty());
}

class DisappearAfterTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        item = &world->CreateObject("Item");
        // Hidden during set-up, because showing the item is what starts a run while runOnEnable is
        // set.
        item->SetActive(false);
        // A start scale other than 1 shows that the shrink works from the object's own scale.
        item->transform().SetLocalScale(eng::Vec3(2, 2, 2));
        body = &item->AddComponent<eng::Rigidbody>();
        body->useGravity = false;
        animator = &item->AddComponent<eng::Animator>();
        disappear = &item->AddComponent<DisappearAfter>();
    }
    // Steps until the item hides; the frames it took, or -1 after `limit` frames.
    int FramesUntilHidden(int limit = 1000) {
        // The item is checked after each step, so the count includes the step that hid it. The -1
        // on giving up cannot match an expected frame count.
        for (int n = 1; n <= limit; ++n) {
            Step(1, kDt);
            if (!item->activeSelf()) return n;
        }
        return -1;
    }
    eng::GameObject* item = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::Animator* animator = nullptr;
    DisappearAfter* disappear = nullptr;
};

// The delay takes 128 steps and the shrink 16. Halfway the scale is 2 * 8/16 = 1, and after 15
// steps it is 2 * 1/16 = 0.125. The 16th step hides the item without writing a zero scale. The
// body is held and the animator is off during the shrink, and both are put back on hiding.
TEST_F(DisappearAfterTest, ShowingWaitsTheDelayThenShrinksToJustAboveZeroAndHides) {
    item->SetActive(true);  // runOnEnable: 2 s, then 0.25 s of shrinking
    Step(127, kDt);
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(2, 2, 2));
    EXPECT_FALSE(body->isKinematic);
    Step(1, kDt);  // 2 s: the shrink begins at the start scale
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(2, 2, 2));
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(animator->enabled());
    Step(8, kDt);
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(1, 1, 1));
    Step(7, kDt);
    EXPECT_TRUE(item->activeSelf());
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(0.125f, 0.125f, 0.125f)) << "the last scale written";
    Step(1, kDt);  // 2.25 s
    EXPECT_FALSE(item->activeSelf());
    EXPECT_FALSE(disappear->isRunning());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(0.125f, 0.125f, 0.125f)) << "whoever reuses it sets the scale";
}

TEST_F(DisappearAfterTest, WithoutShrinkingItHidesRightAfterTheDelayLeavingScaleAndBodyAlone) {
    disappear->shrink = false;
    disappear->delay = 0.5f;
    item->SetActive(true);
    // 0.5 s is 32 steps, with no shrink time added.
    EXPECT_EQ(FramesUntilHidden(), 32);
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(2, 2, 2));
    EXPECT_FALSE(body->isKinematic);
}

TEST_F(DisappearAfterTest, AMarketItemShownWithoutRunOnEnableStaysUntilRunAndCanRunAgainWhenReused) {
    disappear->runOnEnable = false;
    for (int reuse = 0; reuse < 2; ++reuse) {
        // The previous run left the scale close to zero, so whoever reuses the item has to restore
        // it before showing it.
        item->transform().SetLocalScale(eng::Vec3(1, 1, 1));
        item->SetActive(true);
        // 400 steps are 6.25 s, far beyond the 2.25 s that a run started by showing would take.
        Step(400, kDt);
        ASSERT_TRUE(item->activeSelf()) << "showing an item never starts a fade";
        disappear->Run(0.25f, true, 0.25f);
        // A delay of 0.25 s and a shrink of 0.25 s make 32 steps, the same on both passes.
        EXPECT_EQ(FramesUntilHidden(), 32);
    }
}

TEST_F(DisappearAfterTest, ASecondRunWhileOneIsUnderWayIsIgnored) {
    disappear->runOnEnable = false;
    item->SetActive(true);
    disappear->Run(1.0f);
    // This run would be over after about 13 steps. The item hides at 64 with its scale unchanged,
    // so the call neither replaces the first run nor alters it.
    disappear->Run(0.1f, true, 0.1f);
    EXPECT_EQ(FramesUntilHidden(), 64);
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(2, 2, 2)) << "the first run does not shrink";
}

TEST_F(DisappearAfterTest, HiddenFromOutsideMidRunItCanRunAgainWhenShownNextTime) {
    disappear->runOnEnable = false;
    item->SetActive(true);
    // With no delay the shrink starts at once, so ten steps later the body is held and the
    // animator is off. Hiding has to undo both.
    disappear->Run(0, true, 1.0f);
    Step(10, kDt);
    item->SetActive(false);  // the pile is taken away mid-shrink
    EXPECT_FALSE(disappear->isRunning());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(animator->enabled());
    item->SetActive(true);
    disappear->Run(0.5f);
    // Exactly 32 steps for a 0.5 s delay: nothing of the interrupted run is carried over.
    EXPECT_EQ(FramesUntilHidden(), 32);
}

TEST_F(DisappearAfterTest, APivotShrinksInsteadOfTheObject) {
    eng::GameObject& model = world->CreateObject("Model", &item->transform());
    disappear->pivot = &model.transform();
    item->SetActive(true);
    // 128 steps of delay plus 8 of the 16 shrink steps halve the model's scale from 1 to 0.5,
    // while the item keeps its 2.
    Step(136, kDt);  // 2 s of delay and half the shrink
    EXPECT_EQ(model.transform().localScale(), eng::Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(item->transform().localScale(), eng::Vec3(2, 2, 2));
}

TEST_F(DisappearAfterTest, ReleasingTheRagdollLetsEveryBodyBelowFallWhileItShrinks) {
    eng::GameObject& limb = world->CreateObject("Limb", &item->transform());
    auto& limbBody = limb.AddComponent<eng::Rigidbody>();
    limbBody.isKinematic = true;
    body->isKinematic = true;
    disappear->runOnEnable = false;
    item->SetActive(true);
    disappear->Run(0.5f, true, 0.25f, true);
    // The delay is 32 steps, so this stops one step later, with the shrink under way.
    Step(33, kDt);
    EXPECT_FALSE(limbBody.isKinematic);
    EXPECT_FALSE(body->isKinematic) << "the object's own body falls too";

    // Without the release the limbs stay held.
    limbBody.isKinematic = true;
    // The first run must finish before the next call, because a run that is still under way would
    // make it ignored.
    ASSERT_GT(FramesUntilHidden(), 0);
    item->SetActive(true);
    disappear->Run(0.5f, true, 0.25f);
    Step(33, kDt);
    EXPECT_TRUE(limbBody.isKinematic);
    // Without the release the object's own body is held for the shrink, as in an ordinary run.
    EXPECT_TRUE(body->isKinematic);
}

}  // namespace
