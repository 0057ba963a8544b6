// The tutorial on a small island built in code: the saved stage shown one second in with
// its arrow, marker and 2-second instruction, the stage changes the other components make,
// a finished tutorial staying silent, the port fly-over at the 20th sold fish, and saved
// stages the game does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <type_traits>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/sa.h"
#include "economy/fish_store.h"
#include "economy/upgrade_stand.h"
#include "fishing/dock.h"
#include "fishing/main_boat.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "player/camera_script.h"
#include "player/i_port_reveal.h"
#include "player/tutorial_object.h"
#include "player/tutorial_script.h"
#include "tests/player_test_world.h"
#include "tests/support/camera_rig.h"

namespace {

using StandardAssets::SA;
using Stage = TutorialStage;

using avatar_test::kDt;

// The dock expansion as the port fly-over sees it: when the reveal started.
class TestPortReveal : public eng::Component, public IPortReveal {
public:
    // A list and not a flag, so a test can tell one reveal from two as well as read when it came.
    std::vector<double> revealedAt;
    eng::Transform* CamPoint() override { return &transform(); }
    void StartPortReveal() override { revealedAt.push_back(eng::Time::time()); }
};

// One of the five places: its arrow and marker, and the component that owns it.
struct Place {
    // Null until MakePlace fills it, and both queries below dereference it. Indexing `places` with
    // a stage that Launch gave no place, such as idle, would make an entry with a null marker.
    TutorialObject* marker = nullptr;
    bool arrowShown() const { return marker->arrow->activeSelf(); }
    bool markerOn() const { return marker->myTarget->enabled(); }
};

// Launch may run more than once in a test: SaveAndQuit ends one run of the game and the next
// Launch starts another from the file it left. Times given to StepTo count from the latest Launch.
// To start from chosen progress, a test loads a record, changes a copy, writes it, resets the run
// and only then launches.
class TutorialTest : public avatar_test::AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        // A name of its own: the camera rig test registers another TestPortReveal, and in one
        // process the second registration under the same name would be refused.
        eng::Registry::Get().AddComponent<TestPortReveal>("TutorialTestPortReveal");
    }

    // Start-up's record from the save on disk (a fresh one when there is none), then the island.
    void Launch() {
        // Comes before the hub is built, so the components made below start from the saved
        // progress.
        SA::Hide::LoadSaveData();
        BuildHub();
        eng::GameObject& canvas = *world->Find("Canvas");
        eng::Text& feedback = MakeUi<eng::Text>("Instruction", canvas);
        // Hidden before the tutorial exists, so TextShown turns true only when something in the
        // run shows the text.
        feedback.gameObject().SetActive(false);

        places[Stage::goBoat] = MakePlace<MainBoat>("PlayerBoat", {0, 0, -30});
        places[Stage::catchFish] = MakePlace<eng::Transform>("TutorialArea", {-6, 0, -30});
        // The fishing area is a bare object with no owner component to hold its marker, so the hub
        // is given the marker by hand.
        hub->fishTutorialObj = places[Stage::catchFish].marker;
        places[Stage::goPort] = MakePlace<Dock>("HomeDock", {0, 0, -20});
        places[Stage::sellFish] = MakePlace<FishStore>("FishMarket", {-8, 0, -9});
        places[Stage::upgrade] = MakePlace<UpgradeStand>("UpgradeStand", {8, 0, -9});
        MakeCameraRig();

        eng::GameObject& t = world->CreateObject("Tutorial");
        // Inactive until feedbackText is set, so the script doesn't wake without its text. It is
        // also made last, when the places and the camera rig it works with are already there.
        t.SetActive(false);
        tutorial = &t.AddComponent<TutorialScript>();
        tutorial->feedbackText = &feedback;
        t.SetActive(true);
        // Read again at each Launch, so the one-second delay is measured from this run's start.
        started = eng::Time::time();
    }

    template <class T>
    T& MakeUi(const char* name, eng::GameObject& canvas) {
        eng::GameObject& o = world->CreateObject(name, &canvas.transform());
        o.AddComponent<eng::RectTransform>();
        return o.AddComponent<T>();
    }

    // The owner fetches its marker from its own object when it wakes or starts, so the
    // marker goes on first. Arrows are authored hidden and markers off.
    template <class Owner>
    Place MakePlace(const char* name, eng::Vec3 at) {
        eng::GameObject& o = world->CreateObject(name);
        o.SetActive(false);
        o.transform().SetPosition(at);
        eng::GameObject& arrow = world->CreateObject("Arrow", &o.transform());
        arrow.transform().SetLocalPosition({0, 4, 0});
        arrow.SetActive(false);
        auto& marker = o.AddComponent<TutorialObject>();
        marker.arrow = &arrow;
        marker.myTarget = &o.AddComponent<eng::OffScreenMarker>();
        marker.myTarget->SetEnabled(false);
        // An object has its transform from the start, so Transform as the Owner means that no
        // owner is added.
        if constexpr (!std::is_same_v<Owner, eng::Transform>) o.AddComponent<Owner>();
        o.SetActive(true);
        return {&marker};
    }

    void MakeCameraRig() {
        rig = &test::MakeCameraRig(*world);
        eng::GameObject& port = world->CreateObject("Harbour");
        port.transform().SetPosition({24, 0, 0});
        reveal = &port.AddComponent<TestPortReveal>();
        hub->expandableDock = reveal;
    }

    // Steps until `seconds` of game time have passed since Launch.
    void StepTo(double seconds) {
        while (eng::Time::time() - started < seconds - 1e-6) Step(1, kDt);
    }

    bool TextShown() const { return tutorial->feedbackText->gameObject().activeSelf(); }
    const std::string& Text() const { return tutorial->feedbackText->text; }
    // The places whose arrow shows or whose marker is on.
    std::vector<Stage> Pointed() const {
        // The map is sorted by stage, so the result is in stage order. An arrow or a marker alone
        // is enough to list a place: a result of one stage proves that the other places show
        // neither, but not that this one shows both.
        std::vector<Stage> out;
        for (const auto& [stage, place] : places)
            if (place.arrowShown() || place.markerOn()) out.push_back(stage);
        return out;
    }
    // Goes through the world's events, as other components do, instead of calling the tutorial
    // directly. `from` must be the current stage or the change is ignored.
    void Advance(Stage from, Stage to) { GameEvents::Of(*tutorial).AdvanceTutorial(from, to); }
    void SaveAndQuit() {
        // The order matters: quitting writes the save while the world is alive, then the world
        // goes, then the loaded record. The next Launch can then know only what reached the disk.
        // The file stays for ReadSave, as the data folder lasts until TearDown.
        world->SendApplicationQuit();
        world.reset();
        SA::Hide::ResetRun();
    }

    TutorialScript* tutorial = nullptr;
    CameraScript* rig = nullptr;
    TestPortReveal* reveal = nullptr;
    // These point into the current world, as do tutorial, rig and reveal. Don't use them between
    // SaveAndQuit and the next Launch, which fills them again.
    std::map<Stage, Place> places;
    double started = 0;
};

TEST_F(TutorialTest, AFreshSaveShowsGoToBoatOneSecondInWithTheBoatsArrowAndMarker) {
    Launch();
    StepTo(0.95);
    EXPECT_TRUE(manager->loaded());
    EXPECT_EQ(tutorial->tutorialIndex, 0) << "nothing shows before the first second";
    EXPECT_FALSE(TextShown());
    EXPECT_TRUE(Pointed().empty());

    StepTo(1.05);
    EXPECT_EQ(tutorial->tutorialIndex, static_cast<int>(Stage::goBoat));
    EXPECT_TRUE(TextShown());
    EXPECT_EQ(Text(), "GO TO BOAT");
    EXPECT_EQ(Pointed(), std::vector<Stage>{Stage::goBoat});
    const Place& boat = places[Stage::goBoat];
    // Arrow and marker are checked one by one here, because Pointed is satisfied by either.
    EXPECT_TRUE(boat.arrowShown());
    EXPECT_TRUE(boat.markerOn());
    EXPECT_EQ(tutorial->currentArrow, boat.marker->arrow);
    EXPECT_EQ(tutorial->currentTarget, boat.marker->myTarget);

    // The instruction goes after 2 seconds; the arrow and marker stay.
    StepTo(2.9);
    EXPECT_TRUE(TextShown());
    StepTo(3.1);
    EXPECT_FALSE(TextShown());
    EXPECT_TRUE(boat.arrowShown());
    EXPECT_TRUE(boat.markerOn());
}

TEST_F(TutorialTest, EachStageChangePointsAtItsOwnPlaceOnlyAndIsKeptInTheProgress) {
    Launch();
    StepTo(1.1);
    const struct {
        Stage from, to;
        const char* text;
    } steps[] = {
        {Stage::goBoat, Stage::catchFish, "CATCH 5 FISHES"},
        {Stage::catchFish, Stage::goPort, "GO BACK TO PORT"},
        {Stage::goPort, Stage::sellFish, "SELL FISHES"},
        {Stage::sellFish, Stage::upgrade, "UPGRADE YOUR ABILITIES"},
    };
    for (const auto& s : steps) {
        // A change from a stage that is not current is ignored.
        Advance(s.to, s.from);
        EXPECT_EQ(tutorial->tutorialIndex, static_cast<int>(s.from)) << s.text;
        Advance(s.from, s.to);
        EXPECT_EQ(tutorial->tutorialIndex, static_cast<int>(s.to)) << s.text;
        // The stage is held in three places that must agree: the tutorial's index, its _stage and
        // the manager's data.
        EXPECT_EQ(tutorial->_stage, s.to);
        EXPECT_EQ(manager->data._tutorialStage, s.to) << s.text;
        EXPECT_EQ(Text(), s.text);
        EXPECT_TRUE(TextShown()) << s.text;
        EXPECT_EQ(Pointed(), std::vector<Stage>{s.to}) << s.text;
        // Longer than the 2 seconds a text stays up, so no timer from this round is left to hide
        // the text of the next.
        StepFor(2.5f);
        EXPECT_FALSE(TextShown()) << s.text;
    }
}

TEST_F(TutorialTest, AfterARestartDuringCatchingTheSameInstructionShowsAgainOneSecondIn) {
    Launch();
    StepTo(1.1);
    Advance(Stage::goBoat, Stage::catchFish);
    // Long enough for the instruction to be gone before quitting, so the text seen after the
    // restart was shown anew.
    StepFor(3);
    SaveAndQuit();
    EXPECT_EQ(ReadSave().stage.tutorialStage, Stage::catchFish);

    Launch();
    StepTo(0.95);
    EXPECT_FALSE(TextShown());
    StepTo(1.05);
    EXPECT_TRUE(TextShown());
    EXPECT_EQ(Text(), "CATCH 5 FISHES");
    EXPECT_EQ(tutorial->tutorialIndex, static_cast<int>(Stage::catchFish));
    EXPECT_EQ(Pointed(), std::vector<Stage>{Stage::catchFish});
}

TEST_F(TutorialTest, TheFirstInstructionsTimerHidesASecondOneShownLessThanTwoSecondsLater) {
    Launch();
    StepTo(1.05);  // "GO TO BOAT" went up at 1.0
    StepTo(2.5);
    Advance(Stage::goBoat, Stage::catchFish);
    EXPECT_TRUE(TextShown());
    EXPECT_EQ(Text(), "CATCH 5 FISHES");
    StepTo(2.95);
    EXPECT_TRUE(TextShown());
    // The first routine's 2 seconds end at 3.0 and hide the line, half a second after it came.
    StepTo(3.05);
    EXPECT_FALSE(TextShown());
    EXPECT_EQ(Text(), "CATCH 5 FISHES");
    // The second routine's end at 4.5 hides it again; nothing shows it in between.
    StepTo(4.6);
    EXPECT_FALSE(TextShown());
    EXPECT_EQ(Pointed(), std::vector<Stage>{Stage::catchFish}) << "the arrow and marker stay";
}

TEST_F(TutorialTest, AFinishedTutorialShowsNothingAndIgnoresEveryStage) {
    // With no file on disk this gives a fresh record to copy. The reset after WriteSave drops the
    // loaded one, so Launch has to read the changed file.
    SA::Hide::LoadSaveData();
    StandardAssets::SaveData saved = *SA::SaveData;
    saved.tutorialFinished = true;
    // An unfinished stage is left beside the finished flag on purpose: the flag has to win over
    // it.
    saved.stage.tutorialStage = Stage::catchFish;
    WriteSave(saved);
    SA::Hide::ResetRun();
    Launch();
    StepTo(1.5);
    EXPECT_TRUE(tutorial->tutorialFinished);
    for (Stage stage : {Stage::goBoat, Stage::catchFish, Stage::goPort, Stage::sellFish, Stage::upgrade, Stage::idle}) {
        tutorial->TutorialSet(stage);
        StepFor(0.1f);
        const char* name = EnumNames(stage)[static_cast<int>(stage)];
        EXPECT_EQ(tutorial->tutorialIndex, 0) << name;
        EXPECT_EQ(tutorial->_stage, Stage::idle) << name;
        // The saved stage keeps the catchFish it was loaded with while the tutorial itself stays
        // idle, which shows that a refused stage doesn't reach the manager's data either.
        EXPECT_EQ(manager->data._tutorialStage, Stage::catchFish) << name;
        EXPECT_FALSE(TextShown()) << name;
        EXPECT_TRUE(Pointed().empty()) << name;
        EXPECT_EQ(tutorial->currentArrow, nullptr) << name;
    }
}

TEST_F(TutorialTest, OpeningTheUpgradeStandFinishesTheTutorialOnlyAtItsLastStage) {
    Launch();
    StepTo(1.1);
    UpgradeStand& stand = *hub->upgradeStand;
    const Stage early[] = {Stage::goBoat, Stage::catchFish, Stage::goPort, Stage::sellFish};
    for (std::size_t i = 0; i < std::size(early); ++i) {
        // The first round needs no change, as goBoat is already showing 1.1 seconds in.
        if (i > 0) Advance(early[i - 1], early[i]);
        stand.OpenedStore();
        stand.ClosedStore();
        const char* name = EnumNames(early[i])[static_cast<int>(early[i])];
        EXPECT_FALSE(tutorial->tutorialFinished) << name;
        EXPECT_FALSE(manager->data.tutorialFinished) << name;
        EXPECT_EQ(tutorial->tutorialIndex, static_cast<int>(early[i])) << name;
        EXPECT_EQ(Pointed(), std::vector<Stage>{early[i]}) << name;
    }
    Advance(Stage::sellFish, Stage::upgrade);
    // Opening alone must finish the tutorial, so the checks come before any ClosedStore.
    stand.OpenedStore();
    EXPECT_TRUE(tutorial->tutorialFinished);
    EXPECT_TRUE(manager->data.tutorialFinished);
    EXPECT_EQ(tutorial->tutorialIndex, 0);
    EXPECT_EQ(manager->data._tutorialStage, Stage::idle);
    EXPECT_TRUE(Pointed().empty());
    // The upgrade text came up just above and no frame has run since, so finishing must hide it at
    // once and not leave it to its timer.
    EXPECT_FALSE(TextShown());
    SaveAndQuit();
    EXPECT_TRUE(ReadSave().tutorialFinished);
}

TEST_F(TutorialTest, TheTwentiethSoldFishFliesTheCameraToThePortOnce) {
    Launch();
    StepTo(1.1);
    GameEvents& events = GameEvents::Of(*tutorial);
    for (int fish = 1; fish <= 19; ++fish) events.FishSold();
    // Gives a fly-over started too early, by the 19th fish, time to show itself.
    StepFor(2);
    EXPECT_EQ(manager->data.soldFish, 19);
    EXPECT_EQ(rig->runningFlyOvers(), 0);
    EXPECT_FALSE(manager->data.soldTutorial);

    // No frame runs between this and the sale, so it is the exact game time of the 20th fish.
    const double twentieth = eng::Time::time();
    events.FishSold();
    EXPECT_EQ(manager->data.soldFish, 20);
    EXPECT_TRUE(tutorial->soldTutorial);
    EXPECT_TRUE(manager->data.soldTutorial);
    // The 21st fish is sold in the same frame, before the fly-over has had a frame to run, so
    // soldTutorial must already be set when the 20th sale returns.
    events.FishSold();
    EXPECT_EQ(manager->data.soldFish, 20) << "the count stops once the port is shown";
    StepFor(0.5f);
    EXPECT_EQ(rig->runningFlyOvers(), 1) << "one fly-over, not one for the 21st too";
    EXPECT_TRUE(rig->camPort->enabled());
    EXPECT_TRUE(manager->gamePaused);
    StepFor(5);
    ASSERT_EQ(reveal->revealedAt.size(), 1u);
    // The reveal is due after the lead-in and the show time together. Two frames of slack cover
    // steps that don't land exactly on those times.
    EXPECT_NEAR(reveal->revealedAt[0] - twentieth, CameraScript::kLeadIn + CameraScript::kShowTime, 2 * kDt);
    EXPECT_EQ(rig->runningFlyOvers(), 0);
    EXPECT_EQ(tutorial->tutorialIndex, static_cast<int>(Stage::goBoat)) << "the count leaves the stage alone";

    // A restart remembers the reveal.
    SaveAndQuit();
    Launch();
    StepTo(1.1);
    EXPECT_TRUE(tutorial->soldTutorial);
    // The events are fetched again because `events` above belonged to the world that SaveAndQuit
    // destroyed.
    GameEvents::Of(*tutorial).FishSold();
    StepFor(3);
    // `reveal` is now the second Launch's object with a list of its own, so empty means no
    // fly-over in this run.
    EXPECT_TRUE(reveal->revealedAt.empty());
    EXPECT_EQ(manager->data.soldFish, 20);
}

TEST_F(TutorialTest, SoldFishCountWhateverTheStageAndAFinishedTutorial) {
    SA::Hide::LoadSaveData();
    StandardAssets::SaveData saved = *SA::SaveData;
    saved.tutorialFinished = true;
    // One short of the count that reveals the port: the single sale below makes it 20.
    saved.soldFish = 19;
    WriteSave(saved);
    SA::Hide::ResetRun();
    Launch();
    StepTo(1.1);
    GameEvents::Of(*tutorial).FishSold();
    EXPECT_TRUE(manager->data.soldTutorial);
    StepFor(2);
    EXPECT_EQ(reveal->revealedAt.size(), 1u);
}

TEST_F(TutorialTest, AfterTheTutorialTheDockHintTurnsOnlyTheDocksMarker) {
    Launch();
    StepTo(1.1);
    // The tutorial and the manager's data each have a finished flag, and this calls both directly
    // instead of going through the upgrade stand.
    tutorial->FinishTutorial();
    manager->FinishTutorial();
    const Place& dock = places[Stage::goPort];
    tutorial->SetPlayerDockIndicator(true);
    EXPECT_TRUE(dock.markerOn());
    // Checked apart from the marker, since Pointed would list the dock in either case.
    EXPECT_FALSE(dock.arrowShown());
    EXPECT_EQ(tutorial->currentTarget, dock.marker->myTarget);
    tutorial->SetPlayerDockIndicator(false);
    EXPECT_FALSE(dock.markerOn());
}

TEST_F(TutorialTest, ASavedStageOutsideTheStagesBecomesTheNearestWithAWarning) {
    // Stages run from 0 (idle) to 5 (upgrade). 9 is brought down to 5 and -3 up to 0, each with a
    // warning, while 4 is in range and passes unchanged without one.
    const struct {
        int saved;
        Stage shown;
        const char* warning;
    } cases[] = {
        {9, Stage::upgrade, "TutorialScript: saved tutorial stage 9 is outside 0..5; using 5"},
        {-3, Stage::idle, "TutorialScript: saved tutorial stage -3 is outside 0..5; using 0"},
        {4, Stage::sellFish, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // From the second case on this loads the file the case before left behind. Only the stage
        // is replaced, so the cases differ in nothing else they set.
        SA::Hide::LoadSaveData();
        StandardAssets::SaveData saved = *SA::SaveData;
        saved.stage.tutorialStage = static_cast<Stage>(c.saved);
        WriteSave(saved);
        SA::Hide::ResetRun();
        // Without this, the warnings of the first two cases would still be in the log when the
        // third checks that there is none.
        eng::Log::Clear();
        Launch();
        StepTo(1.1);
        EXPECT_EQ(tutorial->tutorialIndex, static_cast<int>(c.shown));
        EXPECT_EQ(manager->data._tutorialStage, c.shown);
        // Looks for any warning from the tutorial, not one exact text, so the in-range case fails
        // on an unexpected wording too.
        const bool warned = std::any_of(eng::Log::Entries().begin(), eng::Log::Entries().end(),
                                        [](const eng::Log::Entry& e) {
                                            return e.level == eng::Log::Level::Warning &&
                                                   e.text.starts_with("TutorialScript:");
                                        });
        if (c.warning) {
            EXPECT_TRUE(eng::Log::Contains(c.warning));
        } else {
            EXPECT_FALSE(warned);
        }
        // Idle has no entry in `places`, so there is no place to compare with.
        if (c.shown != Stage::idle) {
            EXPECT_EQ(Pointed(), std::vector<Stage>{c.shown});
        }
        SaveAndQuit();
        EXPECT_EQ(ReadSave().stage.tutorialStage, c.shown) << "the nearest stage is what is saved next";
    }
}

}  // namespace
