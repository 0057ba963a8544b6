/*
 * Checks the file functions of the device layer against a real file system, forcing failures with
 * operating system means such as a file size limit, a folder in the way and a process that has
 * ended. Each fixture test works in its own temporary folder and often compares the complete
 * folder listing, so a leftover or missing file shows as plainly as wrong contents. The failure
 * cases look at the returned result, the error text and what is left on disk together. Some tests
 * change state of the whole process, such as limits, signal handling, environment variables and
 * the data path override, and must restore it before they end.
 */
#include "platform/device.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Device = eng::Device;

// A fresh folder per test, removed afterwards.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // create_directory returns false if the folder is already there, so the loop draws another
        // number until it has made one itself. Other failures throw and do not loop.
        do {
            folder_ = fs::temp_directory_path() / ("reelport-device-" + std::to_string(random()));
        } while (!fs::create_directory(folder_));
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a cleanup problem cannot fail a test
        // that has passed.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // next line can rely on the file. Binary mode keeps the bytes exact.
    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Directory order is unspecified, so the names are sorted to make them comparable with a fixed
    // list. Folders are listed as well as files.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    fs::path folder_;
};

TEST_F(DeviceTest, AtomicWriteCreatesThenReplacesWithoutLeavingTempFiles) {
    const std::string path = PathOf("save.data");
    std::string error;
    ASSERT_TRUE(Device::WriteFileAtomic(path, Bytes("first version"), error)) << error;
    EXPECT_EQ(ReadText(path), "first version");
    ASSERT_TRUE(Device::WriteFileAtomic(path, Bytes("second"), error)) << error;
    EXPECT_EQ(ReadText(path), "second");
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.data"});
}

TEST_F(DeviceTest, AtomicWriteIntoMissingFolderFailsCleanly) {
    // A regular file where a folder is needed makes the path fail for any user, root included,
    // which missing permissions would not.
    WriteText(PathOf("blocker"), "a regular file, not a folder");
    const std::string under = PathOf("blocker") + "/save.data";
    std::string error;
    EXPECT_FALSE(Device::WriteFileAtomic(under, Bytes("new"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(PathOf("blocker")), "a regular file, not a folder");
    EXPECT_EQ(Entries(), std::vector<std::string>{"blocker"});
}

TEST_F(DeviceTest, AtomicWriteThatFailsWhileWritingKeepsOldFile) {
    const std::string path = PathOf("save.data");
    WriteText(path, "old");
    // Cap the file size below the new content so write() fails after the temp file exists.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // limit again afterwards.
    rlimit small = saved;
    small.rlim_cur = 16;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // write() return an error instead, so this must come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // Of these 1000 bytes the first 16 may still be written before the next attempt fails, so a
    // short write must not pass for success.
    const bool written = Device::WriteFileAtomic(path, std::vector<std::uint8_t>(1000, 'x'), error);
    // Restored before any check runs, because the limit covers the whole process and could cut
    // short a test report written to a file. The limit goes back first, while the signal is still
    // ignored.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.data"});
}

TEST_F(DeviceTest, AtomicWriteThatCannotReplaceKeepsTargetAndRemovesTemp) {
    // A non-empty folder at the target path: the temp file is written, the rename is refused.
    const std::string path = PathOf("save.data");
    fs::create_directory(path);
    WriteText(path + "/inside", "kept");
    std::string error;
    EXPECT_FALSE(Device::WriteFileAtomic(path, Bytes("new"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(path + "/inside"), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.data"});
}

TEST_F(DeviceTest, ReadFileReadsAndRefusesWhatItShould) {
    // The length is given because a string built from the bare literal would end at the zero byte
    // and lose the b.
    WriteText(PathOf("small"), std::string("a\0b", 3));
    WriteText(PathOf("big"), std::string(100, 'x'));
    fs::create_directory(PathOf("folder"));

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Device::ReadFile(PathOf("small"), bytes, error)) << error;
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));
    // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused below with 99.
    EXPECT_TRUE(Device::ReadFile(PathOf("big"), bytes, error, 100)) << error;
    EXPECT_EQ(bytes.size(), 100u);

    struct Refusal {
        const char* name;
        std::string path;
        std::size_t limit;
    };
    const std::vector<Refusal> refusals = {
        {"missing file", PathOf("missing"), Device::kDefaultReadLimit},
        {"over the limit", PathOf("big"), 99},
        {"a folder", PathOf("folder"), Device::kDefaultReadLimit},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // Emptied so that the message of the previous refusal cannot satisfy the check for this
        // one.
        error.clear();
        EXPECT_FALSE(Device::ReadFile(r.path, bytes, error, r.limit));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(DeviceTest, FileExistsSeesFilesAndFolders) {
    WriteText(PathOf("file"), "x");
    EXPECT_TRUE(Device::FileExists(PathOf("file")));
    EXPECT_TRUE(Device::FileExists(folder_.string()));
    EXPECT_FALSE(Device::FileExists(PathOf("missing")));
}

TEST_F(DeviceTest, MoveAsideKeepsEveryEarlierBadFile) {
    const std::string path = PathOf("save.data");
    std::string movedTo;
    std::string error;

    // The copies get the lowest free number: 1, then 2, and 1 again after that copy is removed,
    // not 3.
    WriteText(path, "first bad");
    ASSERT_TRUE(Device::MoveAside(path, movedTo, error)) << error;
    EXPECT_EQ(movedTo, path + ".bad-1");

    WriteText(path, "second bad");
    ASSERT_TRUE(Device::MoveAside(path, movedTo, error)) << error;
    EXPECT_EQ(movedTo, path + ".bad-2");

    EXPECT_FALSE(Device::FileExists(path));
    EXPECT_EQ(ReadText(path + ".bad-1"), "first bad");
    EXPECT_EQ(ReadText(path + ".bad-2"), "second bad");

    // A gap left by a removed copy is reused, still without touching the others.
    fs::remove(path + ".bad-1");
    WriteText(path, "third bad");
    ASSERT_TRUE(Device::MoveAside(path, movedTo, error)) << error;
    EXPECT_EQ(movedTo, path + ".bad-1");
    EXPECT_EQ(ReadText(path + ".bad-2"), "second bad");
}

TEST_F(DeviceTest, MoveAsideOfMissingFileFails) {
    // A marker that shows the output is left alone on failure, so a caller must go by the result
    // and not by this path.
    std::string movedTo = "unchanged";
    std::string error;
    EXPECT_FALSE(Device::MoveAside(PathOf("missing"), movedTo, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(movedTo, "unchanged");
    EXPECT_TRUE(Entries().empty());
}

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, since setenv may invalidate the pointer getenv
        // returned. A null value asks for the variable to be unset.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    // A variable that was unset is removed again and not set to an empty string. The optional
    // keeps those two states apart.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// What a process killed mid-write leaves behind is swept; what a live writer may still
// be writing, and every other file, stays.
TEST_F(DeviceTest, StaleTemporariesOfDeadWritersAreRemoved) {
    const pid_t dead = fork();
    // _exit skips the exit handlers and buffered output inherited from the test process, which
    // would otherwise run or be printed twice.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an ended child remains as a zombie whose process id still counts as
    // existing, so the sweep could take its writer for a live one.
    waitpid(dead, nullptr, 0);
    const std::string save = PathOf("save.data");
    // The parent process serves as the other, living writer.
    const std::string live = std::to_string(getppid());
    // A swept name is the save file's name, ".tmp-", a process id, a dash and a number. Files
    // carrying this process's own id go too, so the sweep must not run while this process is in
    // the middle of a write to that file.
    const std::vector<std::string> swept = {"save.data.tmp-" + std::to_string(dead) + "-0",
                                            "save.data.tmp-" + std::to_string(getpid()) + "-12"};
    // Near misses that a loose match would delete: x is no process id, tmp-5 lacks the second
    // number, one belongs to another file, and one has text after the number.
    const std::vector<std::string> kept = {"save.data", "save.data.tmp-" + live + "-1", "save.data.bad-1",
                                           "save.data.tmp-x-1", "save.data.tmp-5", "other.tmp-" + std::to_string(dead) + "-0",
                                           "save.data.tmp-" + std::to_string(dead) + "-0.old"};
    for (const auto& name : swept) WriteText(PathOf(name), "half");
    for (const auto& name : kept) WriteText(PathOf(name), "keep");

    EXPECT_EQ(Device::RemoveStaleTemporaries(save), 2);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    // A second sweep finds nothing left, and a folder that does not exist counts as zero, not as a
    // failure.
    EXPECT_EQ(Device::RemoveStaleTemporaries(save), 0);
    EXPECT_EQ(Device::RemoveStaleTemporaries(PathOf("missing/save.data")), 0);
}

TEST_F(DeviceTest, PersistentDataPathHonoursOverrideThenEnvironment) {
    const std::string xdg = PathOf("xdg");
    const std::string home = PathOf("home");
    struct Case {
        const char* name;
        std::string override;
        const char* xdgValue;
        std::string expected;
    };
    // An empty override means none is set, so the environment decides. A null leaves the variable
    // unset, and then the folder under HOME is used.
    const std::vector<Case> cases = {
        {"override wins", PathOf("custom/nested"), xdg.c_str(), PathOf("custom/nested")},
        {"XDG_DATA_HOME", "", xdg.c_str(), xdg + "/reelport"},
        {"HOME without XDG_DATA_HOME", "", nullptr, home + "/.local/share/reelport"},
        {"relative XDG_DATA_HOME is ignored", "", "relative/dir", home + "/.local/share/reelport"},
    };
    // HOME points into the test folder for the whole loop, so the cases that fall back to it do
    // not create folders in the real home.
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the old value is back before the next case sets its own.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        Device::SetPersistentDataPath(c.override);
        EXPECT_EQ(Device::PersistentDataPath(), c.expected);
        // Asking for the path also creates the folder, missing parents included: neither "custom"
        // nor ".local/share" existed before.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // The override belongs to the process, not to the fixture, and would otherwise lead later
    // tests to a folder that has been deleted.
    Device::SetPersistentDataPath("");
}

}  // namespace
