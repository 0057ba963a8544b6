// The headless game killed at random moments around its save at quit: the save on disk is
// always the old one or the new one, never torn, and the next run sweeps what the killed
// writer left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/save_file.h"
#include "core/save_limits.h"
#include "tests/support/game_fixture.h"

namespace {

using StandardAssets::SaveData;
namespace fs = std::filesystem;

// The headless game on `dataDir`, its standard output read line by line.
class GameProcess {
public:
    explicit GameProcess(const fs::path& dataDir) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(out[0]);
            const std::string program = REELPORT_BINARY_DIR "/reelport";
            const std::string data = dataDir.string();
            execl(program.c_str(), program.c_str(), "--headless", "--seconds", "0.7", "--data-dir", data.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output_ = fdopen(out[0], "r");
    }
    ~GameProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (output_) std::fclose(output_);
    }
    bool started() const { return pid_ > 0 && output_ != nullptr; }
    pid_t pid() const { return pid_; }

    // Reads until a line contains `text`; false at the end of the output.
    bool ReadUntil(const std::string& text) {
        char line[1024];
        while (std::fgets(line, sizeof line, output_))
            if (std::string(line).find(text) != std::string::npos) return true;
        return false;
    }
    void Kill() { kill(pid_, SIGKILL); }
    // The exit code, or -1 when a signal ended it.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    std::FILE* output_ = nullptr;
};

// Whether a process with this id is running (another one than the killed writer, once it is waited for).
bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// The temporary save files the process `writer` made.
std::vector<std::string> TemporaryFilesOf(const fs::path& dir, pid_t writer) {
    const std::string prefix = "save.data.tmp-" + std::to_string(writer) + "-";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename());
    return names;
}

SaveData ReadSaveFile(const fs::path& path, std::string& error) {
    SaveData data;
    const std::string bytes = test::ReadFile(path);
    if (!StandardAssets::DecodeSaveData({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, data, error))
        error = error.empty() ? "not decoded" : error;
    return data;
}

void WriteSaveFile(const fs::path& path, const SaveData& data) {
    const std::vector<std::uint8_t> bytes = StandardAssets::EncodeSaveData(data);
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

TEST(InterruptedSave, KilledAroundItsSaveTheGameLeavesTheOldOrTheNewSaveAndTheNextRunSweepsTheRest) {
    const fs::path dir = test::MakeTempDir("interrupted-save");
    const fs::path save = dir / "save.data";
    // Out-of-range values the game brings into range on load and writes back at quit, so
    // the old and the new save differ in several fields.
    SaveData old;
    old.coins = 2'000'000'000;
    old.soldFish = -2'000'000'000;
    old.gameProgressValue = 2.0f;
    old.tutorialFinished = true;

    // One whole run gives the new values.
    WriteSaveFile(save, old);
    {
        GameProcess run(dir);
        ASSERT_TRUE(run.started());
        EXPECT_TRUE(run.ReadUntil("GameManager: progress saved"));
        ASSERT_EQ(run.Wait(), 0);
    }
    std::string error;
    const SaveData fresh = ReadSaveFile(save, error);
    ASSERT_EQ(error, "");
    ASSERT_NE(fresh, old);
    EXPECT_EQ(fresh.coins, StandardAssets::kMaxSavedCounter);
    EXPECT_EQ(fresh.gameProgressValue, 1.0f);

    std::mt19937 random(16);
    // From the island's load to the process's end is a few milliseconds; yields spread the
    // kill over it, some landing before the save, some in it, some after the exit.
    std::uniform_int_distribution<int> yields(0, 6000);
    int keptOld = 0, gotNew = 0, leftTemporary = 0, idReused = 0;
    for (int kill = 0; kill < 40; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        WriteSaveFile(save, old);
        pid_t killed = -1;
        {
            GameProcess run(dir);
            ASSERT_TRUE(run.started());
            killed = run.pid();
            ASSERT_TRUE(run.ReadUntil("GameManager: progress loaded"));
            for (int i = yields(random); i > 0; --i) sched_yield();
            run.Kill();
            run.Wait();
        }
        const SaveData after = ReadSaveFile(save, error);
        ASSERT_EQ(error, "") << "the save was torn";
        ASSERT_TRUE(after == old || after == fresh) << "the save holds neither the old nor the new values";
        (after == old ? keptOld : gotNew) += 1;
        if (!TemporaryFilesOf(dir, killed).empty()) ++leftTemporary;

        // The next run, once started, has swept the killed writer's temporary file (its own
        // may be there: it saves within milliseconds of the island's load). A file whose
        // writer's id another live process has taken since is rightly kept: pids wrap.
        GameProcess next(dir);
        ASSERT_TRUE(next.started());
        ASSERT_TRUE(next.ReadUntil("GameManager: progress loaded"));
        if (ProcessExists(killed))
            ++idReused;
        else
            EXPECT_EQ(TemporaryFilesOf(dir, killed), std::vector<std::string>{});
        EXPECT_TRUE(next.ReadUntil("GameManager: progress saved"));
        EXPECT_EQ(next.Wait(), 0);
        EXPECT_EQ(ReadSaveFile(save, error), fresh);
        EXPECT_EQ(TemporaryFilesOf(dir, next.pid()), std::vector<std::string>{});
    }
    // Where the kills landed depends on the machine's speed, so it is reported, not checked.
    std::printf("interrupted saves: %d kept the old save, %d had the new one, %d left a temporary file, "
                "%d writer ids taken again before the next run looked\n",
                keptOld, gotNew, leftTemporary, idReused);
    fs::remove_all(dir);
}

}  // namespace
