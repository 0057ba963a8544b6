// Content files a careless or hostile author could write: each gives a clear authoring
// error, in the game and in the checker alike, and never a crash or a silent value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/animation.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace {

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
    void SetUp() override {
        eng::RegisterEngineTypes();
        eng::Registry::Get().AddComponent<NumberProbe>("NumberProbe");
        dir = test::MakeTempDir("hostile");
        eng::Resources::SetContentRoot(dir.string());
    }
    void TearDown() override {
        eng::Resources::SetContentRoot(REELPORT_CONTENT_DIR_FOR_TESTS);
        eng::UnloadAnimatorControllers();
        std::filesystem::remove_all(dir);
    }
    // Loads `text` as a scene of its own; returns the errors.
    std::vector<std::string> LoadScene(const std::string& text) {
        test::WriteFile(dir / "scenes/probe.json", text);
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

TEST_F(HostileContentTest, NumbersOutsideTheirFieldsRangeAreErrors) {
    struct Case {
        const char* field;
        const char* value;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"count", "18446744073709551615", "count: expected a 32-bit integer"},
        {"count", "2147483648", "count: expected a 32-bit integer"},
        {"count", "-2147483649", "count: expected a 32-bit integer"},
        {"speed", "1e39", "speed: beyond the range of a float"},
        {"speed", "-1e39", "speed: beyond the range of a float"},
        {"offset", "[0, 1e39, 0]", "offset: expected [x, y, z]"},
        {"tint", "[1, 1, 1, 1e39]", "tint: expected [r, g, b, a]"},
        {"curve", "[[0, 0], [1, 1e39]]", "curve: expected a curve"},
        {"curve", "[[0, 0, 0, -1e39]]", "curve: expected a curve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        std::vector<std::string> errors = LoadScene(std::string(R"({"objects": [{"name": "A", "components": [)") +
                                                    R"({"type": "NumberProbe", ")" + c.field + "\": " + c.value +
                                                    "}]}]}");
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(HostileContentTest, NumbersAtTheEdgeOfTheirRangeStillLoad) {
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
    EXPECT_FALSE(eng::Resources::Exists(longPart));
    EXPECT_FALSE(eng::Resources::Exists("Fish/" + longPart + "/School"));
    EXPECT_EQ(eng::Resources::LoadTemplate(longPart), nullptr);
    EXPECT_EQ(eng::Resources::LoadRecord(longPart), nullptr);
    EXPECT_EQ(eng::LoadAnimatorController(longPart), nullptr);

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
    const std::vector<Case> cases = {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::AnimatorControllerParse parse = eng::ParseAnimatorController(c.json, "c.json");
        EXPECT_EQ(parse.controller, nullptr);
        ASSERT_EQ(parse.errors.size(), 1u) << Joined(parse.errors);
        EXPECT_NE(parse.errors[0].find(c.error), std::string::npos) << parse.errors[0];
    }
}

}  // namespace
