// The Animator component in a running world: clip events reaching operations on the
// right frame, tracks moving children, layer weights, enabling, and bad content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/anim_clip_sampler.h"
#include "engine/anim_controller.h"
#include "engine/anim_state_machine.h"
#include "engine/animation_service.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/world.h"
#include "tests/support/find_component.h"

namespace {

namespace fs = std::filesystem;
// One simulated frame. Clip times are in seconds, so 0.5 s is reached after 30 such steps; the
// frame numbers expected below all rest on this value.
constexpr float kFrame = 1.0f / 60.0f;

// Compared field by field through the defaulted ==, so a test that expects a list of these checks
// name, argument, exact frame and order of arrival at once.
struct Call {
    std::string function;
    int argument;
    int frame;
    bool operator==(const Call&) const = default;
};

// Lets gtest print a readable list, such as FindFish(0)@30, when two vectors of calls differ.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.function << "(" << c.argument << ")@" << c.frame;
}

// Receives the game's clip events and records the frame each one arrived on.
class EventProbe : public eng::Component {
public:
    std::vector<Call> calls;
    std::function<void()> onFindFish;  // lets a test misbehave inside an event

    // The call is recorded before the callback runs, so it stays visible even when the callback
    // disables the animator, plays another state or destroys the object.
    void FindFish() {
        Record("FindFish", 0);
        if (onFindFish) onFindFish();
    }
    void CatchActive(int n) { Record("CatchActive", n); }
    void GetHook() { Record("GetHook", 0); }
    void PopUp() { Record("PopUp", 0); }
    // The strings are what a clip's "function" field must match. CatchActive takes the event's
    // "int" value; the other three take nothing and are recorded with argument 0.
    static void Operations(eng::Operations<EventProbe>& ops) {
        ops("FindFish", &EventProbe::FindFish);
        ops("CatchActive", &EventProbe::CatchActive);
        ops("GetHook", &EventProbe::GetHook);
        ops("PopUp", &EventProbe::PopUp);
    }

private:
    // The frame count is read while the event is being delivered. The first Step of a test's world
    // counts as frame 1, so an event in the sixth Step is recorded as @6.
    void Record(const char* f, int n) { calls.push_back({f, n, eng::Time::frameCount()}); }
};

// Layer 1 walks, layer 2 fishes; the fishing layer starts at weight 0 as in the game.
const char* kFisherman = R"({
  "parameters": [
    {"name": "launch", "type": "bool"}, {"name": "catch", "type": "bool"}, {"name": "push", "type": "bool"},
    {"name": "find", "type": "bool"}, {"name": "walk", "type": "bool"}, {"name": "speed", "type": "float", "default": 1}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "tracks": [{"path": "Body/Legs", "position": [[0, 0, 0, 0], [1, 0, 0, 2]]}]},
    {"name": "Cast", "length": 1, "events": [{"time": 0.5, "function": "FindFish"}],
     "tracks": [{"path": "Rod", "rotation": [[0, 0, 0, 0], [1, 90, 0, 0]]}]},
    {"name": "Catch", "length": 0.5, "events": [{"time": 0.25, "function": "CatchActive", "int": 3}]},
    {"name": "Pull", "length": 1, "events": [{"time": 0.2, "function": "GetHook"}, {"time": 0.8, "function": "CatchActive", "int": 0}]}
  ],
  "layers": [
    {"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}]},
    {"name": "Walking", "states": [{"name": "Stand"}, {"name": "Walk", "clip": "Walk", "speedParameter": "speed"}],
     "transitions": [{"from": "Stand", "to": "Walk", "conditions": [{"parameter": "walk"}]},
                     {"from": "Walk", "to": "Stand", "conditions": [{"parameter": "walk", "mode": "false"}]}]},
    {"name": "Fishing", "weight": 0, "states": [{"name": "Wait"}, {"name": "Cast", "clip": "Cast"},
                                                 {"name": "Catch", "clip": "Catch"}, {"name": "Pull", "clip": "Pull"}],
     "transitions": [{"from": "Wait", "to": "Cast", "conditions": [{"parameter": "launch"}]},
                     {"from": "Cast", "to": "Wait", "exitTime": 1, "conditions": [{"parameter": "launch", "mode": "false"}]},
                     {"from": "Any State", "to": "Catch", "conditions": [{"parameter": "catch"}]},
                     {"from": "Catch", "to": "Pull", "conditions": [{"parameter": "push"}]}]}
  ]
})";

// Hidden comes first and has no clip, so nothing shows until popUp is played. The empty track path
// names the animated object itself, and the event at time 0 checks that the very start of a clip
// is not skipped.
const char* kPopUp = R"({
  "clips": [{"name": "PopUp", "length": 0.5, "events": [{"time": 0, "function": "PopUp"}],
             "tracks": [{"path": "", "scale": [[0, 0, 0, 0], [0.5, 1, 1, 1]]}]}],
  "layers": [{"name": "Base", "states": [{"name": "Hidden"}, {"name": "popUp", "clip": "PopUp"}]}]
})";

// gtest builds a new fixture for each test, so the world and probe are not shared. The content
// root, the loaded controllers and the log are global, which is why SetUp and TearDown have to
// reset them.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterAnimationTypes();
        eng::Registry::Get().AddComponent<EventProbe>("AnimEventProbe");
        // Must be read before SetContentRoot below replaces it, so that TearDown can put it back.
        previousRoot_ = eng::Resources::ContentRoot();
        std::random_device random;
        // create_directory returns false when the name is already taken, so the loop draws again
        // until it has made a folder of its own. Test processes running side by side therefore do
        // not share content.
        do {
            root_ = fs::temp_directory_path() / ("reelport-animator-" + std::to_string(random()));
        } while (!fs::create_directory(root_));
        fs::create_directories(root_ / "resources" / "Animators");
        fs::create_directories(root_ / "scenes");
        eng::Resources::SetContentRoot(root_.string());
        // The same controller names recur under each test's new root, so whatever was loaded under
        // an earlier root has to go before these files are used.
        eng::UnloadAnimatorControllers();
        Write("Animators/Fisherman", kFisherman);
        Write("Animators/PopUp", kPopUp);
        // Comes last in the setup, so that CountLog sees just what the test itself caused.
        eng::Log::Clear();
    }
    void TearDown() override {
        eng::UnloadAnimatorControllers();
        eng::Resources::SetContentRoot(previousRoot_);
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing, so leftovers on disk cannot fail a test.
        fs::remove_all(root_, ignored);
    }

    // Takes the path as a controller field spells it: relative to resources and without .json. The
    // stream is a temporary, so the file is flushed and closed when the statement ends, before an
    // animator can read it. The folder must exist already, since ofstream does not create one.
    void Write(const std::string& resourcePath, const std::string& text) {
        std::ofstream(root_ / "resources" / (resourcePath + ".json")) << text;
    }

    // The fisherman rig: Body/Legs and Rod below the animated root.
    eng::Animator& MakeFisherman(const char* controller = "Animators/Fisherman") {
        eng::GameObject& o = world.CreateObject("Fisherman");
        eng::GameObject& body = world.CreateObject("Body", &o.transform());
        world.CreateObject("Legs", &body.transform());
        world.CreateObject("Rod", &o.transform());
        // Points at the probe of the rig made last; a second call in the same test replaces it. It
        // goes stale once that component is freed at the end of a frame.
        probe = &o.AddComponent<EventProbe>();
        eng::Animator& a = o.AddComponent<eng::Animator>();
        // Setting the field is enough. Tests set weights and parameters right after this, before
        // any Step, and expect them to take effect.
        a.controller = controller;
        return a;
    }
    // The path must exist, because the result of Find is dereferenced without a check.
    eng::Transform& Child(eng::Animator& a, const char* path) { return *a.transform().Find(path); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }

    // Counts entries of exactly this level whose text contains the given part. Each comparison
    // adds 0 or 1, so an entry that holds the text twice still counts once.
    static int CountLog(eng::Log::Level level, const std::string& text) {
        int n = 0;
        for (const auto& e : eng::Log::Entries()) n += e.level == level && e.text.find(text) != std::string::npos;
        return n;
    }

    fs::path root_;
    std::string previousRoot_;
    eng::World world;
    EventProbe* probe = nullptr;
};

// The frame that takes the transition from Wait to Cast also advances the new clip, so 30 steps of
// 1/60 s reach 0.5 s on frame 30. Running on to frame 45 shows that the event does not come twice.
TEST_F(AnimatorTest, CastClipCallsFindFishHalfwayOnFrame30) {
    eng::Animator& a = MakeFisherman();
    a.SetLayerWeight(2, 1);
    a.SetBool("launch", true);
    Steps(45);
    EXPECT_EQ(a.GetCurrentStateName(2), "Cast");
    EXPECT_EQ(probe->calls, (std::vector<Call>{{"FindFish", 0, 30}}));
}

TEST_F(AnimatorTest, CatchAndPullPassTheirArgumentsInClipOrder) {
    eng::Animator& a = MakeFisherman();
    a.SetLayerWeight(2, 1);
    a.SetBool("catch", true);
    world.Step(kFrame);
    // Catch is entered from Any State, so the parameter must be lowered again or it could pull the
    // layer back into Catch after Pull has begun.
    a.SetBool("catch", false);
    Steps(29);  // Catch: CatchActive(3) at 0.25 s, frame 15
    a.SetBool("push", true);
    Steps(60);  // Pull from frame 31: GetHook at 0.2 s, CatchActive(0) at 0.8 s
    // Pull is entered on frame 31 and has played 1/60 s by the end of it. GetHook at 0.2 s needs
    // 12 frames, 31 + 11 = 42, and CatchActive at 0.8 s needs 48, 31 + 47 = 78.
    EXPECT_EQ(probe->calls, (std::vector<Call>{{"CatchActive", 3, 15}, {"GetHook", 0, 42}, {"CatchActive", 0, 78}}));
}

TEST_F(AnimatorTest, EveryComponentOfTheObjectWithTheOperationIsCalledButNotChildren) {
    eng::Animator& a = MakeFisherman();
    EventProbe& second = a.gameObject().AddComponent<EventProbe>();
    EventProbe& onChild = Child(a, "Rod").gameObject().AddComponent<EventProbe>();
    a.SetLayerWeight(2, 1);
    // Cast is 1 s long, so a start at 0.5 lies exactly on FindFish. An event at the starting point
    // still counts and arrives in the next Step.
    a.Play("Cast", 2, 0.5f);
    world.Step(kFrame);
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_TRUE(onChild.calls.empty());
}

TEST_F(AnimatorTest, ADestroyedComponentReceivesNoEvents) {
    eng::Animator& a = MakeFisherman();
    EventProbe& second = a.gameObject().AddComponent<EventProbe>();
    // Destroying takes effect for events at once, while the memory stays valid until the frame
    // ends. That is why probe can still be read below, before the first Step.
    world.Destroy(*probe);
    a.SetLayerWeight(2, 1);
    a.Play("Cast", 2);
    EXPECT_TRUE(probe->calls.empty());
    probe = nullptr;  // freed at the end of this frame
    Steps(31);
    EXPECT_EQ(a.gameObject().GetComponent<EventProbe>(), &second);
    // The surviving probe gets the event on the usual frame, so the destroyed component neither
    // blocks nor delays delivery to the one after it.
    EXPECT_EQ(second.calls, (std::vector<Call>{{"FindFish", 0, 30}}));
}

TEST_F(AnimatorTest, EventWithoutAReceiverWarnsOnceAndGoesOn) {
    Write("Animators/Shark", R"({"clips": [{"name": "Bite", "length": 0.5, "loop": true, "events": [{"time": 0.1, "function": "Attack"}]}],
      "layers": [{"name": "Base", "states": [{"name": "Bite", "clip": "Bite"}]}]})");
    eng::GameObject& shark = world.CreateObject("Shark");
    eng::Animator& a = shark.AddComponent<eng::Animator>();
    a.controller = "Animators/Shark";
    Steps(120);  // four bites
    // The clip loops every 30 frames, so Attack comes up four times in 120 frames, yet the missing
    // receiver is reported just once.
    EXPECT_EQ(CountLog(eng::Log::Level::Warning, "clip event \"Attack\" has no receiver on object Shark"), 1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Bite");
}

TEST_F(AnimatorTest, TracksMoveChildrenByLayerWeight) {
    eng::Animator& a = MakeFisherman();
    eng::Transform& legs = Child(a, "Body/Legs");
    eng::Transform& rod = Child(a, "Rod");
    a.SetBool("walk", true);
    a.SetBool("launch", true);  // the fishing layer runs at weight 0: the rod stays put
    Steps(30);
    EXPECT_NEAR(legs.localPosition().z, 1.0f, 1e-3);  // halfway through 0 -> 2
    EXPECT_NEAR(glm::angle(rod.localRotation()), 0.0f, 1e-4);
    // Cast reached 0.5 s on this frame, but a layer at weight 0 sends no events, just as it moves
    // no tracks.
    EXPECT_TRUE(probe->calls.empty());

    // Raising the weight does not restart the layer. Cast is already at 0.5 s, so 30 more frames
    // bring it to its last key.
    a.SetLayerWeight(2, 1);
    Steps(30);  // Cast ends at 90 degrees
    // A rotation times the inverse of the expected one is no rotation at all when both agree, so
    // the remaining angle measures the error in radians.
    EXPECT_NEAR(glm::angle(rod.localRotation() * glm::inverse(eng::Euler({90, 0, 0}))), 0.0f, 1e-3);

    // Half weight pulls halfway from the pose below (here the unanimated pose).
    legs.SetLocalPosition({0, 0, 0});
    a.SetLayerWeight(1, 0.5f);
    // Halfway weight on a sample of 2 * (0.25 + 1/60), about 0.533, gives about 0.267 from a
    // starting z of 0. The Base layer's Idle clip has no tracks, so the position set just above is
    // the pose being blended from.
    a.Play("Walk", 1, 0.25f);  // sample z = 0.5 + one frame
    world.Step(kFrame);
    EXPECT_NEAR(legs.localPosition().z, 0.5f * (0.5f + 2 * kFrame), 1e-3);

    // The walk parameter is still true and the state still runs. The exact comparison below shows
    // that a layer at weight 0 does not write to the transform at all.
    a.SetLayerWeight(1, 0);
    legs.SetLocalPosition({0, 0, 0});
    Steps(10);
    EXPECT_EQ(legs.localPosition(), eng::Vec3(0, 0, 0));
}

TEST_F(AnimatorTest, AHeldPoseMarksNothingMovedButComesBackOverAnotherWriter) {
    // Three ways of holding still: single keys for position and scale, and two equal keys for
    // rotation, where sampling goes on but the result stays the same.
    Write("Animators/Hold", R"({
      "clips": [{"name": "Hold", "length": 0.5, "loop": true,
                 "tracks": [{"path": "Rod", "position": [[0, 0, 1, 0]], "rotation": [[0, 0, 30, 0], [0.5, 0, 30, 0]],
                             "scale": [[0, 2, 2, 2]]}]}],
      "layers": [{"name": "Base", "states": [{"name": "Hold", "clip": "Hold"}]}]
    })");
    eng::Animator& a = MakeFisherman("Animators/Hold");
    eng::Transform& rod = Child(a, "Rod");
    Steps(2);
    // Built with the same Euler conversion as a track's rotation, so the checks can ask for exact
    // equality instead of a tolerance.
    const eng::Quat held = eng::Euler({0, 30, 0});
    EXPECT_EQ(rod.localPosition(), eng::Vec3(0, 1, 0));
    EXPECT_EQ(rod.localRotation(), held);
    EXPECT_EQ(rod.localScale(), eng::Vec3(2, 2, 2));
    rod.position();  // read: the world values are now up to date
    const std::uint64_t version = rod.worldVersion();
    // Thirty frames are one full loop of the 0.5 s clip, so the wrap back to the start is covered
    // too.
    Steps(30);
    EXPECT_EQ(rod.worldVersion(), version) << "the pose held: nothing is marked as moved";

    // Someone else turns and moves the rod: the clip puts it back on its next frame.
    rod.SetLocalRotation(eng::Euler({0, 0, 45}));
    // Position, rotation and scale are each overwritten, because each has its own track. Comparing
    // a new sample with just the last value the clip wrote would miss these changes: the sample is
    // the same, but the transform is not.
    rod.SetLocalPosition({3, 0, 0});
    rod.SetLocalScale({1, 1, 1});
    world.Step(kFrame);
    EXPECT_EQ(rod.localPosition(), eng::Vec3(0, 1, 0));
    EXPECT_EQ(rod.localRotation(), held);
    EXPECT_EQ(rod.localScale(), eng::Vec3(2, 2, 2));
}

// Animators of one controller playing a clip in step share each track's pose. One that
// started later, and one of another controller whose track has the same index, must still
// hold exactly the pose of their own clip time, worked out here from a state machine of
// their own.
TEST_F(AnimatorTest, InStepOutOfStepAndOtherControllersEachHoldTheirOwnPose) {
    // At 0.7 s this clip loops every 42 frames and SwayB every 27, so 150 frames cover several
    // wraps of both. Each clip has a single track, so the two tracks share index 0 in different
    // controllers.
    Write("Animators/SwayA", R"({
      "clips": [{"name": "Sway", "length": 0.7, "loop": true,
                 "tracks": [{"path": "Body", "position": [[0, 0, 0, 0], [0.35, 0.1, 0.2, -0.3], [0.7, 0, 0, 0]],
                             "rotation": [[0, 10, -20, 5], [0.35, -15, 30, 0], [0.7, 10, -20, 5]]}]}],
      "layers": [{"name": "Base", "states": [{"name": "Sway", "clip": "Sway"}]}]
    })");
    Write("Animators/SwayB", R"({
      "clips": [{"name": "Sway", "length": 0.45, "loop": true,
                 "tracks": [{"path": "Body", "position": [[0, 1, 0, 0], [0.45, 0, 1, 0]],
                             "rotation": [[0, 0, 0, 40], [0.2, 5, 0, -40], [0.45, 0, 0, 40]]}]}],
      "layers": [{"name": "Base", "states": [{"name": "Sway", "clip": "Sway"}]}]
    })");
    struct Swimmer {
        const char* controller;
        int startFrame;
        eng::GameObject* object = nullptr;
        eng::Transform* body = nullptr;
        // Advanced by the test in step with this swimmer's animator, so its clip time is worked
        // out without going through the animation service.
        eng::AnimatorStateMachine reference;
    };
    Swimmer swimmers[] = {{"Animators/SwayA", 0, {}, {}, {}}, {"Animators/SwayA", 0, {}, {}, {}},
                          {"Animators/SwayA", 7, {}, {}, {}},  {"Animators/SwayB", 0, {}, {}, {}},
                          {"Animators/SwayA", 19, {}, {}, {}}};
    for (Swimmer& s : swimmers) {
        s.object = &world.CreateObject("Swimmer");
        s.body = &world.CreateObject("Body", &s.object->transform()).transform();
        s.object->AddComponent<eng::Animator>().controller = s.controller;
        // Late starters stay inactive until their frame, which puts them 7 and 19 frames behind
        // the others that play SwayA.
        s.object->SetActive(s.startFrame == 0);
        s.reference.Reset(*eng::LoadAnimatorController(s.controller));
    }
    std::vector<eng::AnimFiredEvent> fired;
    for (int frame = 0; frame < 150; ++frame) {
        for (Swimmer& s : swimmers)
            if (frame == s.startFrame) s.object->SetActive(true);
        world.Step(kFrame);
        for (std::size_t i = 0; i < std::size(swimmers); ++i) {
            Swimmer& s = swimmers[i];
            if (frame < s.startFrame) continue;
            // Both machines must take equal steps from the same frame on. The reference therefore
            // advances once per world step, and not before its swimmer has been switched on.
            s.reference.Advance(kFrame, fired);
            const eng::AnimatorController& controller = *s.reference.controller();
            const eng::AnimClip& clip = controller.clips[0];
            // The layer's own running time is turned into the time at which the clip is sampled;
            // the tracks are then read with the same sampling and Euler functions the engine
            // offers, which makes a bitwise comparison fair.
            const float t = eng::AnimClipTime(clip, s.reference.layer(0).time);
            const eng::Vec3 position = eng::SampleAnimKeys(clip.tracks[0].position, t);
            const eng::Quat rotation = eng::Euler(eng::SampleAnimKeys(clip.tracks[0].rotation, t));
            // memcmp asks for identical bits, which is stricter than ==: it also tells 0 from -0.
            // A pose borrowed from a swimmer at a slightly different time would fail here.
            ASSERT_EQ(0, std::memcmp(&position, &s.body->localPosition()[0], sizeof position))
                << "swimmer " << i << " on frame " << frame;
            const eng::Quat held = s.body->localRotation();
            ASSERT_EQ(0, std::memcmp(&rotation, &held, sizeof rotation)) << "swimmer " << i << " on frame " << frame;
        }
    }
}

// The animator advances each layer and moves its clip's tracks in one pass, keeping what a
// settled layer needs. Driven by random parameters, Play and layer weights, three layers (two
// blending onto the same child) must leave every child exactly as a machine that checks every
// frame, with each layer's tracks applied in order after it, leaves a copy of the rig.
TEST_F(AnimatorTest, OnePassMovesEveryChildAsItsMachineAndClipsSay) {
    Write("Animators/Rig", R"({
      "parameters": [{"name": "walk", "type": "bool"}, {"name": "speed", "type": "float", "default": 1},
                     {"name": "wave", "type": "trigger"}],
      "clips": [
        {"name": "Sway", "length": 0.8, "loop": true,
         "tracks": [{"path": "Body", "position": [[0, 0, 0, 0], [0.4, 0, 0.1, 0], [0.8, 0, 0, 0]],
                     "rotation": [[0, 0, -5, 0], [0.4, 0, 5, 0], [0.8, 0, -5, 0]]}]},
        {"name": "Walk", "length": 0.5, "loop": true,
         "tracks": [{"path": "Body/Legs", "position": [[0, 0, 0, 0], [0.25, 0, 0, 0.3], [0.5, 0, 0, 0]]},
                    {"path": "Body", "rotation": [[0, 10, 0, 0], [0.5, -10, 0, 0]]}]},
        {"name": "Wave", "length": 0.6,
         "tracks": [{"path": "Arm", "rotation": [[0, 0, 0, 0], [0.3, 0, 0, 80], [0.6, 0, 0, 0]],
                     "scale": [[0, 1, 1, 1], [0.6, 1.2, 1.2, 1.2]]}]}
      ],
      "layers": [
        {"name": "Base", "states": [{"name": "Sway", "clip": "Sway"}]},
        {"name": "Walking", "weight": 0.5, "states": [{"name": "Stand"}, {"name": "Walk", "clip": "Walk", "speedParameter": "speed"}],
         "transitions": [{"from": "Stand", "to": "Walk", "conditions": [{"parameter": "walk"}]},
                         {"from": "Walk", "to": "Stand", "conditions": [{"parameter": "walk", "mode": "false"}]}]},
        {"name": "Upper", "states": [{"name": "Rest"}, {"name": "Wave", "clip": "Wave"}],
         "transitions": [{"from": "Any State", "to": "Wave", "conditions": [{"parameter": "wave"}]},
                         {"from": "Wave", "to": "Rest", "exitTime": 1}]}
      ]
    })");
    // Builds the same tree twice. The copy gets no Animator, so nothing but the reference loop
    // below moves its children.
    auto makeRig = [&](const char* name) -> eng::GameObject& {
        eng::GameObject& root = world.CreateObject(name);
        eng::GameObject& body = world.CreateObject("Body", &root.transform());
        world.CreateObject("Legs", &body.transform());
        world.CreateObject("Arm", &root.transform());
        return root;
    };
    eng::GameObject& rig = makeRig("Rig");
    eng::GameObject& copy = makeRig("Copy");
    eng::Animator& a = rig.AddComponent<eng::Animator>();
    a.controller = "Animators/Rig";
    const auto controller = eng::LoadAnimatorController("Animators/Rig");
    ASSERT_TRUE(controller);
    eng::AnimatorStateMachine reference;
    reference.Reset(*controller);
    reference.parameter(0);  // handed out: checks every transition every frame
    // One cursor for each track of the whole controller. Clip tracks are numbered through from
    // firstTrack, so firstTrack + k gives each track a slot of its own.
    std::vector<eng::AnimTrackCursor> cursors(controller->trackCount);
    std::vector<eng::AnimFiredEvent> fired;
    const char* paths[] = {"Body", "Body/Legs", "Arm"};
    // Indexed by layer, with the state names that layer has, so a random pick below is a state
    // that really exists there.
    const std::vector<std::vector<const char*>> states = {{"Sway"}, {"Stand", "Walk"}, {"Rest", "Wave"}};
    // Weight 0 is among them so that layers are switched off and on again in the middle of a run,
    // and 0.3 so that blends happen at more than the file's own 0.5.
    const float weights[] = {0, 0.3f, 1};
    // The fixed seed repeats the same sequence on each run, so a failure reported for a frame can
    // be reproduced.
    std::mt19937 random(17);
    for (int frame = 0; frame < 3000; ++frame) {
        // Five of the sixteen values change something; the others leave the frame alone, so layers
        // have time to settle between changes. Each change goes to the animator by name and to the
        // reference by index, in the order the parameters are declared: walk 0, speed 1, wave 2.
        switch (random() % 16) {
            case 0: {
                bool b = random() % 2;
                a.SetBool("walk", b);
                reference.SetBool(0, b);
                break;
            }
            case 1: {
                // Gives 0, 0.5, 1 or 1.5. Speed 0 matters because Walk then stands still while its
                // state stays current.
                float f = static_cast<float>(random() % 4) * 0.5f;
                a.SetFloat("speed", f);
                reference.SetFloat(1, f);
                break;
            }
            case 2:
                a.SetTrigger("wave");
                reference.SetBool(2, true);
                break;
            case 3: {
                int layer = static_cast<int>(random() % 3);
                const auto& names = states[static_cast<std::size_t>(layer)];
                const char* state = names[random() % names.size()];
                // Starts at 0, 0.5 or 1, so a state is also entered at the very end of its clip.
                float at = static_cast<float>(random() % 3) * 0.5f;
                a.Play(state, layer, at);
                reference.Play(layer, controller->FindState(layer, state), at);
                break;
            }
            case 4: {
                int layer = static_cast<int>(random() % 3);
                float w = weights[random() % 3];
                a.SetLayerWeight(layer, w);
                // The reference has its weight set directly on the layer's run data, which the
                // loop below reads back when it applies the tracks.
                reference.layer(layer).weight = w;
                break;
            }
            default: break;
        }
        world.Step(kFrame);
        reference.Advance(kFrame, fired);
        for (int l = 0; l < reference.layerCount(); ++l) {
            const eng::AnimLayerRun& run = reference.layer(l);
            const eng::AnimState& state =
                controller->layers[static_cast<std::size_t>(l)].states[static_cast<std::size_t>(run.state)];
            // A state without a clip has a negative clip index, as with Stand and Rest. Such
            // layers, and those at weight 0, leave the children as the lower layers set them.
            if (run.weight <= 0 || state.clip < 0) continue;
            const eng::AnimClip& clip = controller->clips[static_cast<std::size_t>(state.clip)];
            const float t = eng::AnimClipTime(clip, run.time);
            // Each track blends over what the copy holds at that moment, so layer order matters
            // for Body, which both Sway and Walk turn. No lower layer moves Legs, so a partial
            // weight there starts from last frame's result, and a skipped or doubled blend would
            // show.
            for (std::size_t k = 0; k < clip.tracks.size(); ++k)
                eng::ApplyAnimTrack(clip.tracks[k], t, run.weight, cursors[clip.firstTrack + k],
                                    *copy.transform().Find(clip.tracks[k].path));
        }
        for (const char* path : paths) {
            const eng::Transform& moved = *rig.transform().Find(path);
            const eng::Transform& expected = *copy.transform().Find(path);
            const eng::Vec3 p = moved.localPosition(), ep = expected.localPosition();
            const eng::Vec3 s = moved.localScale(), es = expected.localScale();
            const eng::Quat q = moved.localRotation(), eq = expected.localRotation();
            ASSERT_EQ(0, std::memcmp(&p, &ep, sizeof p)) << path << " position, frame " << frame;
            ASSERT_EQ(0, std::memcmp(&q, &eq, sizeof q)) << path << " rotation, frame " << frame;
            ASSERT_EQ(0, std::memcmp(&s, &es, sizeof s)) << path << " scale, frame " << frame;
        }
        for (int l = 0; l < 3; ++l) {
            const eng::AnimLayer& layer = controller->layers[static_cast<std::size_t>(l)];
            ASSERT_EQ(a.GetCurrentStateName(l), layer.states[static_cast<std::size_t>(reference.layer(l).state)].name)
                << "layer " << l << ", frame " << frame;
        }
    }
    // Names and indices were all valid and each track had its target, so no change made above may
    // have been turned down with a warning.
    EXPECT_EQ(CountLog(eng::Log::Level::Warning, "Animator"), 0);
}

TEST_F(AnimatorTest, PopUpPlayedFromTheStartScalesTheObjectAndFiresItsFirstEvent) {
    eng::GameObject& follower = world.CreateObject("Follower");
    EventProbe& p = follower.AddComponent<EventProbe>();
    eng::Animator& a = follower.AddComponent<eng::Animator>();
    a.controller = "Animators/PopUp";
    Steps(5);
    EXPECT_TRUE(p.calls.empty());
    a.Play("popUp", 0, 0);
    world.Step(kFrame);
    // Five steps passed in Hidden, so this is frame 6. The clip has already moved on to 1/60 s by
    // then, yet the event at time 0 is still delivered.
    EXPECT_EQ(p.calls, (std::vector<Call>{{"PopUp", 0, 6}}));
    // The scale grows from 0 to 1 in 0.5 s, so after one frame it is (1/60) / 0.5 = 2/60.
    EXPECT_NEAR(follower.transform().localScale().x, 2 * kFrame, 1e-4);
    Steps(60);
    // The clip does not loop: well past its end the last key holds and the event has not fired a
    // second time.
    EXPECT_EQ(follower.transform().localScale(), eng::Vec3(1, 1, 1));
    EXPECT_EQ(p.calls.size(), 1u);
}

TEST_F(AnimatorTest, DisabledAnimatorKeepsItsStateAndDoesNotAdvance) {
    eng::Animator& a = MakeFisherman();
    a.SetLayerWeight(2, 1);
    a.Play("Cast", 2);
    Steps(10);
    a.SetEnabled(false);
    Steps(60);
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(2), 10 * kFrame, 1e-4);
    EXPECT_TRUE(probe->calls.empty());
    a.SetEnabled(true);
    Steps(20);
    // The world's frame count runs on while the animator is off. Ten frames were played before the
    // pause and the event needs 30, so it falls on 10 + 60 + 20 = 90.
    EXPECT_EQ(probe->calls, (std::vector<Call>{{"FindFish", 0, 90}}));
}

TEST_F(AnimatorTest, DeactivatedObjectStopsAndComesBackAtItsDefaults) {
    eng::Animator& a = MakeFisherman();
    a.SetBool("walk", true);
    a.SetFloat("speed", 3);
    Steps(10);
    ASSERT_EQ(a.GetCurrentStateName(1), "Walk");
    a.gameObject().SetActive(false);
    Steps(10);
    // Walk is 1 s long and plays at speed 3, so ten frames bring it to 0.5. The ten frames spent
    // inactive add nothing, and the old state can still be read.
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(1), 3 * 10 * kFrame, 1e-4);
    a.gameObject().SetActive(true);
    // The reset comes with the activation itself: there is no Step between SetActive and these
    // checks. Disabling the component, by contrast, keeps its state.
    EXPECT_EQ(a.GetCurrentStateName(1), "Stand");
    EXPECT_FALSE(a.GetBool("walk"));
    EXPECT_FLOAT_EQ(a.GetFloat("speed"), 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(2), 0);
}

TEST_F(AnimatorTest, AdvancesByScaledTime) {
    eng::Animator& a = MakeFisherman();
    world.time().timeScale = 0.5f;
    Steps(30);
    // Thirty frames last 0.5 s, halved by the time scale to 0.25 s, a quarter of the 1 s Idle
    // clip.
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(0), 0.25f, 1e-4);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOncePerName) {
    eng::Animator& a = MakeFisherman();
    // The two writes and the read below use the same unknown name, so they must add up to one
    // warning. An unknown bool reads as false.
    a.SetBool("jmup", true);
    a.SetBool("jmup", false);
    EXPECT_FALSE(a.GetBool("jmup"));
    a.SetTrigger("walk");  // a bool, not a trigger
    a.SetInteger("nope", 2);
    Steps(3);
    EXPECT_EQ(CountLog(eng::Log::Level::Warning, "\"jmup\""), 1);
    EXPECT_EQ(CountLog(eng::Log::Level::Warning, "no trigger parameter named \"walk\""), 1);
    EXPECT_EQ(CountLog(eng::Log::Level::Warning, "no int parameter named \"nope\""), 1);
    // The trigger call named a parameter of another type, so it was refused and the bool kept its
    // value.
    EXPECT_FALSE(a.GetBool("walk"));
}

TEST_F(AnimatorTest, PlayingAMissingStateIsAnErrorNamingStateAndController) {
    eng::Animator& a = MakeFisherman();
    a.Play("Jump");
    a.Play("Cast", 0);  // exists, but on another layer
    EXPECT_EQ(CountLog(eng::Log::Level::Error, "no state \"Jump\" in controller Animators/Fisherman"), 1);
    EXPECT_EQ(CountLog(eng::Log::Level::Error, "no state \"Cast\" in layer 0 of controller Animators/Fisherman"), 1);
    // Neither failed call disturbs the state that was playing.
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");
    a.Play("Cast");  // any layer: found on the fishing layer
    EXPECT_EQ(a.GetCurrentStateName(2), "Cast");
}

// ---------------------------------------------------------------- events that misbehave

TEST_F(AnimatorTest, EventThatDisablesTheAnimatorStopsTheRestOfTheFrame) {
    // Both events lie at 0.5 s, so they fall due in the same frame and the first can cut off the
    // second.
    Write("Animators/Twice", R"({"clips": [{"name": "C", "length": 1, "events": [
        {"time": 0.5, "function": "FindFish"}, {"time": 0.5, "function": "GetHook"}]}],
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "C"}]}]})");
    eng::Animator& a = MakeFisherman("Animators/Twice");
    probe->onFindFish = [&] { a.SetEnabled(false); };
    Steps(60);
    EXPECT_EQ(probe->calls, (std::vector<Call>{{"FindFish", 0, 30}}));
    // Disabling from within the event stops later events and later frames, but the advance already
    // made in this frame stands: 30 frames, 0.5 s.
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(0), 0.5f, 1e-4);
}

TEST_F(AnimatorTest, EventMayChangeParametersPlayOrSwitchController) {
    eng::Animator& a = MakeFisherman();
    a.SetLayerWeight(2, 1);
    a.Play("Cast", 2);
    // All three calls reach the animator while it is still handing out this frame's events, so its
    // layers can change under the delivery loop.
    probe->onFindFish = [&] {
        a.SetBool("catch", true);
        a.SetBool("walk", true);
        a.Play("Walk", 1);
    };
    Steps(31);  // FindFish on 30; the next frame takes "catch"
    EXPECT_EQ(a.GetCurrentStateName(2), "Catch");
    EXPECT_EQ(a.GetCurrentStateName(1), "Walk");

    // With catch still true, the Any State transition would take the layer away from Cast before
    // FindFish is reached.
    a.SetBool("catch", false);
    a.Play("Cast", 2);
    // The new path takes effect within the event: popUp exists in the second controller but not in
    // the first, so Play has to look it up there.
    probe->onFindFish = [&] {
        a.controller = "Animators/PopUp";
        a.Play("popUp");
    };
    Steps(30);
    EXPECT_EQ(a.GetCurrentStateName(0), "popUp");
    Steps(5);
    // PopUp sits at time 0 of the clip, so it arrives soon after the switch. The same probe
    // receives it, since the object has not changed.
    EXPECT_EQ(probe->calls.back().function, "PopUp");
}

TEST_F(AnimatorTest, EventThatDestroysItsObjectIsSafe) {
    eng::Animator& a = MakeFisherman();
    a.SetLayerWeight(2, 1);
    a.Play("Cast", 2);
    eng::GameObject* object = &a.gameObject();
    // The callback belongs to a probe on the very object it destroys. Because freeing waits for
    // the end of the frame, it can return normally.
    probe->onFindFish = [&] { world.Destroy(*object); };
    Steps(40);
    EXPECT_EQ(world.Find("Fisherman"), nullptr);
    // The service must have dropped its entry for the animator too, not just the world its object.
    EXPECT_EQ(world.Service<eng::AnimationService>().animatorCount(), 0u);
}

// ---------------------------------------------------------------- bad content

struct BadController {
    const char* name;
    const char* file;      // nullptr: no file at all
    const char* error;     // logged
};

TEST_F(AnimatorTest, BadControllerLogsAnErrorAndTheAnimatorDoesNothing) {
    // Each case breaks at another stage: finding the file, parsing it, and resolving state names.
    // The malformed text is 12 characters long, so the parser reports column 13, just past its
    // end.
    const BadController cases[] = {
        {"Animators/Missing", nullptr, "Animators/Missing.json"},
        {"Animators/Malformed", R"({"layers": [)", "Animators/Malformed.json: not valid JSON at line 1, column 13: "},
        {"Animators/BadDefault", R"({"layers": [{"name": "L", "default": "Z", "states": [{"name": "A"}]}]})",
         "Animators/BadDefault.json: layers[0].default: no state \"Z\""},
        {"Animators/BadTarget",
         R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Q", "exitTime": 1}]}]})",
         "Animators/BadTarget.json: layers[0].transitions[0].to: no state \"Q\""},
    };
    for (const BadController& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::Clear();
        if (c.file) Write(c.name, c.file);
        eng::Animator& a = MakeFisherman(c.name);
        // With no usable controller these calls must do nothing, and the getters below answer with
        // empty or false values.
        a.SetBool("walk", true);
        a.SetLayerWeight(1, 1);
        a.Play("Walk");
        Steps(30);
        EXPECT_FALSE(a.hasController());
        EXPECT_EQ(a.GetCurrentStateName(0), "");
        EXPECT_FALSE(a.GetBool("walk"));
        EXPECT_EQ(Child(a, "Body/Legs").localPosition(), eng::Vec3(0, 0, 0));
        // Three calls and 30 frames all need the controller, but its error is logged once and not
        // on each attempt.
        EXPECT_EQ(CountLog(eng::Log::Level::Error, c.error), 1);
        // Clears the rig away before the next case; the Step is needed because destruction
        // finishes at the end of a frame.
        world.Destroy(a.gameObject());
        world.Step(kFrame);
    }
}

TEST_F(AnimatorTest, MissingTrackTargetWarnsOnceAndOtherTracksStillApply) {
    eng::Animator& a = MakeFisherman();
    world.Destroy(Child(a, "Body/Legs").gameObject());
    a.SetBool("walk", true);
    Steps(30);  // the walk track has nothing to move now
    a.SetLayerWeight(2, 1);
    a.SetBool("launch", true);  // keeps the finished cast from going back to Wait
    a.Play("Cast", 2, 1);
    Steps(2);
    // The walk track lacked its target for more than 30 frames, but was reported once.
    EXPECT_EQ(CountLog(eng::Log::Level::Warning, "animates \"Body/Legs\""), 1);
    // The angle is in radians. Cast played from its end holds 90 degrees, about 1.57, so the lost
    // legs did not stop the rod's track.
    EXPECT_GT(glm::angle(Child(a, "Rod").localRotation()), 1.0f);
}

// Targets are looked up once and kept; each change of the hierarchy that changes what a path
// names must move the object the path names now, and leave the one it named before alone.
TEST_F(AnimatorTest, TracksFollowTheObjectTheirPathNamesNow) {
    struct Case {
        const char* name;
        // When true, the old legs are freed at the end of the next frame, so the reference to them
        // must not be used after that.
        bool oldOneDestroyed;
        std::function<eng::Transform&(eng::World&, eng::Transform& body, eng::Transform& legs)> change;  // the new target
    };
    const std::vector<Case> cases = {
        {"destroyed and replaced", true,
         [](eng::World& w, eng::Transform& body, eng::Transform& legs) -> eng::Transform& {
             w.Destroy(legs.gameObject());
             return w.CreateObject("Legs", &body).transform();
         }},
        {"moved away, another moved in", false,
         [](eng::World& w, eng::Transform& body, eng::Transform& legs) -> eng::Transform& {
             legs.SetParent(nullptr);
             eng::GameObject& other = w.CreateObject("Legs");
             other.transform().SetParent(&body);
             return other.transform();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Animator& a = MakeFisherman();
        a.SetBool("walk", true);
        Steps(15);
        eng::Transform& legs = Child(a, "Body/Legs");
        // Fifteen frames put z near 0.5, which proves that the first target was found and in use
        // before the hierarchy changes.
        ASSERT_GT(legs.localPosition().z, 0.1f);
        eng::Transform& after = c.change(world, Child(a, "Body"), legs);
        // Read before the next Step, while even a destroyed object is still there to be read.
        const float left = legs.localPosition().z;
        Steps(15);
        EXPECT_GT(after.localPosition().z, 0.1f);
        if (!c.oldOneDestroyed) {
            // Exact equality shows that the track stopped writing to the object that moved away,
            // while its replacement moved.
            EXPECT_EQ(legs.localPosition().z, left);
            // These legs became a top-level object, so destroying the fisherman would not take
            // them along and they would remain in the world for good.
            if (!legs.parent()) world.Destroy(legs.gameObject());
        }
        world.Destroy(a.gameObject());
        Steps(1);
    }
}

// The controller path is compared every frame, a word at a time: a path edited in place (the
// same length, so the same buffer) must switch controllers whatever its length and wherever
// the edit falls, and writing the old path back must switch back.
TEST_F(AnimatorTest, AControllerPathEditedInPlaceSwitchesControllerWhateverItsLength) {
    struct Case {
        std::size_t length;
        std::size_t edit;  // the index of the one character that differs
    };
    // With 8-byte words the lengths fall below one word (1, 5, 7), on whole words (8, 16, 24) and
    // just past one (9, 17). The edits touch first, middle and last characters, including a lone
    // character after a full word.
    const Case cases[] = {{1, 0}, {5, 2}, {7, 6}, {8, 0}, {8, 7}, {9, 8}, {12, 3}, {15, 14},
                          {16, 0}, {16, 9}, {17, 16}, {23, 8}, {24, 23}, {31, 12}};
    for (const Case& c : cases) {
        const std::string first(c.length, 'p');
        std::string second = first;
        second[c.edit] = 'q';
        SCOPED_TRACE(second);
        // Makes a controller that holds the object at a constant x, so the position alone tells
        // which of the two files is in force.
        auto holding = [](float x) {
            return R"({"clips": [{"name": "Hold", "length": 1, "loop": true,
                                   "tracks": [{"path": "", "position": [[0, )" + std::to_string(x) + R"(, 0, 0]]}]}],
                      "layers": [{"name": "Base", "states": [{"name": "Hold", "clip": "Hold"}]}]})";
        };
        Write(first, holding(1));
        Write(second, holding(2));
        eng::GameObject& o = world.CreateObject("Holder");
        eng::Animator& a = o.AddComponent<eng::Animator>();
        a.controller = first;
        Steps(2);
        EXPECT_EQ(o.transform().localPosition().x, 1.0f);
        // Kept so that the test can prove below that assigning the old path reused this buffer. A
        // new address would make the change easy to notice and leave the in-place case untested.
        const char* buffer = a.controller.data();
        a.controller[c.edit] = 'q';
        Steps(1);
        EXPECT_EQ(o.transform().localPosition().x, 2.0f);
        a.controller = first;
        ASSERT_EQ(a.controller.data(), buffer);  // written over in place
        Steps(1);
        EXPECT_EQ(o.transform().localPosition().x, 1.0f);
        world.Destroy(o);
        Steps(1);
    }
}

// The scene names components by their registered types, so this relies on both registrations in
// SetUp. The controller field comes from the file instead of being assigned in code.
TEST_F(AnimatorTest, AnimatorFromASceneFileTakesItsControllerField) {
    std::ofstream(root_ / "scenes" / "anim.json") << R"({"objects": [
        {"name": "Fisherman", "components": [{"type": "Animator", "controller": "Animators/Fisherman"},
                                              {"type": "AnimEventProbe"}],
         "children": [{"name": "Rod"}]}]})";
    ASSERT_TRUE(world.LoadSceneFile("anim.json")) << (world.contentErrors().empty() ? "" : world.contentErrors()[0]);
    auto* a = test::FindComponent<eng::Animator>(world, "Fisherman");
    // Hides the fixture's member of the same name, which is still null here because MakeFisherman
    // was not called.
    auto* probe = test::FindComponent<EventProbe>(world, "Fisherman");
    ASSERT_TRUE(a && probe);
    a->SetLayerWeight(2, 1);
    a->SetBool("launch", true);
    Steps(30);
    EXPECT_EQ(probe->calls.size(), 1u);
}

}  // namespace
