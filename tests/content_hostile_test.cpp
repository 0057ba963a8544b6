// Content files a careless or hostile author could write: each gives a clear authoring
// error, in the game and in the checker alike, and never a crash or a silent value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/anim_controller.h"
#include "platform/animation.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace {

// Gives the tests a field for each kind of number they misuse, plus a template reference. A case
// picks the reader it exercises simply by naming the field in its JSON.
class NumberProbe : public eng::Component {
public:
    int count = 7;
    float speed = 1;
    eng::Vec3 offset{0, 0, 0};
    eng::Color tint{1, 1, 1, 1};
    eng::Curve curve;
    eng::Template* spawn = nullptr;
    void Fields(eng::Fields& f) override {
        f("count", count);
        f("speed", speed);
        f("offset", offset);
        f("tint", tint);
        f("curve", curve);
        f("spawn", spawn);
    }
};

class HostileContentTest : public ::testing::Test {
protected:
    // The type has to be registered before a scene names it, or the load would fail for an unknown
    // component instead of the number under test. The content root then points at a fresh folder,
    // so a test sees the files it wrote itself.
    void SetUp() override {
        eng::RegisterEngineTypes();
        eng::Registry::Get().AddComponent<NumberProbe>("NumberProbe");
        dir = test::MakeTempDir("hostile");
        eng::Resources::SetContentRoot(dir.string());
    }
    // The content root and the loaded controllers outlive the fixture object, so both are put back
    // for whichever test runs next in the process. The folder goes last, once nothing points at
    // it.
    void TearDown() override {
        eng::Resources::SetContentRoot(REELPORT_CONTENT_DIR_FOR_TESTS);
        eng::UnloadAnimatorControllers();
        std::filesystem::remove_all(dir);
    }
    // Loads `text` as a scene of its own; returns the errors.
    std::vector<std::string> LoadScene(const std::string& text) {
        test::WriteFile(dir / "scenes/probe.json", text);
        // A new world per call keeps the errors of one case out of the count of the next. It ends
        // with this call, so the errors are returned by value. EXPECT is used below because a
        // fatal gtest assertion cannot stand in a function that returns a value.
        eng::World world;
        EXPECT_FALSE(world.LoadSceneFile("probe.json"));
        return world.contentErrors();
    }
    std::filesystem::path dir;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// `depth` objects, each the only child of the one before.
std::string NestedObjects(int depth, const std::string& innermost = "{\"name\": \"Leaf\"}") {
    std::string text;
    // One object costs two JSON levels, its own braces and the "children" array. A depth of 2
    // gives an N holding an N holding the innermost text, which is four JSON levels around it.
    for (int i = 0; i < depth; ++i) text += "{\"name\": \"N\", \"children\": [";
    text += innermost;
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST_F(HostileContentTest, MalformedSceneFilesGiveOneClearError) {
    struct Case {
        const char* name;
        std::string scene;
        const char* error;
    };
    // The padding is plain spaces inside an otherwise valid, empty list, so size is the one thing
    // wrong: 2097152 bytes of it against a cap of 1048576.
    const std::string bigFile = "{\"objects\": [" + std::string(2 * 1024 * 1024, ' ') + "]}";
    // Columns count from 1 and point at the offending text: 40 characters precede 1e400 in the
    // first case, hence column 41, and 26 precede the stray bracket in the second, hence 27. The
    // expected texts are fragments, so the last case can stop after three of its 300 letters.
    const std::vector<Case> cases = {
        {"number beyond double range", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "probe.json: not valid JSON at line 1, column 41: the number 1e400 is out of range"},
        {"syntax error", R"({"objects": [{"name": "A",]})", "probe.json: not valid JSON at line 1, column 27: syntax error"},
        {"children nested past the JSON limit", "{\"objects\": [" + NestedObjects(12000) + "]}",
         "probe.json: not valid JSON: nests deeper than 256 levels"},
        {"arrays nested past the JSON limit", "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "probe.json: not valid JSON: nests deeper than 256 levels"},
        {"file over the size cap", bigFile, "larger than 1048576 bytes"},
        {"template path with a part past the file-name limit",
         "{\"objects\": [{\"template\": \"" + std::string(300, 'x') + "\"}]}", "no object template \"xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors = LoadScene(c.scene);
        // This must be fatal, since the next line indexes the first error. It also ends the loop
        // at the first bad case, and the trace above says which one that was.
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(HostileContentTest, ObjectsNestDeeperThanTheLimitOnlyThroughTemplates) {
    // 100 levels in the scene load; 100 more through a template are too deep.
    eng::World fine;
    // 100 objects make 200 JSON levels. With the outer object, its array and the leaf that is 203,
    // under the parser's 256, and the 101 objects are under the limit of 128.
    test::WriteFile(dir / "scenes/deep.json", "{\"objects\": [" + NestedObjects(100) + "]}");
    EXPECT_TRUE(fine.LoadSceneFile("deep.json")) << Joined(fine.contentErrors());
    // Builds the full path to the leaf: 100 names of N joined by slashes, then Leaf. Finding it
    // shows that the whole chain was built, not just that the load reported success.
    std::string leaf = "N";
    for (int i = 1; i < 100; ++i) leaf += "/N";
    EXPECT_NE(fine.Find(leaf + "/Leaf"), nullptr);

    test::WriteFile(dir / "resources/Deep.json", "{\"template\": " + NestedObjects(100) + "}");
    // Neither file is too deep by itself, at 202 and 203 JSON levels, so the JSON limit cannot be
    // what stops this load. The count has to carry on from the scene into the template, where 100
    // objects on top of 100 pass 128.
    std::vector<std::string> errors = LoadScene("{\"objects\": [" + NestedObjects(100, "{\"template\": \"Deep\"}") + "]}");
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find("objects nest deeper than 128 levels"), std::string::npos) << errors[0];
}

TEST_F(HostileContentTest, NumbersOutsideTheirFieldsRangeAreErrors) {
    struct Case {
        const char* field;
        const char* value;
        const char* error;
    };
    // The integers sit just outside the 32-bit range, except the first, 2^64 - 1, which a careless
    // narrowing would turn into -1. 1e39 fits a double but not a float, whose maximum is about
    // 3.4e38, so it gets through the JSON parser and the field has to refuse it. In a vector,
    // colour or curve, one such number spoils the whole value, and the message gives the expected
    // shape instead of the range.
    const std::vector<Case> cases = {
        {"count", "18446744073709551615", "count: beyond the range of a 32-bit integer"},
        {"count", "2147483648", "count: beyond the range of a 32-bit integer"},
        {"count", "-2147483649", "count: beyond the range of a 32-bit integer"},
        {"count", "1.5", "count: expected a whole number"},
        {"speed", "1e39", "speed: beyond the range of a float"},
        {"speed", "-1e39", "speed: beyond the range of a float"},
        {"offset", "[0, 1e39, 0]", "offset: expected [x, y, z]"},
        {"tint", "[1, 1, 1, 1e39]", "tint: expected [r, g, b, a]"},
        {"curve", "[[0, 0], [1, 1e39]]", "curve: expected a curve"},
        {"curve", "[[0, 0, 0, -1e39]]", "curve: expected a curve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // The value is pasted in without quotes, so numbers and arrays both work. For count and
        // 1.5 the component reads {"type": "NumberProbe", "count": 1.5}.
        std::vector<std::string> errors = LoadScene(std::string(R"({"objects": [{"name": "A", "components": [)") +
                                                    R"({"type": "NumberProbe", ")" + c.field + "\": " + c.value +
                                                    "}]}]}");
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(HostileContentTest, NumbersAtTheEdgeOfTheirRangeStillLoad) {
    // 3.4028235e38 is a hair above the largest float, about 3.40282347e38, but rounds to it, so a
    // check that compares the double with the maximum before rounding would wrongly refuse it.
    // 1e-45 is the opposite end: it rounds to the smallest subnormal float and must load, not
    // count as out of range.
    test::WriteFile(dir / "scenes/edge.json",
                    R"({"objects": [{"name": "A", "components": [{"type": "NumberProbe", "count": -2147483648,)"
                    R"( "speed": 3.4028235e38, "offset": [-3.4028235e38, 0, 1e-45]}]}]})");
    eng::World world;
    ASSERT_TRUE(world.LoadSceneFile("edge.json")) << Joined(world.contentErrors());
    auto* probe = world.Find("A")->GetComponent<NumberProbe>();
    EXPECT_EQ(probe->count, -2147483648);
    EXPECT_EQ(probe->speed, std::numeric_limits<float>::max());
    EXPECT_EQ(probe->offset.x, -std::numeric_limits<float>::max());
}

TEST_F(HostileContentTest, OverlongResourcePathsNameNoResource) {
    const std::string longPart(300, 'x');
    std::filesystem::create_directories(dir / "resources/Fish");  // the walk must reach the long part
    // A name of 300 characters makes the system report an error other than "not found", which the
    // throwing std::filesystem queries turn into an exception. All these lookups must answer it
    // like an ordinary missing resource, with false or null.
    EXPECT_FALSE(eng::Resources::Exists(longPart));
    EXPECT_FALSE(eng::Resources::Exists("Fish/" + longPart + "/School"));
    EXPECT_EQ(eng::Resources::LoadTemplate(longPart), nullptr);
    EXPECT_EQ(eng::Resources::LoadRecord(longPart), nullptr);
    EXPECT_EQ(eng::LoadAnimatorController(longPart), nullptr);

    // The same name reached through a component field must become an authoring error that names
    // the field, since a null reference alone would hide the mistake.
    std::vector<std::string> errors = LoadScene(std::string(R"({"objects": [{"name": "A", "components": [)") +
                                                R"({"type": "NumberProbe", "spawn": ")" + longPart + "\"}]}]}");
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find("spawn: no object template"), std::string::npos) << errors[0];
}

TEST_F(HostileContentTest, MalformedControllersGiveOneClearError) {
    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    // The parser gets the text directly, and "c.json" is just the label its messages begin with.
    // 1e400 fails in the JSON parser and so has a line and column, while 1e39 passes there and is
    // refused by the field, which is named instead. The condition value 4294967296 is 2^32, which
    // would become 0 if cut to 32 bits.
    const std::vector<Case> cases = {
        {"speed beyond double range", R"({"layers":[{"name":"L","states":[{"name":"S","speed":1e400}]}]})",
         "c.json: not valid JSON at line 1, column 54: the number 1e400 is out of range"},
        {"speed beyond float range", R"({"layers":[{"name":"L","states":[{"name":"S","speed":1e39}]}]})",
         "speed: beyond the range of a float"},
        {"key beyond float range",
         R"({"clips":[{"name":"C","length":1,"tracks":[{"path":"A","position":[[0,1e39,0,0]]}]}],)"
         R"("layers":[{"name":"L","states":[{"name":"S","clip":"C"}]}]})",
         "position[0]: beyond the range of a float"},
        {"integer condition beyond int range",
         R"({"parameters":[{"name":"n","type":"int"}],"layers":[{"name":"L","states":[{"name":"A"},{"name":"B"}],)"
         R"("transitions":[{"from":"A","to":"B","conditions":[{"parameter":"n","mode":"equals","value":4294967296}]}]}]})",
         "value: beyond the range of a 32-bit integer"},
        {"nested past the JSON limit", std::string(1000, '[') + std::string(1000, ']'),
         "c.json: not valid JSON: nests deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::AnimatorControllerParse parse = eng::ParseAnimatorController(c.json, "c.json");
        // An error anywhere leaves no controller at all, so a caller cannot go on with a half-read
        // one.
        EXPECT_EQ(parse.controller, nullptr);
        ASSERT_EQ(parse.errors.size(), 1u) << Joined(parse.errors);
        EXPECT_NE(parse.errors[0].find(c.error), std::string::npos) << parse.errors[0];
    }
}

// The checker, run on files that once crashed the game or passed it silently.
TEST_F(HostileContentTest, CheckerRejectsWhatTheGameRejectsWithTheSameWords) {
    const std::string controller = R"({"layers":[{"name":"L","states":[{"name":"S","speed":1e400}]}]})";
    // Three files with one fault apiece, matching the "3 errors" expected below. The checker
    // therefore has to carry on after the first bad file.
    test::WriteFile(dir / "resources/Animators/Huge.json", controller);
    test::WriteFile(dir / "scenes/startup.json", "{\"objects\": [" + NestedObjects(12000) + "]}");
    test::WriteFile(dir / "scenes/island.json",
                    "{\"objects\": [{\"name\": \"A\", \"template\": \"" + std::string(300, 'y') + "\"}]}");
    // The single quotes keep paths with spaces whole in the shell. popen reads standard output
    // alone, so standard error is folded into it to catch messages on either stream.
    std::string command = "'" REELPORT_BINARY_DIR "/reelport-check' --content-dir '" + dir.string() + "' 2>&1";
    std::string output;
    // Stays -1 if popen fails, and WIFEXITED(-1) is false, so a checker that could not be started
    // fails the test too.
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        // pclose waits for the command and returns its wait status. A shell in between may turn a
        // crash into an ordinary exit status above 128, which the check for exactly 2 then
        // catches.
        status = pclose(pipe);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the checker crashed: " << output;
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("startup.json: not valid JSON: nests deeper than 256 levels"), std::string::npos) << output;
    EXPECT_NE(output.find("island.json: A: no object template \"yyy"), std::string::npos) << output;
    EXPECT_NE(output.find("3 errors"), std::string::npos) << output;

    // The game reads the controller through the same reader and says the same.
    eng::World world;
    // The world has to exist before this call: the loader takes no world, and its error turns up
    // in the list of the running one.
    EXPECT_EQ(eng::LoadAnimatorController("Animators/Huge"), nullptr);
    ASSERT_EQ(world.contentErrors().size(), 1u);
    // The game's whole message must appear word for word in the checker's output, so changing the
    // wording on one side alone breaks this test.
    EXPECT_NE(output.find(world.contentErrors()[0]), std::string::npos) << world.contentErrors()[0] << "\n" << output;
}

}  // namespace
