// Runs the built reelport-save binary the way a developer would, from a shell.
#include "core/save_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using StandardAssets::SaveData;

// The build defines REELPORT_BINARY_DIR as a quoted string, so it joins with the literal after it
// at compile time.
const std::string kTool = REELPORT_BINARY_DIR "/reelport-save";

// The defaults describe a run that never finished properly: exitCode stays -1 unless the wait
// status says the process exited by itself, so a check for a particular code cannot pass by
// accident.
struct RunResult {
    bool exitedNormally = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SaveToolTest : public ::testing::Test {
protected:
    // create_directory returns false when the folder already exists, so the loop draws another
    // number until it has made a folder of its own. Tests running at the same time therefore never
    // share files. A failed ASSERT here also keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kTool)) << "build the reelport-save target first";
        std::random_device random;
        do {
            folder_ = fs::temp_directory_path() / ("reelport-save-tool-" + std::to_string(random()));
        } while (!fs::create_directory(folder_));
        fs::create_directory(folder_ / "work");
    }
    // The error_code overload reports a failed removal through its argument instead of throwing,
    // so leftover files cannot turn a passed test into a failed one.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Files the tool may create go in work/; the captured streams live beside it.
    std::string WorkPath(const std::string& name) const { return (folder_ / "work" / name).string(); }

    // Arguments reach the shell as written, so callers quote paths themselves, as Write and Dump
    // do. Standard input always comes from a file, even an empty one, so the tool can never sit
    // waiting on the terminal of whoever runs the tests.
    RunResult Run(const std::string& args, const std::string& input = "") {
        const fs::path in = folder_ / "stdin";
        const fs::path out = folder_ / "stdout";
        const fs::path err = folder_ / "stderr";
        WriteFile(in.string(), input);
        const std::string command = "'" + kTool + "' " + args + " < '" + in.string() + "' > '" + out.string() +
                                    "' 2> '" + err.string() + "'";
        // std::system returns a wait status here, not an exit code; the W macros below take it
        // apart. It returns only after the command has ended, so both captured streams are
        // complete when they are read.
        const int status = std::system(command.c_str());
        RunResult result;
        result.exitedNormally = WIFEXITED(status);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(out.string());
        result.err = ReadFile(err.string());
        return result;
    }
    RunResult Write(const std::string& file, const std::string& json) { return Run("write '" + file + "'", json); }
    RunResult Dump(const std::string& file) { return Run("dump '" + file + "'"); }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line can read it or start the tool. Binary mode matters because the
    // same helper writes encoded saves.
    static void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // A file that cannot be opened reads as an empty string, with no failure reported here.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Encodes through the library, not the tool, so that dump is tested on a file the tool did not
    // write itself.
    static void WriteSave(const std::string& path, const SaveData& data) {
        const std::vector<std::uint8_t> bytes = StandardAssets::EncodeSaveData(data);
        WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }
    // The counterpart of WriteSave: it decodes what the tool wrote. A decoding failure is recorded
    // but does not stop the test, and the record is returned as the decoder left it.
    static SaveData ReadSave(const std::string& path) {
        const std::string text = ReadFile(path);
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        SaveData data;
        std::string error;
        EXPECT_TRUE(StandardAssets::DecodeSaveData(bytes, data, error)) << error;
        return data;
    }
    // Directory order is unspecified, so comparing the result with a list is only sound for at
    // most one entry, which is how the tests use it.
    std::vector<std::string> WorkEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / "work")) names.push_back(entry.path().filename().string());
        return names;
    }

    // A shell reports a program killed by a signal with a code above 128, so demanding exactly 1
    // catches a crash even when the shell itself exited normally.
    static void ExpectCleanFailure(const RunResult& r) {
        EXPECT_TRUE(r.exitedNormally) << "the tool crashed";
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        // This must stop the helper before the next check. For an empty text, find gives npos and
        // size() - 1 wraps to the same value, so the two would compare equal. For "bad\n" both
        // sides are 3; a second newline or a missing one makes them differ.
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "error is not one line: " << r.err;
    }

    fs::path folder_;
};

TEST_F(SaveToolTest, WritesFromJsonAndDumpsItBack) {
    const std::string path = WorkPath("save.data");
    const RunResult written = Write(path, R"({"coins": 1250, "privacyPolicyAccepted": true,
        "gameProgressValue": 0.1, "stage": "catchFish", "soldFish": -7})");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(fs::file_size(path), StandardAssets::kSaveFileSize);
    // The save must be the only entry: a temporary file left behind by the tool would show up
    // here.
    EXPECT_EQ(WorkEntries(), std::vector<std::string>{"save.data"});

    SaveData expected;  // Fields not given keep the fresh record's values.
    expected.coins = 1250;
    expected.privacyPolicyAccepted = true;
    expected.gameProgressValue = 0.1f;
    expected.stage.tutorialStage = TutorialStage::catchFish;
    expected.soldFish = -7;
    EXPECT_TRUE(ReadSave(path) == expected);

    const RunResult dumped = Dump(path);
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    // ordered_json keeps the keys as they stand in the text, while plain json would sort them and
    // make the order check meaningless.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(dumped.out);
    const std::vector<std::string> order = {
        "privacyPolicyAccepted", "levelStarts",     "level",          "coins",
        "gameProgressLevel",     "boatLevel",       "dockLevel",      "upgradeSpeedLevel",
        "upgradeRodLevel",       "upgradeCapacityLevel", "workerIndex", "gameProgressValue",
        "tutorialFinished",      "soldFish",        "soldTutorial",   "stage"};
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, order);
    EXPECT_EQ(json["coins"], 1250);
    EXPECT_EQ(json["privacyPolicyAccepted"], true);
    EXPECT_EQ(json["stage"], "catchFish");
    EXPECT_EQ(json["soldFish"], -7);
    EXPECT_EQ(json["level"], 0);
    EXPECT_EQ(json["tutorialFinished"], false);
    // The comma is part of the match, so 0.10000000149 would fail. It is there because
    // gameProgressValue is not the last key.
    EXPECT_NE(dumped.out.find("\"gameProgressValue\": 0.1,"), std::string::npos) << "float not printed shortest:\n" << dumped.out;
}

TEST_F(SaveToolTest, StageTakesANumberAndDumpsUnknownNumbersAsNumbers) {
    const std::string path = WorkPath("save.data");
    ASSERT_EQ(Write(path, R"({"stage": 4})").exitCode, 0);
    EXPECT_EQ(ReadSave(path).stage.tutorialStage, TutorialStage::sellFish);
    EXPECT_EQ(nlohmann::json::parse(Dump(path).out)["stage"], "sellFish");

    // No stage name belongs to -12, so it must survive as a plain number in both directions.
    ASSERT_EQ(Write(path, R"({"stage": -12})").exitCode, 0);
    EXPECT_EQ(static_cast<int>(ReadSave(path).stage.tutorialStage), -12);
    EXPECT_EQ(nlohmann::json::parse(Dump(path).out)["stage"], -12);
}

// dump then write must give back the same file, whatever bits the float holds.
TEST_F(SaveToolTest, DumpThenWriteKeepsExactFloatBits) {
    // Each pattern is a case where printing a float as decimal can lose something: the sign of
    // zero, denormals, infinities, NaN payloads. 16777217 needs 25 bits, so the literal already
    // rounds to 16777216 before it is stored.
    const std::vector<std::uint32_t> patterns = {
        std::bit_cast<std::uint32_t>(0.1f), std::bit_cast<std::uint32_t>(1.0f / 3.0f),
        0x80000000u /* -0 */, 0x00000001u /* smallest denormal */, 0x007FFFFFu, 0x7F7FFFFFu /* max */,
        0xFF7FFFFFu, 0x7F800000u /* inf */, 0xFF800000u, 0x7FC12345u /* NaN with payload */, 0xFF800001u,
        std::bit_cast<std::uint32_t>(16777217.0f), std::bit_cast<std::uint32_t>(1.17549435e-38f),
    };
    const std::string original = WorkPath("original.data");
    const std::string copy = WorkPath("copy.data");
    for (const std::uint32_t bits : patterns) {
        SCOPED_TRACE(::testing::Message() << std::hex << bits);
        SaveData data;
        data.gameProgressValue = std::bit_cast<float>(bits);
        data.workerIndex = std::numeric_limits<std::int32_t>::min();
        WriteSave(original, data);
        const RunResult dumped = Dump(original);
        ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
        const RunResult written = Write(copy, dumped.out);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        // Files are compared byte by byte, since as floats a NaN differs from itself and -0 equals
        // 0. The copy is overwritten on each pass, so a stale one from the previous pattern would
        // differ.
        EXPECT_EQ(ReadFile(copy), ReadFile(original));
    }
}

TEST_F(SaveToolTest, BadJsonFailsWithoutCreatingAFile) {
    struct BadInput {
        const char* name;
        std::string json;
    };
    // The numeric rows sit just past a limit. 2147483648 is one above the int32 maximum, and
    // 4294967296 is 2^32, which would turn into stage 0 if it were simply cut to 32 bits. 1e39
    // fits a double but exceeds the largest float, about 3.4e38.
    const std::vector<BadInput> inputs = {
        {"empty input", ""},
        {"not JSON", "{coins: 3}"},
        {"not an object", "[1, 2]"},
        {"unknown field", R"({"coinz": 3})"},
        {"string for an integer", R"({"coins": "3"})"},
        {"fraction for an integer", R"({"coins": 1.5})"},
        {"integer above int32", R"({"coins": 2147483648})"},
        {"integer below int32", R"({"level": -2147483649})"},
        {"number for a boolean", R"({"tutorialFinished": 1})"},
        {"float out of range", R"({"gameProgressValue": 1e39})"},
        {"float bits too short", R"({"gameProgressValue": "0x7fc0"})"},
        {"unknown stage name", R"({"stage": "goHome"})"},
        {"stage of wrong type", R"({"stage": true})"},
        {"stage number above int32", R"({"stage": 4294967296})"},
    };
    const std::string path = WorkPath("save.data");
    for (const BadInput& input : inputs) {
        SCOPED_TRACE(input.name);
        ExpectCleanFailure(Write(path, input.json));
        // Nothing may remain, neither a partial save nor a temporary file. As the folder stays
        // empty, each input starts from the same state.
        EXPECT_TRUE(WorkEntries().empty());
    }
}

TEST_F(SaveToolTest, BadJsonIsExplainedInOurWordsNotTheLibrarys) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Only the start of the error is compared, so rows without a closing newline leave the rest of
    // the line open. 1e400 is well-formed JSON but too large for a double; in {coins: 3} column 2
    // is the unquoted c.
    const std::vector<Case> cases = {
        {R"({"coins": 1e400})", "reelport-save: standard input is not valid JSON: the number 1e400 is out of range\n"},
        {R"({"coins": -1e400})", "reelport-save: standard input is not valid JSON: the number -1e400 is out of range\n"},
        {"{coins: 3}", "reelport-save: standard input is not valid JSON: parse error at line 1, column 2"},
        // Names are quoted as JSON writes them, so a control character shows as itself.
        {R"({"co\nins": 3})", "reelport-save: unknown field \"co\\nins\"\n"},
        {R"({"stage": "go\tHome"})", "reelport-save: stage \"go\\tHome\" is not one of idle, goBoat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const RunResult r = Write(WorkPath("save.data"), c.json);
        ExpectCleanFailure(r);
        EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
        EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
    }
}

TEST_F(SaveToolTest, BadJsonLeavesAnExistingSaveAlone) {
    const std::string path = WorkPath("save.data");
    SaveData data;
    data.coins = 99;
    WriteSave(path, data);
    // The bytes are taken before the failing write, so even a rewrite with equal values but
    // another layout would be noticed.
    const std::string before = ReadFile(path);
    ExpectCleanFailure(Write(path, R"({"coins": "lots"})"));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(WorkEntries(), std::vector<std::string>{"save.data"});
}

TEST_F(SaveToolTest, DumpOfBadFileFailsCleanly) {
    const std::vector<std::uint8_t> good = StandardAssets::EncodeSaveData(SaveData{});
    WriteFile(WorkPath("garbage"), "this is not a save file");
    WriteFile(WorkPath("truncated"), std::string(good.begin(), good.end() - 1));
    std::string wrongName(good.begin(), good.end());
    // The encoded record contains its type name as plain text. Changing one letter keeps the
    // length and all other bytes, so only a check of the name can reject this file.
    wrongName[wrongName.find("SaveData")] = 'X';
    WriteFile(WorkPath("wrong-name"), wrongName);
    fs::create_directory(WorkPath("folder"));

    // "missing" is never created, and "folder" exists but is a directory, so opening and reading
    // are tested as well as decoding.
    for (const char* name : {"missing", "garbage", "truncated", "wrong-name", "folder"}) {
        SCOPED_TRACE(name);
        ExpectCleanFailure(Dump(WorkPath(name)));
    }
}

TEST_F(SaveToolTest, HelpListsBothCommands) {
    const RunResult help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("dump"), std::string::npos);
    EXPECT_NE(help.out.find("write"), std::string::npos);

    const RunResult none = Run("");
    EXPECT_TRUE(none.exitedNormally);
    // Only failure is required when no command is given; the exact code is left open.
    EXPECT_NE(none.exitCode, 0);
}

}  // namespace
