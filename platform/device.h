#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng::Device {

// Files bigger than this are refused by default: a save is far smaller, a corrupt one may not be.
constexpr std::size_t kDefaultReadLimit = 1024 * 1024;

// The per-user data folder, created if missing: the override if one is set, else
// $XDG_DATA_HOME/reelport, else $HOME/.local/share/reelport. If the folder cannot be made,
// the path is still returned and the first write into it reports why.
std::string PersistentDataPath();

// Overrides PersistentDataPath() (the --data-dir option); an empty string drops the override.
void SetPersistentDataPath(const std::string& dir);

bool FileExists(const std::string& path);

// Reads a whole regular file; refuses files larger than maxBytes.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
              std::size_t maxBytes = kDefaultReadLimit);

// Writes a temporary file beside `path`, syncs it, renames it over `path` and syncs the folder,
// so a crash leaves either the old or the new content. On failure the old file is untouched
// and the temporary file is removed. If only the final folder sync fails, the new content is
// already in place; the error says so.
bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// Removes the `<path>.tmp-<pid>-<n>` files of writes that died half-way (a killed process).
// Files of another live process are kept: it may be writing. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

// Renames a file that could not be used to `<path>.bad-N` with the first free N, so it is kept
// for inspection and never overwrites an earlier one.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace eng::Device
