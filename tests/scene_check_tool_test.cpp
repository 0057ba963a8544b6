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
    EXPECT_NE(run.output.find(", 0 errors, 0 warnings"), std::string::npos) << run.output;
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

// Ground pieces drawn as boxes: which pairs flicker, and which are far enough apart.
TEST(SceneCheckTool, WarnsOfOverlappingBoxesThatShareTheirTop) {
    auto dir = test::MakeTempDir("check-tops");
    test::WriteFile(dir / "scenes/startup.json", R"({"objects": [
      {"name": "Ground", "children": [
        {"name": "Plaza", "position": [0, -0.38, -8], "scale": [20, 2, 6],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Path", "position": [0, -0.38, -6], "scale": [4, 2, 12],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Grass", "position": [0, -0.4, 20], "scale": [30, 2, 10],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Meadow", "position": [0, -0.39, 20], "scale": [4, 2, 4],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Step", "position": [0, -0.33, -8], "scale": [2, 2, 2],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Beside", "position": [12, -0.38, -8], "scale": [4, 2, 6],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Turned", "position": [30, 0, 0], "rotation": [0, 45, 0], "scale": [4, 1, 4],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Corner", "position": [33, 0, 0], "scale": [2, 1, 2],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "FarCorner", "position": [32.2, 0, 2.2], "scale": [0.6, 1, 0.6],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Tilted", "position": [0, -0.38, -8], "rotation": [30, 0, 0], "scale": [4, 2, 4],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Hidden", "active": false, "position": [0, -0.38, -8], "scale": [4, 2, 4],
         "components": [{"type": "MeshRenderer", "mesh": "Box"}]}]}]})");
    test::WriteFile(dir / "scenes/island.json", R"({"objects": []})");
    test::ProgramRun run = Check("--content-dir '" + dir.string() + "'");
    EXPECT_EQ(run.code, 0) << "a warning is not an error: " << run.output;
    struct Pair {
        const char* a;
        const char* b;
        bool warned;
    };
    const Pair pairs[] = {
        {"Ground/Plaza", "Ground/Path", true},       // one height, overlapping
        {"Ground/Grass", "Ground/Meadow", true},     // a centimetre apart is still one plane
        {"Ground/Plaza", "Ground/Step", false},      // 5 cm higher: drawn apart
        {"Ground/Plaza", "Ground/Beside", false},    // edges touch, no area shared
        {"Ground/Turned", "Ground/Corner", true},    // a box turned about y still has its top up
        {"Ground/Turned", "Ground/FarCorner", false},  // inside the turned box's bounds, outside its top
        {"Ground/Plaza", "Ground/Tilted", false},    // a tilted top is not level
        {"Ground/Plaza", "Ground/Hidden", false},    // not drawn
    };
    for (const Pair& p : pairs) {
        const std::string line = std::string(p.a) + " and " + p.b + " share their top";
        EXPECT_EQ(run.output.find(line) != std::string::npos, p.warned) << line << "\n" << run.output;
    }
    EXPECT_NE(run.output.find("warning: startup.json: Ground/Plaza and Ground/Path share their top at y = 0.62"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(", 0 errors, 3 warnings"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
