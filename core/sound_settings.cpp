/*
 * Turns the sound switch into a small text file and back. Load reads the bytes, Parse checks them
 * as a whole and hands each line to ParseLine, and the result is applied to eng::Sound.
 * SaveCurrent goes the other way, taking the state from eng::Sound, so a change must reach
 * eng::Sound before it is saved.
 */
#include "core/sound_settings.h"

#include <cstdint>
#include <vector>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/sound.h"

namespace {

// A handful of lines; anything much bigger is not this file.
constexpr std::size_t kMaxBytes = 4096;

// Strips '\r' as well, so files with Windows line endings parse the same; a line of blanks alone
// gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Blank lines and '#' lines succeed without touching `out`. The first '=' splits the line, so
// "muted = true=1" yields the value "true=1" and is refused.
bool ParseLine(std::string_view line, SoundSettings& out, std::string& problem) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') return true;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        problem = "expected \"key = value\"";
        return false;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key != "muted") {
        problem = "unknown setting \"" + std::string(key) + "\"";
        return false;
    }
    if (value != "true" && value != "false") {
        problem = "muted must be true or false, not \"" + std::string(value) + "\"";
        return false;
    }
    // A repeated key overwrites the earlier one: the last line wins.
    out.muted = value == "true";
    return true;
}

}  // namespace

bool SoundSettings::Parse(std::string_view text, SoundSettings& out, std::string& problem) {
    // Reset before the checks, so every failing return leaves the defaults in `out`.
    out = SoundSettings{};
    if (text.size() > kMaxBytes) {
        problem = "longer than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    if (text.find('\0') != std::string_view::npos) {
        problem = "not a text file";
        return false;
    }
    // Lines fill a local copy, so a good line followed by a bad one does not leave half the file
    // applied.
    SoundSettings read;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline: `end` is then npos, `line` takes all that is left, and
        // the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!ParseLine(line, read, problem)) {
            problem = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
    }
    out = read;
    return true;
}

std::string SoundSettings::Format() const {
    return std::string("# Reelport sound settings\nmuted = ") + (muted ? "true" : "false") + "\n";
}

std::string SoundSettings::Path() { return eng::Device::PersistentDataPath() + "/sound.cfg"; }

SoundSettings SoundSettings::Load() {
    SoundSettings settings;
    const std::string path = Path();
    if (eng::Device::FileExists(path)) {
        std::vector<std::uint8_t> bytes;
        std::string problem;
        // The order matters: Parse runs only once the read has succeeded, and either failure has
        // filled `problem` for the warning.
        if (!eng::Device::ReadFile(path, bytes, problem, kMaxBytes) ||
            !Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), settings, problem))
            eng::Log::Warning("Sound: " + path + ": " + problem + "; using the default sound settings");
    }
    // Outside the file check, so the defaults are applied too when there is no file.
    eng::Sound::SetMuted(settings.muted);
    return settings;
}

bool SoundSettings::SaveCurrent() {
    SoundSettings settings;
    settings.muted = eng::Sound::muted();
    const std::string text = settings.Format();
    std::string error;
    if (!eng::Device::WriteFileAtomic(Path(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                      error)) {
        eng::Log::Error("Sound: the sound settings could not be written: " + error);
        return false;
    }
    return true;
}
