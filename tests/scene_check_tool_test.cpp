// The scene checker over the shipped content and over a folder with mistakes in it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

test::ProgramRun Check(const std::string& arguments) { return test::RunProgram("reelport-check", arguments); }

TEST(SceneCheckTool, ShippedContentHasNoAuthoringErrors) {
    test::ProgramRun run = Check("");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 errors"), std::string::npos) << run.output;
}

TEST(SceneCheckTool, ListsEveryMistakeInScenesAndTemplates) {
    auto dir = test::MakeTempDir("check");
    test::WriteFile(dir / "scenes/startup.json",
                    R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    test::WriteFile(dir / "scenes/island.json", R"({"objects": [{"name": "B", "components": [{"type": "GlobalSettings"}]}]})");
    test::WriteFile(dir / "resources/Broken.json", R"({"template": {"name": "T", "components": [{"type": "Image", "colour": 1}]}})");
    test::ProgramRun run = Check("--content-dir '" + dir.string() + "'");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.output.find("startup.json: A: unknown component type \"NoSuchThing\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("island.json: B GlobalSettings.levelProgressBar: must be set"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Image.colour: unknown field"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
