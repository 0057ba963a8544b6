// The scene checker over the shipped content and over folders with one mistake each.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

// With empty arguments the checker runs on its default content folder; the other tests pass
// --content-dir to point it at a temporary one.
test::ProgramRun Check(const std::string& arguments) { return test::RunProgram("reelport-check", arguments); }

// Counts matches by searching again one character after each hit, so overlapping ones count too:
// "aa" occurs twice in "aaa". The part must not be empty, as an empty one matches at every
// position, 4 times in "abc".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(SceneCheckTool, ShippedContentHasNoAuthoringErrors) {
    test::ProgramRun run = Check("");
    EXPECT_EQ(run.code, 0) << run.output;
    // The leading comma pins the whole number; without it, "10 errors" would match as well.
    EXPECT_NE(run.output.find(", 0 errors, 0 warnings"), std::string::npos) << run.output;
}

// Puts one mistake in each of two scenes and one in a template that neither scene uses. All three
// must appear after a single run, so the checker has to carry on after the first.
TEST(SceneCheckTool, ListsEveryMistakeInScenesAndTemplates) {
    auto dir = test::MakeTempDir("check");
    test::WriteFile(dir / "scenes/startup.json",
                    R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    test::WriteFile(dir / "scenes/island.json", R"({"objects": [{"name": "B", "components": [{"type": "GlobalSettings"}]}]})");
    test::WriteFile(dir / "resources/Broken.json", R"({"template": {"name": "T", "components": [{"type": "Image", "colour": 1}]}})");
    test::ProgramRun run = Check("--content-dir '" + dir.string() + "'");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.output.find("startup.json: A: unknown component type \"NoSuchThing\""), std::string::npos) << run.output;
    // The component is valid but has no fields at all, so this is the checker noticing an absent
    // reference, not a wrong value.
    EXPECT_NE(run.output.find("island.json: B GlobalSettings.levelProgressBar: must be set"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Image.colour: unknown field"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

// The shipped content with one word changed: the game stops on the mistake with exit 2,
// and the checker lists it in the game's own words, with nothing referring to the file.
TEST(SceneCheckTool, SaysWhatTheGameSaysOfABrokenRecordOrController) {
    struct Case {
        const char* file;  // under resources/
        const char* from;
        const char* to;
        const char* error;  // after the file's path
    };
    // Each `from` must match the shipped file's text exactly, spaces included. The first row makes
    // a key unknown, the second gives a known key a value of the wrong type.
    const Case cases[] = {
        {"SettingsData.json", "\"fadeTime\"", "\"fadeTimee\"", ": SettingsData.otherSettings.fadeTimee: unknown field"},
        {"Animators/Fish.json", "\"loop\": true", "\"loop\": \"yes\"", ": clips[0].loop: expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto dir = test::MakeTempDir("check-game");
        // The whole content folder is copied because the game needs the rest of it to start, and
        // the edit must not touch the shipped files.
        std::filesystem::copy(REELPORT_CONTENT_DIR_FOR_TESTS, dir / "content", std::filesystem::copy_options::recursive);
        const auto file = dir / "content/resources" / c.file;
        std::string text = test::ReadFile(file);
        const std::size_t at = text.find(c.from);
        // If someone rewords the shipped file, the test stops here instead of running both
        // programs on unbroken content.
        ASSERT_NE(at, std::string::npos);
        // Only the first occurrence is replaced, which is why the checker must count exactly one
        // error below.
        test::WriteFile(file, text.replace(at, std::string(c.from).size(), c.to));
        // Both programs are given the same folder, so one string with the full path can be looked
        // for in either output.
        const std::string error = file.string() + c.error;

        // The data folder lies inside the temporary one, so the game's own files stay out of the
        // real location and are removed with the rest.
        test::ProgramRun game = test::RunProgram("reelport", "--headless --frames 120 --content-dir '" +
                                                                 (dir / "content").string() + "' --data-dir '" +
                                                                 (dir / "data").string() + "'");
        EXPECT_EQ(game.code, 2) << game.output;
        EXPECT_NE(game.output.find(error), std::string::npos) << game.output;

        test::ProgramRun check = Check("--content-dir '" + (dir / "content").string() + "'");
        EXPECT_EQ(check.code, 2) << check.output;
        EXPECT_NE(check.output.find(error), std::string::npos) << check.output;
        EXPECT_NE(check.output.find(", 1 errors"), std::string::npos) << check.output;
        std::filesystem::remove_all(dir);
    }
}

// One broken file beside two clean scenes; no scene or template refers to it unless the
// case says so, so only the checker's own walk over resources/ can find the mistake.
struct BrokenFile {
    // Becomes part of the test's name through the generator at the end of the suite, so it may
    // hold only letters, digits and underscores, and must be unique.
    const char* name;
    const char* path;     // under the content folder
    const char* text;
    const char* island;   // the island scene's objects, or nullptr for none
    const char* error;    // what the checker must list
};

// A failing case names itself, not its bytes.
void PrintTo(const BrokenFile& c, std::ostream* out) { *out << c.name; }

class SceneCheckFindsTheMistake : public testing::TestWithParam<BrokenFile> {};

// Writes two scenes that are clean apart from what the case adds, then the broken file, and
// expects one error in total. The total matters as much as the text: it shows that the mistake
// does not set off further complaints elsewhere.
TEST_P(SceneCheckFindsTheMistake, InAFileOfItsOwn) {
    const BrokenFile& c = GetParam();
    auto dir = test::MakeTempDir("check-one");
    test::WriteFile(dir / "scenes/startup.json", R"({"objects": []})");
    test::WriteFile(dir / "scenes/island.json",
                    std::string(R"({"objects": [)") + (c.island ? c.island : "") + "]}");
    test::WriteFile(dir / c.path, c.text);
    test::ProgramRun run = Check("--content-dir '" + dir.string() + "'");
    EXPECT_EQ(run.code, 2) << run.output;
    // Exactly one match is required, not at least one, because a template can be reached both
    // through a scene and by the walk over resources/.
    EXPECT_EQ(Occurrences(run.output, c.error), 1u) << "want once: " << c.error << "\n" << run.output;
    EXPECT_NE(run.output.find(", 1 errors"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

// Expected texts start at a folder or file name, since the temporary path before it changes from
// run to run. The syntax error's place can be counted by hand: on the third line the trailing
// comma is column 37, and the brace after it, where a key was expected, is column 38. The crab
// file is taken for a controller because of its contents, though it lies outside Animators. The
// buoy typo would be met three times, twice through the scene and once by the walk, yet must be
// listed once.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneCheckFindsTheMistake,
    testing::Values(
        BrokenFile{"record_with_a_misspelt_field", "resources/SettingsData.json",
                   R"({"record": "SettingsData", "fields": {"otherSettings": {"fadeTimee": 1}}})", nullptr,
                   "resources/SettingsData.json: SettingsData.otherSettings.fadeTimee: unknown field"},
        BrokenFile{"record_of_an_unknown_type", "resources/Tuning.json", R"({"record": "NoSuchRecord"})", nullptr,
                   "resources/Tuning.json: unknown record type \"NoSuchRecord\""},
        BrokenFile{"record_type_that_is_not_a_name", "resources/Tuning.json", R"({"record": 5})", nullptr,
                   "resources/Tuning.json: \"record\" must name a record type"},
        BrokenFile{"controller_with_a_word_for_a_bool", "resources/Animators/Fish.json",
                   R"({"clips": [{"name": "Swim", "length": 1, "loop": "yes"}],
                       "layers": [{"name": "Base", "states": [{"name": "Swim", "clip": "Swim"}]}]})",
                   nullptr, "resources/Animators/Fish.json: clips[0].loop"},
        BrokenFile{"controller_outside_animators", "resources/Rigs/Crab.json", R"({"parameters": []})", nullptr,
                   "resources/Rigs/Crab.json: layers: missing"},
        BrokenFile{"template_that_is_not_an_object", "resources/Odd.json", R"({"template": "Fish/School"})",
                   nullptr, "resources/Odd.json: \"template\" must be an object"},
        BrokenFile{"file_of_no_kind", "resources/Notes.json", R"({"text": "remember the boats"})", nullptr,
                   "resources/Notes.json: not a template"},
        BrokenFile{"syntax_error_in_a_record", "resources/SettingsData.json",
                   "{\"record\": \"SettingsData\",\n \"fields\": {\n   \"otherSettings\": {\"fadeTime\": 0.5,}}}",
                   nullptr, "resources/SettingsData.json: not valid JSON at line 3, column 38: syntax error"},
        // Through the scene and on its own: the same mistake, listed once.
        BrokenFile{"typo_in_a_template_the_scene_uses", "resources/Props/Buoy.json",
                   R"({"template": {"name": "Buoy", "children": [{"name": "Float", "components": [{"type": "Image", "colour": 1}]}]}})",
                   R"({"name": "Sea", "children": [{"template": "Props/Buoy", "name": "Buoy 1"}, {"template": "Props/Buoy"}]})",
                   "resources/Props/Buoy.json: Buoy/Float Image.colour: unknown field"},
        BrokenFile{"template_the_scene_names_wrongly", "resources/Props/Buoy.json",
                   R"({"template": {"name": "Buoy"}})",
                   R"({"name": "Sea", "children": [{"template": "Props/Bouy", "name": "Buoy 1"}]})",
                   "island.json: Sea/Buoy 1: no object template \"Props/Bouy\""},
        BrokenFile{"animator_naming_no_controller", "resources/Props/Buoy.json",
                   R"({"template": {"name": "Buoy", "components": [{"type": "Animator", "controller": "Animators/Bouy"}]}})",
                   nullptr, "resources/Props/Buoy.json: Buoy Animator.controller: no animator controller \"Animators/Bouy\""}),
    [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

// Ground pieces drawn as boxes: which pairs flicker, and which are far enough apart.
TEST(SceneCheckTool, WarnsOfOverlappingBoxesThatShareTheirTop) {
    auto dir = test::MakeTempDir("check-tops");
    // A box's top lies at its y position plus half its y scale: Plaza and Path at -0.38 + 1 =
    // 0.62, Grass at 0.60, Meadow at 0.61, Step at 0.67. Plaza spans x -10 to 10, so Beside,
    // spanning 10 to 14, only touches it. Tilted and Hidden share Plaza's centre, so nothing but
    // their rotation or inactive state can spare them a warning.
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
    // Turned is a square of side 4 rotated by 45 degrees, so its corners reach 2.83 from its
    // centre, to x = 32.83. Corner starts at x = 32 and is pierced by that tip. FarCorner's
    // nearest point is 1.9 away along both x and z; it lies within the bounds of 2.83, but the sum
    // of 3.8 puts it outside the diamond. Comparing bounding boxes alone would get this pair
    // wrong.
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
        // The line names the pair in scene order, so `a` must be the object that comes first in
        // the JSON above.
        const std::string line = std::string(p.a) + " and " + p.b + " share their top";
        // Compares presence with the expectation, so a pair marked false fails if its warning does
        // appear.
        EXPECT_EQ(run.output.find(line) != std::string::npos, p.warned) << line << "\n" << run.output;
    }
    EXPECT_NE(run.output.find("warning: startup.json: Ground/Plaza and Ground/Path share their top at y = 0.62"),
              std::string::npos)
        << run.output;
    // Three is the number of pairs marked true above. The total also rules out warnings for pairs
    // the table does not mention, such as Path and Step.
    EXPECT_NE(run.output.find(", 0 errors, 3 warnings"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
