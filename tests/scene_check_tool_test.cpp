// The scene checker over the shipped content and over a folder with mistakes in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

struct ToolRun {
    int code;
    std::string output;
};

ToolRun Check(const std::string& arguments) {
    std::string command = std::string("'" REELPORT_BINARY_DIR "/reelport-check' ") + arguments + " 2>&1";
    ToolRun run{-1, ""};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

TEST(SceneCheckTool, ShippedContentHasNoAuthoringErrors) {
    ToolRun run = Check("");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 errors"), std::string::npos) << run.output;
}

TEST(SceneCheckTool, ListsEveryMistakeInScenesAndTemplates) {
    auto dir = test::MakeTempDir("check");
    test::WriteFile(dir / "scenes/startup.json",
                    R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    test::WriteFile(dir / "scenes/island.json", R"({"objects": [{"name": "B", "components": [{"type": "GlobalSettings"}]}]})");
    test::WriteFile(dir / "resources/Broken.json", R"({"template": {"name": "T", "components": [{"type": "Image", "colour": 1}]}})");
    ToolRun run = Check("--content-dir '" + dir.string() + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.output.find("startup.json: A: unknown component type \"NoSuchThing\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("island.json: B GlobalSettings.levelProgressBar: must be set"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Image.colour: unknown field"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
