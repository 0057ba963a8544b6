/*
 * Finds the per-user data folder and reads, replaces and sets aside files through POSIX calls. A
 * write goes to a temporary beside the target, is synced, renamed over the target, and then the
 * folder is synced. The temporary's name carries the process id and a counter, which the later
 * cleanup parses to tell leftovers from files still being written. The path override is shared
 * under a mutex and the counter is atomic. The calls that can fail with a reason return false and
 * put it in `error`.
 */
#include "platform/device.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace eng::Device {
namespace {

std::mutex gDataPathMutex;
std::string gDataPathOverride;
std::atomic<unsigned> gTempCounter{0};

// Reads errno, so call it before a close or unlink can change the value.
std::string SystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// "data/a.json" gives "data"; a bare "a.json" has no parent part and gives ".", which can be
// opened as a folder.
std::string ParentFolder(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// Tries XDG_DATA_HOME, then HOME, then the user's password entry, and last a folder relative to
// the working directory. With HOME=/home/u and no usable XDG value the result is
// /home/u/.local/share/reelport.
std::string DefaultDataPath() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/reelport";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/reelport";
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] != '\0')
        return std::string(user->pw_dir) + "/.local/share/reelport";
    return "reelport";
}

// write may take fewer bytes than offered, so the loop resumes at `done`. A signal before any byte
// was written (EINTR) is retried.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename inside `folder` durable. Some filesystems cannot sync a folder (EINVAL); that is
// the best they offer, so it is not an error.
bool SyncFolder(const std::string& folder, std::string& error) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("cannot open folder", folder);
        return false;
    }
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    if (!synced) error = SystemError("cannot sync folder", folder);
    close(fd);
    return synced;
}

// targetTaken is kept apart from failed so that MoveAside can go on to the next number.
enum class RenameResult { moved, targetTaken, failed };

// On `failed`, errno still belongs to the call that failed; MoveAside puts it in its message.
RenameResult RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return RenameResult::moved;
    if (errno == EEXIST) return RenameResult::targetTaken;
    if (errno != EINVAL && errno != ENOSYS) return RenameResult::failed;
    // The filesystem has no no-replace rename: check first; only a second writer racing us could slip in.
    struct stat st {};
    // lstat makes a dangling link count as taken, where stat would report ENOENT. Only ENOENT
    // shows that the name is free.
    if (lstat(to.c_str(), &st) == 0) return RenameResult::targetTaken;
    if (errno != ENOENT) return RenameResult::failed;
    return std::rename(from.c_str(), to.c_str()) == 0 ? RenameResult::moved : RenameResult::failed;
}

}  // namespace

// The override is copied under the lock, and the environment and folder work happens outside it.
// An empty override selects the default path.
std::string PersistentDataPath() {
    std::string path;
    {
        std::lock_guard lock(gDataPathMutex);
        path = gDataPathOverride;
    }
    if (path.empty()) path = DefaultDataPath();
    // A folder that cannot be made is reported by the first write into it.
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
}

// Creates nothing itself; the folder is made by the next PersistentDataPath call.
void SetPersistentDataPath(const std::string& dir) {
    std::lock_guard lock(gDataPathMutex);
    gDataPathOverride = dir;
}

// Follows links and is true for folders as well. A dangling link, or a parent without search
// permission, gives false.
bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// `bytes` is replaced only on success; after a failure it still holds what the caller had.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error, std::size_t maxBytes) {
    // Non-blocking open so a FIFO planted at the path cannot hang us before the type check.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = SystemError("cannot open", path);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = SystemError("cannot stat", path);
        close(fd);
        return false;
    }
    // Checked on the open descriptor, not the path, so the type belongs to the very file that is
    // read.
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + path + ": not a regular file";
        close(fd);
        return false;
    }
    std::vector<std::uint8_t> contents;
    std::array<std::uint8_t, 4096> chunk{};
    while (true) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = SystemError("cannot read", path);
            close(fd);
            return false;
        }
        if (n == 0) break;
        // Counts the bytes really read instead of trusting st_size, so a file that grows meanwhile
        // stays bounded. A file of exactly maxBytes is accepted.
        if (contents.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
            close(fd);
            return false;
        }
        contents.insert(contents.end(), chunk.begin(), chunk.begin() + n);
    }
    close(fd);
    bytes = std::move(contents);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    // Keep the old file's permissions; a new file gets the usual ones (less the umask).
    mode_t mode = 0644;
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) mode = old.st_mode & 0777;

    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that exists, and each attempt takes a new counter value:
    // ".tmp-1234-0", then ".tmp-1234-1". Errors other than EEXIST would not go away with another
    // name, so they end the loop.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(gTempCounter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = SystemError("cannot create temporary file", temp);
        return false;
    }

    // The reason is built before this body runs, so its errno text is taken before close and
    // unlink can alter it.
    const auto fail = [&](const std::string& reason) {
        error = reason;
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd, bytes)) return fail(SystemError("cannot write", temp));
    // Must precede the rename: otherwise a crash could leave the target's name on incomplete
    // content.
    if (fsync(fd) != 0) return fail(SystemError("cannot sync", temp));
    const int closed = close(fd);
    // On Linux the descriptor is gone even when close reports an error, so `fail` must not close
    // it again.
    fd = -1;
    if (closed != 0) return fail(SystemError("cannot close", temp));
    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail(SystemError("cannot replace", path));

    std::string syncError;
    // The target already holds the new bytes here, so false from this point does not mean that the
    // old content survived.
    if (!SyncFolder(ParentFolder(path), syncError)) {
        error = "new content is in place but not yet durable: " + syncError;
        return false;
    }
    return true;
}

namespace {

// A temporary of WriteFileAtomic: the prefix, a process id, '-', a counter.
bool TemporaryOf(std::string_view name, std::string_view prefix, pid_t& pid) {
    if (!name.starts_with(prefix)) return false;
    // For the prefix "a.json.tmp-" and the name "a.json.tmp-1234-7", `rest` is "1234-7", `dash` is
    // 4 and the pid is 1234.
    std::string_view rest = name.substr(prefix.size());
    std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return false;
    auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    // At most nine digits, so the id fits a 32-bit pid_t and stol cannot overflow. A second dash,
    // as in "1-2-3", fails the digit test.
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return false;
    pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    return true;
}

// Our own writes never leave one behind, so a file with our id is from an earlier process.
bool WriterMayBeAlive(pid_t pid) { return pid != getpid() && pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

// Files with this process's own id count as stale, so don't run it while another thread writes the
// same path: that thread's temporary would be deleted. Returns how many files were removed, and 0
// when the folder cannot be opened.
int RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = ParentFolder(path);
    const std::string prefix = std::filesystem::path(path).filename().string() + ".tmp-";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        pid_t pid = 0;
        // Another running process may be about to rename its temporary into place, so that one is
        // left alone.
        if (!TemporaryOf(entry->d_name, prefix, pid) || WriterMayBeAlive(pid)) continue;
        if (unlink((folder + "/" + entry->d_name).c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        error = SystemError("cannot move aside", path);
        return false;
    }
    constexpr int kMaxAsideCopies = 10000;
    // The first free number wins: with ".bad-1" and ".bad-2" present the file becomes ".bad-3".
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        const std::string candidate = path + ".bad-" + std::to_string(n);
        const RenameResult result = RenameNoReplace(path, candidate);
        if (result == RenameResult::targetTaken) continue;
        if (result == RenameResult::failed) {
            error = SystemError("cannot move aside", path);
            return false;
        }
        movedTo = candidate;
        std::string syncError;
        SyncFolder(ParentFolder(path), syncError);  // The rename happened; a lost sync only risks redoing it.
        return true;
    }
    error = "cannot move aside " + path + ": " + std::to_string(kMaxAsideCopies) + " earlier copies already exist";
    return false;
}

}  // namespace eng::Device
