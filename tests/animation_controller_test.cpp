// Animator controller files: what a good file turns into, and a clear error for each way
// a file can be wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/anim_controller.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

// Substring match, so an expected text may leave out what surrounds the part it checks. An empty
// list gives false: a parse that reported nothing can't satisfy an expected error.
bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Ends each entry with a newline so a failure message shows one error per line; an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// The tests below read this content by index, so moving an entry breaks them. Cast lists its
// events out of time order and names CatchActive twice, Base names no default state, and Fishing
// names one that isn't its first, so sorting, the shared function table and both default rules
// have something to act on. The cache tests write the same text to disk.
const char* kGood = R"({
  "parameters": [
    {"name": "walk", "type": "bool", "default": true},
    {"name": "speed", "type": "float", "default": 1.5},
    {"name": "count", "type": "int", "default": 4},
    {"name": "hit", "type": "trigger"}
  ],
  "clips": [
    {"name": "Cast", "length": 2, "events": [
      {"time": 1.5, "function": "CatchActive", "int": 3},
      {"time": 0.5, "function": "FindFish"},
      {"time": 1.0, "function": "CatchActive", "float": 0.25},
      {"time": 2.0, "function": "Say", "string": "hello"}],
     "tracks": [{"path": "Rod/Tip", "position": [[0, 0, 0, 0], [2, 0, 4, 0]], "scale": [[1, 2, 2, 2]]}]},
    {"name": "Idle", "length": 1, "loop": true}
  ],
  "layers": [
    {"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Empty"}]},
    {"name": "Fishing", "weight": 0, "default": "Cast",
     "states": [{"name": "Wait"}, {"name": "Cast", "clip": "Cast", "speed": 2, "speedParameter": "speed"}],
     "transitions": [
       {"from": "Wait", "to": "Cast", "conditions": [{"parameter": "walk", "mode": "false"}, {"parameter": "hit"}], "duration": 0.25},
       {"from": "Cast", "to": "Wait", "exitTime": 0.9},
       {"from": "Any State", "to": "Wait", "canTransitionToSelf": true,
        "conditions": [{"parameter": "count", "mode": "equals", "value": 7}, {"parameter": "speed", "mode": "less", "value": 0.5}]}]}
  ]
})";

// Checks that names in the text have become positions: "speed" is parameter 1, "Cast" is state 1
// of layer 1, and "Any State" is a marker rather than a position.
TEST(AnimationControllerParse, GoodFileResolvesNamesToIndicesOnce) {
    eng::AnimatorControllerParse parse = eng::ParseAnimatorController(kGood, "good.json", "Animators/Good");
    // Fatal, because the next line dereferences the controller; the errors are printed to explain
    // a null one.
    ASSERT_NE(parse.controller, nullptr) << Joined(parse.errors);
    const eng::AnimatorController& c = *parse.controller;
    EXPECT_EQ(c.path, "Animators/Good");

    ASSERT_EQ(c.parameters.size(), 4u);
    EXPECT_TRUE(c.parameters[0].defaultValue.b);
    EXPECT_FLOAT_EQ(c.parameters[1].defaultValue.f, 1.5f);
    EXPECT_EQ(c.parameters[2].defaultValue.i, 4);
    EXPECT_EQ(c.parameters[3].type, eng::AnimParamType::Trigger);
    EXPECT_EQ(c.FindParameter("count"), 2);
    // Lookup is case-sensitive, and a name that isn't there gives -1.
    EXPECT_EQ(c.FindParameter("Count"), -1);

    // Events come out in time order, with one function table entry per name.
    const eng::AnimClip& cast = c.clips[0];
    // Sizes are asserted before elements are read, since an index past the end would be undefined
    // behaviour rather than a test failure.
    ASSERT_EQ(cast.events.size(), 4u);
    std::vector<float> times;
    for (const auto& e : cast.events) times.push_back(e.time);
    // The file gives 1.5, 0.5, 1.0, 2.0. Halves are exact in binary floating point, so comparing
    // with == needs no tolerance.
    EXPECT_EQ(times, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(c.functions.size(), 3u);
    // After sorting, index 1 is the event at 1.0 s, third in the file. Its float argument, checked
    // below, shows that arguments travel with their events: the int 3 stays with the 1.5 s event
    // at index 2.
    EXPECT_EQ(c.functions[static_cast<std::size_t>(cast.events[1].function)], "CatchActive");
    EXPECT_EQ(cast.events[1].function, cast.events[2].function);
    EXPECT_EQ(cast.events[1].argument.kind, eng::OpArg::Kind::Float);
    EXPECT_FLOAT_EQ(cast.events[1].argument.f, 0.25f);
    EXPECT_EQ(cast.events[2].argument.kind, eng::OpArg::Kind::Int);
    EXPECT_EQ(cast.events[2].argument.i, 3);
    EXPECT_EQ(cast.events[3].argument.s, "hello");
    // FindFish has no argument key, which is valid and gives kind None.
    EXPECT_EQ(cast.events[0].argument.kind, eng::OpArg::Kind::None);
    ASSERT_EQ(cast.tracks.size(), 1u);
    EXPECT_EQ(cast.tracks[0].path, "Rod/Tip");
    EXPECT_EQ(cast.tracks[0].position.size(), 2u);
    // The track keys position and scale only; a property left out is an empty key list, not an
    // error.
    EXPECT_TRUE(cast.tracks[0].rotation.empty());

    ASSERT_EQ(c.layers.size(), 2u);
    EXPECT_EQ(c.layers[0].defaultState, 0);  // first state when none is named
    EXPECT_FLOAT_EQ(c.layers[0].weight, 1);
    // State "Empty" names no clip, which is allowed; -1 stands for that.
    EXPECT_EQ(c.layers[0].states[1].clip, -1);
    const eng::AnimLayer& fishing = c.layers[1];
    EXPECT_FLOAT_EQ(fishing.weight, 0);
    EXPECT_EQ(fishing.defaultState, 1);
    EXPECT_EQ(c.FindState(1, "Cast"), 1);
    // States are looked up within one layer, so Cast in layer 1 isn't found through layer 0.
    EXPECT_EQ(c.FindState(0, "Cast"), -1);
    EXPECT_EQ(fishing.states[1].speedParameter, 1);
    ASSERT_EQ(fishing.transitions.size(), 3u);
    EXPECT_EQ(fishing.transitions[0].conditions[0].mode, eng::AnimConditionMode::False);
    // This condition leaves its mode out; for a trigger parameter that means Trigger.
    EXPECT_EQ(fishing.transitions[0].conditions[1].mode, eng::AnimConditionMode::Trigger);
    // A flag records whether exitTime was given. Transition 1 has one and no conditions,
    // transition 0 the reverse; a transition with neither is refused, as the bad cases show.
    EXPECT_TRUE(fishing.transitions[1].hasExitTime);
    EXPECT_FALSE(fishing.transitions[0].hasExitTime);
    EXPECT_EQ(fishing.transitions[2].from, eng::kAnyState);
    EXPECT_TRUE(fishing.transitions[2].canTransitionToSelf);
}

// One broken file and the error it must produce. Each row runs as a test of its own, so a failing
// row doesn't hide the others.
struct BadCase {
    // Becomes part of the test's name once other characters turn into underscores, so two names
    // must still differ after that.
    const char* name;
    // Parsed under the file name "bad.json", which is why an expected error can begin with it.
    const char* json;
    const char* error;  // must appear in one of the errors
};

// A minimal valid body around the broken part keeps each case about one mistake.
const BadCase kBadCases[] = {
    {"malformed", R"({"layers": [)", "bad.json: not valid JSON at line 1, column 13: "},
    {"not an object", R"([1, 2])", "bad.json: (root): expected an object"},
    {"no layers", R"({"parameters": []})", "bad.json: layers: missing"},
    {"empty layers", R"({"layers": []})", "bad.json: layers: a controller needs at least one layer"},
    {"unknown root field", R"({"layers": [{"name": "L", "states": [{"name": "A"}]}], "layer": 1})",
     "bad.json: layer: unknown field"},
    {"misspelt transition field",
     R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exittime": 1}]}]})",
     "bad.json: layers[0].transitions[0].exittime: unknown field"},
    {"default state missing", R"({"layers": [{"name": "L", "default": "Nope", "states": [{"name": "A"}]}]})",
     "bad.json: layers[0].default: no state \"Nope\" in layer \"L\""},
    {"transition to unknown state",
     R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
     "bad.json: layers[0].transitions[0].to: no state \"B\" in layer \"L\""},
    {"transition from unknown state",
     R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "Z", "to": "A", "exitTime": 1}]}]})",
     "bad.json: layers[0].transitions[0].from: no state \"Z\""},
    {"transition that never waits",
     R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
     "bad.json: layers[0].transitions[0]: a transition needs conditions or an exit time"},
    {"negative exit time",
     R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": -1}]}]})",
     "layers[0].transitions[0].exitTime: must not be negative"},
    {"unknown clip", R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "Missing"}]}]})",
     "bad.json: layers[0].states[0].clip: no clip named \"Missing\""},
    {"duplicate state", R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})",
     "layers[0].states[1].name: state \"A\" is declared twice"},
    {"state named Any State", R"({"layers": [{"name": "L", "states": [{"name": "Any State"}]}]})",
     "layers[0].states[0].name: \"Any State\" is reserved"},
    {"speed parameter of the wrong type",
     R"({"parameters": [{"name": "b", "type": "bool"}], "layers": [{"name": "L", "states": [{"name": "A", "speedParameter": "b"}]}]})",
     "layers[0].states[0].speedParameter: no float parameter named \"b\""},
    {"unknown parameter type", R"({"parameters": [{"name": "x", "type": "vector"}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "parameters[0].type: unknown parameter type \"vector\""},
    {"duplicate parameter",
     R"({"parameters": [{"name": "x", "type": "bool"}, {"name": "x", "type": "int"}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "parameters[1].name: parameter \"x\" is declared twice"},
    {"int default not whole",
     R"({"parameters": [{"name": "x", "type": "int", "default": 1.5}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "parameters[0].default: expected a whole number"},
    {"condition on unknown parameter",
     R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "ghost"}]}]}]})",
     "layers[0].transitions[0].conditions[0].parameter: no parameter named \"ghost\""},
    {"mode that does not fit the type",
     R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "f", "mode": "equals", "value": 1}]}]}]})",
     "conditions[0].mode: mode \"equals\" does not fit the float parameter \"f\""},
    {"numeric condition without value",
     R"({"parameters": [{"name": "n", "type": "int"}], "layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n", "mode": "greater"}]}]}]})",
     "conditions[0].value: missing"},
    {"clip without length", R"({"clips": [{"name": "C"}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "bad.json: clips[0].length: missing"},
    {"clip of zero length", R"({"clips": [{"name": "C", "length": 0}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "clips[0].length: must be greater than 0"},
    {"event after the clip's end",
     R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 1.5, "function": "F"}]}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "clips[0].events[0].time: must lie within the clip"},
    {"event without function",
     R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 0.5}]}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "clips[0].events[0].function: missing"},
    {"event with two arguments",
     R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 0.5, "function": "F", "int": 1, "string": "x"}]}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "clips[0].events[0]: an event takes one argument"},
    {"key out of order",
     R"({"clips": [{"name": "C", "length": 1, "tracks": [{"path": "A", "position": [[0.5, 0, 0, 0], [0.2, 1, 1, 1]]}]}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "clips[0].tracks[0].position[1]: keys must be in ascending time"},
    {"key of the wrong shape",
     R"({"clips": [{"name": "C", "length": 1, "tracks": [{"path": "A", "scale": [[0, 1, 1]]}]}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "clips[0].tracks[0].scale[0]: expected [time, x, y, z]"},
    {"track with no keys", R"({"clips": [{"name": "C", "length": 1, "tracks": [{"path": "A"}]}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "clips[0].tracks[0]: a track needs position, rotation or scale keys"},
    {"layer weight out of range", R"({"layers": [{"name": "L", "weight": 2, "states": [{"name": "A"}]}]})",
     "layers[0].weight: must lie within 0 to 1"},
    {"states not a list", R"({"layers": [{"name": "L", "states": {"A": {}}}]})", "layers[0].states: expected an array"},
};

// Holds no state; it ties the BadCase parameter type to the TEST_P below.
class AnimationControllerBadContent : public ::testing::TestWithParam<BadCase> {};

// A row passes when no controller comes back and at least one error contains the expected text.
// Further errors are allowed, so a mistake may have follow-up messages.
TEST_P(AnimationControllerBadContent, IsRefusedWithFileAndField) {
    const BadCase& c = GetParam();
    eng::AnimatorControllerParse parse = eng::ParseAnimatorController(c.json, "bad.json");
    EXPECT_EQ(parse.controller, nullptr);
    EXPECT_TRUE(AnyContains(parse.errors, c.error)) << "wanted: " << c.error << "\ngot:\n" << Joined(parse.errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationControllerBadContent, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             // GoogleTest doesn't accept spaces or quotes in these names, so
                             // "event after the clip's end" runs as event_after_the_clip_s_end.
                             std::string name = info.param.name;
                             // The cast matters: std::isalnum is undefined for negative values
                             // other than EOF, and char may be signed.
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

// Mixes an unknown default state X, an unknown clip Y and an unknown target state Z. The parser
// has to carry on after each one to list all three.
TEST(AnimationControllerParse, ReportsEveryErrorNotJustTheFirst) {
    eng::AnimatorControllerParse parse = eng::ParseAnimatorController(
        R"({"layers": [{"name": "L", "default": "X", "states": [{"name": "A", "clip": "Y"}],
            "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]}]})",
        "bad.json");
    EXPECT_EQ(parse.controller, nullptr);
    // The exact count also rules out one mistake being reported twice.
    EXPECT_EQ(parse.errors.size(), 3u) << Joined(parse.errors);
}

// Controllers by resource path from a temporary content folder.
class AnimationControllerCache : public ::testing::Test {
protected:
    // Content root, controller cache and log are shared by the whole process, so each test points
    // them at a fresh folder and empties them. The order counts: the old root must be read before
    // it is replaced, and clearing the log last leaves just what the test body causes.
    void SetUp() override {
        previousRoot_ = eng::Resources::ContentRoot();
        std::random_device random;
        // create_directory returns false when the folder already exists, so a name in use leads to
        // another random number. Other failures throw from this overload and so end the loop.
        do {
            root_ = fs::temp_directory_path() / ("reelport-anim-" + std::to_string(random()));
        } while (!fs::create_directory(root_));
        // Write relies on these folders, as an ofstream doesn't create missing ones.
        fs::create_directories(root_ / "resources" / "Animators");
        eng::Resources::SetContentRoot(root_.string());
        // Several tests load "Animators/Good", so a controller left in the cache could be returned
        // in place of the file written here.
        eng::UnloadAnimatorControllers();
        eng::Log::Clear();
    }
    // Undoes SetUp, so later tests in the process see the old content root and no controllers from
    // the temporary folder.
    void TearDown() override {
        eng::UnloadAnimatorControllers();
        eng::Resources::SetContentRoot(previousRoot_);
        std::error_code ignored;
        // This overload reports a failed delete through the error code instead of throwing, so a
        // leftover folder can't fail a test that passed.
        fs::remove_all(root_, ignored);
    }
    // Takes the path as the loader does, without ".json". The temporary stream is destroyed at the
    // end of the statement, which flushes and closes the file, so a load on the next line reads
    // the full text. Opening truncates, so a second Write to a path replaces its content.
    void Write(const std::string& resourcePath, const std::string& text) {
        std::ofstream(root_ / "resources" / (resourcePath + ".json")) << text;
    }
    // Texts of the error entries logged since SetUp cleared the log. Other levels are left out so
    // that they can't upset the counts.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& e : eng::Log::Entries())
            if (e.level == eng::Log::Level::Error) out.push_back(e.text);
        return out;
    }

    fs::path root_;
    // Content root in force before the test, kept for TearDown.
    std::string previousRoot_;
};

TEST_F(AnimationControllerCache, LoadsByResourcePathOnceForTheRun) {
    Write("Animators/Good", kGood);
    auto first = eng::LoadAnimatorController("Animators/Good");
    ASSERT_NE(first, nullptr) << Joined(Errors());
    EXPECT_EQ(first->path, "Animators/Good");
    // Rewriting the file changes nothing until the cache is dropped.
    Write("Animators/Good", "{}");
    // "{}" has no layers and would be refused if it were read, so getting the same pointer back
    // shows that this call used the cache.
    EXPECT_EQ(eng::LoadAnimatorController("Animators/Good"), first);
    EXPECT_TRUE(Errors().empty());
}

// A failed load is remembered too: both calls return null but the second adds no error, so code
// that asks again and again doesn't fill the log.
TEST_F(AnimationControllerCache, MissingFileIsOneErrorNamingTheFile) {
    EXPECT_EQ(eng::LoadAnimatorController("Animators/Nope"), nullptr);
    EXPECT_EQ(eng::LoadAnimatorController("Animators/Nope"), nullptr);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    // The caller gives no extension; the message has to name the file that was looked for.
    EXPECT_NE(errors[0].find("Animators/Nope.json"), std::string::npos) << errors[0];
}

// The same rule for a file that exists but fails to parse. It holds a single mistake, so the first
// call logs one entry and the second must add none.
TEST_F(AnimationControllerCache, BrokenFileIsLoggedOnceWithItsField) {
    Write("Animators/Bad", R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})");
    EXPECT_EQ(eng::LoadAnimatorController("Animators/Bad"), nullptr);
    EXPECT_EQ(eng::LoadAnimatorController("Animators/Bad"), nullptr);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find("Animators/Bad.json: layers[0].transitions[0].to: no state \"B\""), std::string::npos)
        << errors[0];
}

// The file is really there, so following ".." would reach it and succeed; the null result shows
// that the path itself is refused.
TEST_F(AnimationControllerCache, PathsCannotLeaveTheContentFolder) {
    Write("Animators/Good", kGood);
    EXPECT_EQ(eng::LoadAnimatorController("../resources/Animators/Good"), nullptr);
    EXPECT_EQ(eng::LoadAnimatorController("/etc/passwd"), nullptr);
    // Two different paths, so each logs its own error, unlike the repeated paths in the tests
    // above.
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
