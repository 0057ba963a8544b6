// The controller state machine on its own: transitions, exit times, triggers, clip time
// and which clip events are due on which frame.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim_controller.h"
#include "engine/anim_state_machine.h"
#include "platform/animation.h"

namespace {

// As a float this is slightly more than 1/60, about 0.0166666675. Summed in the machine's double
// time, 30 frames reach about 0.50000003, just past half a second, which is why events at 0.5 s
// are expected on frame 30 and not 31.
constexpr float kFrame = 1.0f / 60.0f;

// Parses a controller and runs its state machine, remembering which events fired on
// which advance (counted from 1).
class Machine {
public:
    // ADD_FAILURE marks the test failed but lets it run on; the ASSERT macros return, which a
    // constructor doesn't allow. After a parse error the controller is null and the machine is not
    // reset, so check controller before using the helpers where a parse may fail.
    explicit Machine(const std::string& json) {
        auto parse = eng::ParseAnimatorController(json, "test.json");
        for (const auto& e : parse.errors) ADD_FAILURE() << e;
        controller = parse.controller;
        if (controller) machine.Reset(*controller);
    }
    // Counting first makes the first call advance 1. The list is emptied before each step so that
    // log gains an event once. Function indices become names here, which lets tests compare by
    // name.
    void Advance(float dt = kFrame) {
        ++advances;
        fired.clear();
        machine.Advance(dt, fired);
        for (const auto& f : fired) log.push_back({controller->functions[static_cast<std::size_t>(f.event->function)], advances, f.layer});
    }
    // Takes n separate steps, not one of n * dt: transitions are checked per advance, and the
    // frame an event is logged on depends on the step size.
    void AdvanceMany(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Advance(dt);
    }
    const std::string& State(int layer = 0) const {
        return controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(machine.layer(layer).state)].name;
    }
    // Returns a writable reference, so tests can set a value directly. The name must exist, since
    // FindParameter gives -1 for an unknown one.
    eng::AnimParamValue& Param(const char* name) { return machine.parameter(controller->FindParameter(name)); }
    // normalizedTime is a fraction of the clip's length: 0.5 of a clip lasting 0.5 s starts it at
    // 0.25 s.
    void Play(const char* state, float normalizedTime = 0, int layer = 0) {
        machine.Play(layer, controller->FindState(layer, state), normalizedTime);
    }
    // The advances on which a function fired, in order. A number repeats when the event fired more
    // than once in that advance, through several loop passes or on two layers.
    std::vector<int> FramesOf(const std::string& function) const {
        std::vector<int> frames;
        for (const auto& l : log)
            if (l.function == function) frames.push_back(l.advance);
        return frames;
    }

    // Copied out of the fired list, which the next advance empties.
    struct Fired {
        std::string function;
        int advance;
        int layer;
    };
    // Shared ownership keeps the parsed data alive while the helpers look up names in it.
    std::shared_ptr<const eng::AnimatorController> controller;
    eng::AnimatorStateMachine machine;
    std::vector<eng::AnimFiredEvent> fired;
    // The whole history. Play and machine.Reset leave it and the advance count alone, so frame
    // numbers run on across them.
    std::vector<Fired> log;
    int advances = 0;
};

// Idle and Walk loop, Cast plays once and leaves by exit time, and Done has no clip. "launch"
// reaches Cast from Idle alone, while "again" reaches it from any state, Cast included. The Any
// State transitions come last in the list, so a test can tell their precedence from file order.
const char* kFisherman = R"({
  "parameters": [
    {"name": "walk", "type": "bool"},
    {"name": "speed", "type": "float", "default": 1},
    {"name": "count", "type": "int"},
    {"name": "launch", "type": "trigger"},
    {"name": "again", "type": "trigger"}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true,
     "events": [{"time": 0, "function": "IdleStart"}, {"time": 0.5, "function": "IdleMid"}]},
    {"name": "Cast", "length": 1, "events": [{"time": 0.5, "function": "FindFish"}]},
    {"name": "Walk", "length": 0.5, "loop": true}
  ],
  "layers": [{"name": "Base", "default": "Idle",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk", "speedParameter": "speed"},
               {"name": "Cast", "clip": "Cast"}, {"name": "Done"}],
    "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk"}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walk", "mode": "false"}]},
      {"from": "Idle", "to": "Cast", "conditions": [{"parameter": "launch"}]},
      {"from": "Cast", "to": "Done", "exitTime": 1},
      {"from": "Any State", "to": "Done", "conditions": [{"parameter": "count", "mode": "greater", "value": 2}]},
      {"from": "Any State", "to": "Cast", "canTransitionToSelf": true, "conditions": [{"parameter": "again"}]}
    ]}]
})";

// ---------------------------------------------------------------- conditions

struct ConditionCase {
    // Goes between quotes in the JSON, while set goes in bare, so that true and 0.6 stay a JSON
    // boolean and number.
    const char* type;
    const char* condition;  // JSON of the condition's mode and value
    const char* set;        // JSON default of the parameter
    // True when a single advance must move the layer from A to B.
    bool fires;
};

const ConditionCase kConditions[] = {
    {"bool", R"("mode": "true")", "true", true},
    {"bool", R"("mode": "true")", "false", false},
    {"bool", R"("mode": "false")", "false", true},
    {"bool", R"("mode": "false")", "true", false},
    {"float", R"("mode": "greater", "value": 0.5)", "0.6", true},
    {"float", R"("mode": "greater", "value": 0.5)", "0.5", false},
    {"float", R"("mode": "less", "value": 0.5)", "0.4", true},
    {"float", R"("mode": "less", "value": 0.5)", "0.5", false},
    {"int", R"("mode": "equals", "value": 3)", "3", true},
    {"int", R"("mode": "equals", "value": 3)", "2", false},
    {"int", R"("mode": "notEquals", "value": 3)", "2", true},
    {"int", R"("mode": "notEquals", "value": 3)", "3", false},
    {"int", R"("mode": "greater", "value": 3)", "4", true},
    {"int", R"("mode": "greater", "value": 3)", "3", false},
    {"int", R"("mode": "less", "value": -1)", "-2", true},
    {"int", R"("mode": "less", "value": -1)", "-1", false},
    // At the edges of the int range, where the value's float rounds past it.
    {"int", R"("mode": "equals", "value": 2147483647)", "2147483647", true},
    {"int", R"("mode": "less", "value": -2147483648)", "-2147483648", false},
    {"trigger", R"("mode": "trigger")", "true", true},
    {"trigger", R"("mode": "trigger")", "false", false},
};

class AnimationConditions : public ::testing::TestWithParam<ConditionCase> {};

// The value under test is the parameter's default, so nothing is written after Reset. One advance
// is enough, because a transition is taken on the advance that finds it ready.
TEST_P(AnimationConditions, DecideWhetherTheTransitionFires) {
    const ConditionCase& c = GetParam();
    std::string json = std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type + R"(", "default": )" + c.set +
                       R"(}], "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}],
                          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "p", )" +
                       c.condition + "}]}]}]}";
    Machine m(json);
    // State dereferences the controller, so a parse failure must stop the test here.
    ASSERT_NE(m.controller, nullptr);
    m.Advance();
    EXPECT_EQ(m.State(), c.fires ? "B" : "A") << c.type << " " << c.condition << " with " << c.set;
}

INSTANTIATE_TEST_SUITE_P(Table, AnimationConditions, ::testing::ValuesIn(kConditions));

TEST(AnimationStateMachine, AllConditionsOfATransitionMustHold) {
    Machine m(R"({"parameters": [{"name": "a", "type": "bool"}, {"name": "b", "type": "bool"}],
      "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "a"}, {"parameter": "b"}]}]}]})");
    // With a true and b still false the transition has to wait: conditions are joined by "and",
    // not "or".
    m.Param("a").b = true;
    m.Advance();
    EXPECT_EQ(m.State(), "A");
    m.Param("b").b = true;
    m.Advance();
    EXPECT_EQ(m.State(), "B");
}

TEST(AnimationStateMachine, BoolTransitionsGoBothWays) {
    Machine m(kFisherman);
    // walk is false by default, so Idle has no reason to leave.
    m.AdvanceMany(3);
    EXPECT_EQ(m.State(), "Idle");
    m.Param("walk").b = true;
    m.Advance();
    EXPECT_EQ(m.State(), "Walk");
    m.Param("walk").b = false;
    m.Advance();
    EXPECT_EQ(m.State(), "Idle");
}

// ---------------------------------------------------------------- triggers

TEST(AnimationStateMachine, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    Machine m(kFisherman);
    m.Param("launch").b = true;
    m.Advance();
    EXPECT_EQ(m.State(), "Cast");
    // Taking the transition clears the flag; left set, it would fire again the next time Idle is
    // entered.
    EXPECT_FALSE(m.Param("launch").b);
}

TEST(AnimationStateMachine, AnUnusedTriggerWaitsUntilAStateCanUseIt) {
    Machine m(kFisherman);
    m.Param("walk").b = true;
    m.Advance();
    ASSERT_EQ(m.State(), "Walk");
    m.Param("launch").b = true;  // Walk has no transition on it
    m.AdvanceMany(5);
    EXPECT_EQ(m.State(), "Walk");
    // Still set after five advances: a state with no use for a trigger doesn't clear it.
    EXPECT_TRUE(m.Param("launch").b);
    // Each of these advances takes one transition: the first returns to Idle because walk is
    // false, the second uses the waiting launch.
    m.Param("walk").b = false;
    m.Advance();  // back to Idle
    m.Advance();  // Idle takes the trigger
    EXPECT_EQ(m.State(), "Cast");
    EXPECT_FALSE(m.Param("launch").b);
}

// ---------------------------------------------------------------- exit time

TEST(AnimationStateMachine, ExitTimeOfAOneShotClipWaitsForThatTime) {
    Machine m(kFisherman);
    m.Play("Cast");
    // Exit times are checked against the time reached by earlier advances. Ten steps of 0.1f add
    // up to just over 1.0, and the eleventh finds the exit time reached.
    m.AdvanceMany(10, 0.1f);  // normalised time 1.0 reached by this advance
    EXPECT_EQ(m.State(), "Cast");
    m.Advance(0.1f);
    EXPECT_EQ(m.State(), "Done");
}

// The parameter turns true at 0.7, after 0.5 has gone by. The transition must not fire merely
// because the time is beyond 0.5; it waits for the next crossing, at 1.5.
TEST(AnimationStateMachine, ExitTimeOnALoopIsCheckedOncePerLoop) {
    Machine m(R"({"parameters": [{"name": "go", "type": "bool"}],
      "clips": [{"name": "Loop", "length": 1, "loop": true}],
      "layers": [{"name": "L", "states": [{"name": "A", "clip": "Loop"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 0.5, "conditions": [{"parameter": "go"}]}]}]})");
    m.AdvanceMany(7, 0.1f);  // 0.7: this loop's exit point has passed
    m.Param("go").b = true;
    // Steps 8 to 15. The last one brings the time just over 1.5, but the check comes before the
    // move, so A holds for one more advance.
    m.AdvanceMany(8, 0.1f);  // up to 1.5
    EXPECT_EQ(m.State(), "A");
    m.Advance(0.1f);  // the exit point 1.5 was crossed by the last advance
    EXPECT_EQ(m.State(), "B");
}

TEST(AnimationStateMachine, AnyStateComesFirstAndDoesNotRestartItsTarget) {
    Machine m(kFisherman);
    m.Param("walk").b = true;
    // Idle -> Walk is ready too and stands earlier in the file, so the result shows precedence,
    // not file order.
    m.Param("count").i = 3;
    m.Advance();
    EXPECT_EQ(m.State(), "Done");  // Any State beats Idle -> Walk
    // count stays at 3, so the Any State transition into Done is ready on each of these frames;
    // without canTransitionToSelf it is passed over while Done is the current state.
    m.AdvanceMany(30);
    EXPECT_EQ(m.State(), "Done");
    // One frame on entry and 30 more. Done has no clip, and its normalised time here equals
    // seconds.
    EXPECT_NEAR(m.machine.NormalizedTime(0), 31 * kFrame, 1e-4);  // never re-entered
}

TEST(AnimationStateMachine, AnyStateMayRestartItsTargetWhenAllowed) {
    Machine m(kFisherman);
    m.Play("Cast");
    m.AdvanceMany(20);
    m.Param("again").b = true;
    m.Advance();
    EXPECT_EQ(m.State(), "Cast");
    // The time goes back to zero and then takes this frame's step. Had Cast run on, it would be 21
    // frames in.
    EXPECT_NEAR(m.machine.NormalizedTime(0), kFrame, 1e-4);
}

// ---------------------------------------------------------------- events

TEST(AnimationStateMachine, EventHalfwayThroughASecondFiresOnFrame30) {
    Machine m(kFisherman);
    m.Play("Cast");
    // Running on to the end of the clip also shows that the event doesn't fire a second time.
    m.AdvanceMany(60);
    EXPECT_EQ(m.FramesOf("FindFish"), std::vector<int>{30});
}

TEST(AnimationStateMachine, LoopingClipFiresEachEventOncePerLoop) {
    Machine m(kFisherman);  // starts in the looping Idle
    m.AdvanceMany(180);
    // The event at 0 fires on entry and at every loop boundary, the last one exactly at 3 s.
    EXPECT_EQ(m.FramesOf("IdleStart"), (std::vector<int>{1, 60, 120, 180}));
    // The passes at 0.5, 1.5 and 2.5 s, 60 frames apart.
    EXPECT_EQ(m.FramesOf("IdleMid"), (std::vector<int>{30, 90, 150}));
}

TEST(AnimationStateMachine, ALongFrameFiresEveryPassItCovers) {
    Machine m(kFisherman);
    m.Advance(2.25f);  // 0, 0.5, 1, 1.5, 2
    // All five belong to one advance and come out in time order across the passes. Time 0 counts
    // because the state has just been entered.
    ASSERT_EQ(m.log.size(), 5u);
    EXPECT_EQ(m.log[0].function, "IdleStart");
    EXPECT_EQ(m.log[1].function, "IdleMid");
    EXPECT_EQ(m.log[4].function, "IdleStart");
    // An event exactly at the end of a step belongs to that step. 2.25 + 0.25 is exact in binary,
    // so 2.5 is met without rounding.
    m.Advance(0.25f);  // 2.5
    EXPECT_EQ(m.FramesOf("IdleMid"), (std::vector<int>{1, 1, 2}));
}

TEST(AnimationStateMachine, OneShotClipFiresOnceAndNotAfterItEnds) {
    Machine m(R"({"clips": [{"name": "C", "length": 0.5, "events": [{"time": 0.5, "function": "End"}]}],
      "layers": [{"name": "L", "states": [{"name": "A", "clip": "C"}]}]})");
    // Two seconds for a clip of half a second. The event sits at the very end, reached on frame
    // 30; time spent after that must not repeat it.
    m.AdvanceMany(120);
    EXPECT_EQ(m.FramesOf("End"), std::vector<int>{30});
}

TEST(AnimationStateMachine, EnteringByTransitionFiresEventsAtTimeZero) {
    Machine m(R"({"parameters": [{"name": "t", "type": "trigger"}],
      "clips": [{"name": "C", "length": 1, "events": [{"time": 0, "function": "Begin"}]}],
      "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B", "clip": "C"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "t"}]},
                        {"from": "B", "to": "A", "exitTime": 0.5}]}]})");
    m.AdvanceMany(5);
    m.Param("t").b = true;
    // B's time passes 0.5 on frame 35, and frame 36 takes the exit. A then waits through frame 65,
    // because the first trigger was used up on frame 6.
    m.AdvanceMany(60);  // into B on frame 6, back to A after half a second
    m.Param("t").b = true;
    m.Advance();
    EXPECT_EQ(m.FramesOf("Begin"), (std::vector<int>{6, 66}));
}

TEST(AnimationStateMachine, PlayFromANormalisedTimeSkipsEarlierEvents) {
    Machine m(kFisherman);
    m.Play("Cast", 0.75f);
    // The new time is visible straight after Play, before an advance.
    EXPECT_FLOAT_EQ(m.machine.NormalizedTime(0), 0.75f);
    // From 0.75 s the event at 0.5 s already lies behind, and a clip that doesn't loop won't come
    // round to it.
    m.AdvanceMany(30);
    EXPECT_TRUE(m.FramesOf("FindFish").empty());
    // Starting exactly on an event fires it on the next advance.
    m.Play("Cast", 0.5f);
    m.Advance();
    // Frame 31 because the count runs on over the second Play.
    EXPECT_EQ(m.FramesOf("FindFish"), std::vector<int>{31});
}

TEST(AnimationStateMachine, SpeedAndSpeedParameterScaleStateTime) {
    Machine m(kFisherman);
    m.Param("walk").b = true;
    m.Param("speed").f = 2;
    m.AdvanceMany(10, 0.01f);  // Walk lasts 0.5 s; 10 x 0.01 x 2 = 0.2 s
    // 0.2 s of a 0.5 s clip is 0.4. The first of the ten steps both enters Walk and moves it;
    // otherwise the total would be 0.18 s.
    EXPECT_NEAR(m.machine.NormalizedTime(0), 0.4f, 1e-4);
    m.Param("speed").f = -3;  // never runs backwards
    // A negative rate counts as zero, so ten steps leave the time where it was.
    m.AdvanceMany(10, 0.01f);
    EXPECT_NEAR(m.machine.NormalizedTime(0), 0.4f, 1e-4);
}

TEST(AnimationStateMachine, LayerOfWeightZeroRunsButFiresNoEvents) {
    Machine m(R"({"clips": [{"name": "C", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "F"}]}],
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "C"}]},
                 {"name": "Top", "weight": 0, "states": [{"name": "A", "clip": "C"}]}]})");
    // Both layers pass 0.5 s on frame 30, yet the log gets one entry.
    m.AdvanceMany(30);
    ASSERT_EQ(m.log.size(), 1u);
    EXPECT_EQ(m.log[0].layer, 0);
    // The silent layer keeps its time, so raising its weight later doesn't start its clip from the
    // beginning.
    EXPECT_NEAR(m.machine.NormalizedTime(1), 0.5f, 1e-4);
    m.machine.layer(1).weight = 1;
    m.AdvanceMany(60);
    // On frame 90 both layers fire, hence the repeat. The event that layer 1 passed silently on
    // frame 30 is not delivered late.
    EXPECT_EQ(m.FramesOf("F"), (std::vector<int>{30, 90, 90}));
}

TEST(AnimationStateMachine, ResetGoesBackToDefaults) {
    Machine m(kFisherman);
    m.Param("walk").b = true;
    m.Param("speed").f = 5;
    m.AdvanceMany(10);
    // Called on the machine itself, with the same controller. Before it, the layer was in Walk at
    // five times the rate.
    m.machine.Reset(*m.controller);
    EXPECT_EQ(m.State(), "Idle");
    EXPECT_FALSE(m.Param("walk").b);
    EXPECT_FLOAT_EQ(m.Param("speed").f, 1);
    EXPECT_FLOAT_EQ(m.machine.NormalizedTime(0), 0);
}

// Layers skip checking their transitions while no parameter has changed since nothing was
// ready. Driven by the setters, a machine must run exactly as one written through references
// (which checks everything every frame), whatever the parameters do: two layers sharing a
// trigger, exit times, Any State, numbers, and writes that change nothing.
TEST(AnimationStateMachine, SkippingSettledLayersChangesNothing) {
    // Both layers have a use for "hit": the first takes it from any state but Hit, the second also
    // needs speed above 1.5. A trigger used by one layer can therefore change what the other
    // finds.
    const char* json = R"({
      "parameters": [{"name": "walk", "type": "bool"}, {"name": "speed", "type": "float", "default": 1},
                     {"name": "count", "type": "int"}, {"name": "hit", "type": "trigger"}],
      "clips": [{"name": "Loop", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Step"}]},
                {"name": "Once", "length": 0.3, "events": [{"time": 0.1, "function": "Swing"}]}],
      "layers": [
        {"name": "Walk", "states": [{"name": "Stand"}, {"name": "Walk", "clip": "Loop", "speedParameter": "speed"},
                                    {"name": "Hit", "clip": "Once"}],
         "transitions": [{"from": "Stand", "to": "Walk", "conditions": [{"parameter": "walk"}]},
                         {"from": "Walk", "to": "Stand", "conditions": [{"parameter": "walk", "mode": "false"}]},
                         {"from": "Any State", "to": "Hit", "conditions": [{"parameter": "hit"}]},
                         {"from": "Hit", "to": "Stand", "exitTime": 1}]},
        {"name": "Count", "states": [{"name": "Low"}, {"name": "High", "clip": "Loop"}, {"name": "Fast", "clip": "Once"}],
         "transitions": [{"from": "Low", "to": "High", "conditions": [{"parameter": "count", "mode": "greater", "value": 2}]},
                         {"from": "High", "to": "Low", "conditions": [{"parameter": "count", "mode": "less", "value": 1}]},
                         {"from": "Any State", "to": "Fast", "conditions": [{"parameter": "speed", "mode": "greater", "value": 1.5},
                                                                           {"parameter": "hit"}]},
                         {"from": "Fast", "to": "Low", "conditions": [{"parameter": "speed", "mode": "less", "value": 1.5}]}]}]
    })";
    // The text is parsed twice, so the two machines share no controller.
    Machine settling(json), checking(json);
    const int walk = settling.controller->FindParameter("walk"), speed = settling.controller->FindParameter("speed"),
              count = settling.controller->FindParameter("count"), hit = settling.controller->FindParameter("hit");
    eng::AnimParamValue* written[4];
    for (int p = 0; p < 4; ++p) written[p] = &checking.machine.parameter(p);  // kept and written later
    // A fixed seed: the C++ standard defines the output of mt19937, so a failing frame number can
    // be reproduced.
    std::mt19937 random(11);
    int transitions = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        switch (random() % 12) {  // most frames change nothing, as in play
            case 0: {
                bool b = random() % 2;
                settling.machine.SetBool(walk, b);
                written[walk]->b = b;
                break;
            }
            case 1: {
                // 0 to 2 in halves. The limit of 1.5 is itself drawn, and there Fast is neither
                // entered nor left.
                float f = static_cast<float>(random() % 5) * 0.5f;
                settling.machine.SetFloat(speed, f);
                written[speed]->f = f;
                break;
            }
            case 2: {
                // -1 to 3. A 3 makes Low -> High ready, and -1 or 0 makes High -> Low ready; 1 and
                // 2 change the value without making either ready.
                int i = static_cast<int>(random() % 5) - 1;
                settling.machine.SetInt(count, i);
                written[count]->i = i;
                break;
            }
            case 3:
                // A trigger's flag is held as a bool, so SetBool raises it. The test doesn't lower
                // it; that is left to the transitions.
                settling.machine.SetBool(hit, true);
                written[hit]->b = true;
                break;
            default: break;
        }
        std::vector<int> before = {settling.machine.layer(0).state, settling.machine.layer(1).state};
        settling.Advance();
        checking.Advance();
        for (int l = 0; l < 2; ++l) {
            ASSERT_EQ(settling.State(l), checking.State(l)) << "layer " << l << " frame " << frame;
            // Compared as bits, so a difference of one rounding step would show.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(settling.machine.layer(l).time),
                      std::bit_cast<std::uint64_t>(checking.machine.layer(l).time)) << "layer " << l << " frame " << frame;
            // The comparison adds 1 for a change of state.
            transitions += settling.machine.layer(l).state != before[static_cast<std::size_t>(l)];
        }
        // as_const selects the const overload. A plain call would hand out a writable reference on
        // the settling machine too, and it would no longer be the one that skips checks.
        ASSERT_EQ(std::as_const(settling.machine).parameter(hit).b, written[hit]->b) << "frame " << frame;
    }
    // Fatal, as the loop below indexes both logs with one counter.
    ASSERT_EQ(settling.log.size(), checking.log.size());
    for (std::size_t i = 0; i < settling.log.size(); ++i) {
        EXPECT_EQ(settling.log[i].function, checking.log[i].function);
        EXPECT_EQ(settling.log[i].advance, checking.log[i].advance);
    }
    // Guards against a sequence in which nothing happens and the comparisons hold trivially.
    EXPECT_GT(transitions, 200) << "the sequence should move both layers about";
}

// A settled layer keeps its state's rate and clip; playing a state (another, or the same one
// again) must drop them. Driven by setters and Play, a machine must run exactly as one whose
// parameters are written through references, which never settles.
TEST(AnimationStateMachine, PlayingAStateOnASettledLayerTakesThatStatesRateAndClip) {
    // The states run at different rates: Stand at 1, Walk at the speed parameter and Swing at a
    // fixed 3. Time or events go wrong at once if a rate or clip is carried over from the state
    // before.
    const char* json = R"({
      "parameters": [{"name": "walk", "type": "bool"}, {"name": "speed", "type": "float", "default": 2}],
      "clips": [{"name": "Loop", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Step"}]},
                {"name": "Once", "length": 0.3, "events": [{"time": 0.1, "function": "Swing"}]}],
      "layers": [{"name": "Base", "states": [{"name": "Stand"}, {"name": "Walk", "clip": "Loop", "speedParameter": "speed"},
                                              {"name": "Swing", "clip": "Once", "speed": 3}],
                  "transitions": [{"from": "Stand", "to": "Walk", "conditions": [{"parameter": "walk"}]}]}]
    })";
    // Settled in Stand (rate 1, no clip), then played into Walk at the speed parameter's 2.
    {
        Machine m(json);
        // walk is false, so nothing is ready and the layer can settle. No parameter is set before
        // Play, so Play alone has to end the settled condition.
        m.AdvanceMany(3);
        m.Play("Walk");
        m.Advance();
        EXPECT_EQ(m.State(), "Walk");
        // One step at rate 2 from zero. With Stand's rate kept it would be half of this.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(m.machine.layer(0).time),
                  std::bit_cast<std::uint64_t>(static_cast<double>(kFrame) * 2.0f));
        m.AdvanceMany(20);
        // Seven frames at 2x give 0.233 s and eight give 0.267 s; the three frames in Stand make
        // that advance 11. The 21 frames in Walk reach 0.7 s, short of the next Step at 0.75 s.
        EXPECT_EQ(m.FramesOf("Step"), (std::vector<int>{11}));  // 0.25 s at 2x: the 8th frame of Walk
    }
    Machine settling(json), checking(json);
    const int walk = settling.controller->FindParameter("walk"), speed = settling.controller->FindParameter("speed");
    eng::AnimParamValue* written[2] = {&checking.machine.parameter(walk), &checking.machine.parameter(speed)};
    const char* states[] = {"Stand", "Walk", "Swing"};
    std::mt19937 random(5);
    for (int frame = 0; frame < 3000; ++frame) {
        // Half of the ten values do nothing, which leaves the layer frames in which to settle
        // between changes.
        switch (random() % 10) {
            case 0: {
                bool b = random() % 2;
                settling.machine.SetBool(walk, b);
                written[0]->b = b;
                break;
            }
            case 1: {
                // 0, 0.75, 1.5 or 2.25; at 0 Walk stands still.
                float f = static_cast<float>(random() % 4) * 0.75f;
                settling.machine.SetFloat(speed, f);
                written[1]->f = f;
                break;
            }
            case 2:
            case 3: {
                // May draw the current state, which covers playing the same one again.
                const char* state = states[random() % 3];
                // In Swing, 0.25 starts at 0.075 s, before the event at 0.1 s, and 0.5 starts at
                // 0.15 s, past it. In Walk, 0.5 lands exactly on Step at 0.25 s.
                float at = static_cast<float>(random() % 4) * 0.25f;
                settling.Play(state, at);
                checking.Play(state, at);
                break;
            }
            case 4: {
                // 0 or 1. At 0 the layer's time runs but its events stay silent, so the logs must
                // agree on when firing stops and resumes.
                float weight = static_cast<float>(random() % 2);
                settling.machine.layer(0).weight = weight;
                checking.machine.layer(0).weight = weight;
                break;
            }
            default: break;
        }
        settling.Advance();
        checking.Advance();
        ASSERT_EQ(settling.State(), checking.State()) << "frame " << frame;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(settling.machine.layer(0).time),
                  std::bit_cast<std::uint64_t>(checking.machine.layer(0).time)) << "frame " << frame;
    }
    ASSERT_EQ(settling.log.size(), checking.log.size());
    for (std::size_t i = 0; i < settling.log.size(); ++i) {
        EXPECT_EQ(settling.log[i].function, checking.log[i].function);
        EXPECT_EQ(settling.log[i].advance, checking.log[i].advance);
    }
    // Two empty logs would match as well, so both events must have fired often for the comparison
    // to mean something.
    EXPECT_GT(settling.FramesOf("Swing").size(), 20u);
    EXPECT_GT(settling.FramesOf("Step").size(), 20u);
}

}  // namespace
