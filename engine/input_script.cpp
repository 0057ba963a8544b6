/*
 * Turns text with one timed command per line into a list of events in time order. ParseInputScript
 * splits a row into words, checks the time itself and hands the rest to a LineParser method, which
 * checks the arguments and fills the event. The first error ends the parse with its line number.
 * The script is built apart and moved to `out` only at the end, so a failed parse leaves `out`
 * empty. LoadInputScript reads a file of limited size and puts its path before the message.
 */
#include "engine/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace eng {
namespace {

// (-0.656, 0.755) has length about 1.00018: over 1, yet within this limit.
constexpr double kLongestDeflection = 1.001;  // rounding in "0.707 0.707" or "-0.656 0.755"
// A recording writes a line a frame: 64 MiB holds some hours of play at 60 frames a second.
constexpr std::size_t kLargestFile = 64u << 20;
constexpr double kShortestFrame = 0.000001, kLongestFrame = 1;
constexpr const char* kCommands = "stick, press, move, release, dt, screen, pause, resume or end";

// Counting '\r' as space lets files with CRLF line ends parse like those with LF.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line (comment removed) into words.
std::vector<std::string_view> Words(std::string_view line) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be a number, so "1.5x" fails. from_chars also reads "inf" and "nan", which
// isfinite turns away; without that, a NaN would slip through the range checks that follow, as its
// comparisons are false.
bool ParseNumber(std::string_view word, double& value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Cuts long words to 40 bytes so that a broken file cannot flood the message.
std::string Quoted(std::string_view word) {
    constexpr std::size_t kShown = 40;
    std::string shown(word.substr(0, kShown));
    if (word.size() > kShown) shown += "...";
    return "'" + shown + "'";
}

// Checks the arguments of one line. words[0] is the time and words[1] the command, so arguments
// start at words[2]. `error` refers to the caller's string.
struct LineParser {
    int line;
    std::string& error;

    // Returns false so that a check can report and leave in one statement.
    bool Fail(const std::string& message) {
        error = "line " + std::to_string(line) + ": " + message;
        return false;
    }
    bool ArgumentCount(std::string_view command, const std::vector<std::string_view>& words, std::size_t wanted,
                       const char* what) {
        // The 2 stands for the time and the command: "0.5 press 0.1 0.2" has four words for two
        // wanted arguments.
        if (words.size() == wanted + 2) return true;
        if (wanted == 0) return Fail(std::string(command) + " takes nothing after it");
        return Fail(std::string(command) + " takes " + what);
    }
    bool Pair(std::string_view command, const std::vector<std::string_view>& words, glm::dvec2& out) {
        if (!ArgumentCount(command, words, 2, "two numbers, x and y")) return false;
        if (!ParseNumber(words[2], out.x)) return Fail("x " + Quoted(words[2]) + " is not a number");
        if (!ParseNumber(words[3], out.y)) return Fail("y " + Quoted(words[3]) + " is not a number");
        return true;
    }
    bool Stick(const std::vector<std::string_view>& words, InputEvent& event) {
        glm::dvec2 read{0, 0};
        if (!Pair("stick", words, read)) return false;
        // Checked in double first: a huge number would not fit a float.
        if (std::abs(read.x) > kLongestDeflection || std::abs(read.y) > kLongestDeflection)
            return Fail("stick deflection is longer than 1");
        Vec2 stick(static_cast<float>(read.x), static_cast<float>(read.y));  // the joystick's precision
        // Measured in double on the rounded floats, the values the event will carry. (1, 1) passes
        // the check of each axis above but has length 1.414 and is refused here.
        const double length =
            std::sqrt(static_cast<double>(stick.x) * stick.x + static_cast<double>(stick.y) * stick.y);
        if (length > kLongestDeflection) return Fail("stick deflection is longer than 1");
        // A full push written to three decimals is a full push, no more.
        if (length > kStickTakenAsWritten) stick /= static_cast<float>(length);
        event.kind = InputEvent::Kind::Stick;
        event.value = glm::dvec2(stick);
        return true;
    }
    bool Pointer(std::string_view command, const std::vector<std::string_view>& words, InputEvent& event,
                 InputEvent::Kind kind) {
        // Pair may fill x before it fails on y; the caller drops the event on failure, so the
        // half-filled value goes nowhere.
        if (!Pair(command, words, event.value)) return false;
        // Positions are fractions of the screen with both ends included, so a script does not
        // depend on the pixel size.
        if (event.value.x < 0 || event.value.x > 1 || event.value.y < 0 || event.value.y > 1)
            return Fail(std::string(command) + " position must lie in 0..1 of the screen");
        event.kind = kind;
        return true;
    }
    bool FrameTime(const std::vector<std::string_view>& words, InputEvent& event) {
        double dt = 0;
        if (!ArgumentCount("dt", words, 1, "one number, the frame time in seconds")) return false;
        if (!ParseNumber(words[2], dt)) return Fail("frame time " + Quoted(words[2]) + " is not a number");
        if (dt < kShortestFrame || dt > kLongestFrame) return Fail("the frame time must lie in 0.000001..1 seconds");
        event.kind = InputEvent::Kind::FrameTime;
        // The frame time travels in x; y stays 0.
        event.value = glm::dvec2(dt, 0);
        return true;
    }
    bool Screen(const std::vector<std::string_view>& words, InputEvent& event) {
        glm::dvec2 size{0, 0};
        if (!Pair("screen", words, size)) return false;
        // floor catches fractions: 720.5 differs from 720 and is refused.
        for (double side : {size.x, size.y})
            if (side < 1 || side > kLargestScriptScreen || side != std::floor(side))
                return Fail("screen sides must be whole numbers of pixels from 1 to " +
                            std::to_string(kLargestScriptScreen));
        event.kind = InputEvent::Kind::Screen;
        event.value = size;
        return true;
    }
};

}  // namespace

bool ParseInputScript(std::string_view text, InputScript& out, std::string& error) {
    out = InputScript();
    InputScript script;
    double lastTime = 0;
    int lastTimeLine = 0;
    std::size_t at = 0;
    // `<=` together with the step to size + 1 handles a last row without a newline, and one empty
    // row after a final newline. Empty text is a single blank row, so it parses to a script
    // without events.
    for (int line = 1; at <= text.size(); ++line) {
        std::size_t newline = text.find('\n', at);
        std::string_view row = text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        at = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        // Cut before splitting, so a '#' starts a comment anywhere in a row, even inside a word.
        if (std::size_t hash = row.find('#'); hash != std::string_view::npos) row = row.substr(0, hash);
        const std::vector<std::string_view> words = Words(row);
        if (words.empty()) continue;

        LineParser p{line, error};
        // A non-negative endTime marks that 'end' was seen. Times below zero are refused, so this
        // holds even for "0 end". Blank and comment rows may still follow, as they are skipped
        // earlier.
        if (script.endTime >= 0) return p.Fail("nothing may follow 'end' (line " + std::to_string(lastTimeLine) + ")");
        InputEvent event;
        event.line = line;
        if (!ParseNumber(words[0], event.time)) return p.Fail("expected a time in seconds, found " + Quoted(words[0]));
        if (event.time < 0) return p.Fail("the time must not be negative");
        if (event.time < lastTime)
            return p.Fail("time " + std::string(words[0]) + " is earlier than the time on line " +
                          std::to_string(lastTimeLine));
        if (words.size() < 2) return p.Fail(std::string("a command must follow the time (") + kCommands + ")");
        const std::string_view command = words[1];
        bool ok = false;
        if (command == "stick") {
            ok = p.Stick(words, event);
        } else if (command == "press") {
            ok = p.Pointer(command, words, event, InputEvent::Kind::Press);
        } else if (command == "move") {
            ok = p.Pointer(command, words, event, InputEvent::Kind::Move);
        } else if (command == "release") {
            event.kind = InputEvent::Kind::Release;
            ok = p.ArgumentCount(command, words, 0, "");
        } else if (command == "dt") {
            ok = p.FrameTime(words, event);
            // Set before `ok` is tested, which does no harm: a failed line discards the whole
            // script.
            script.hasFrameTimes = true;
        } else if (command == "screen") {
            ok = p.Screen(words, event);
        } else if (command == "pause" || command == "resume") {
            event.kind = command == "pause" ? InputEvent::Kind::Pause : InputEvent::Kind::Resume;
            ok = p.ArgumentCount(command, words, 0, "");
        } else if (command == "end") {
            ok = p.ArgumentCount(command, words, 0, "");
            script.endTime = event.time;
        } else {
            return p.Fail("unknown command " + Quoted(command) + " (" + kCommands + ")");
        }
        if (!ok) return false;
        // 'end' is not an event; its time lives in endTime alone.
        if (command != "end") script.events.push_back(event);
        lastTime = event.time;
        lastTimeLine = line;
    }
    out = std::move(script);
    return true;
}

// If the file cannot be opened or is too large, `out` keeps its old content; a parse error empties
// it.
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    char buffer[4096];
    // The last block is usually short: read then fails although gcount is above 0, and those bytes
    // still count. The next pass gets 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so the text never exceeds the limit by more than 4096 bytes.
        if (text.size() > kLargestFile) {
            error = path + ": larger than " + std::to_string(kLargestFile >> 20) + " MiB";
            return false;
        }
    }
    if (ParseInputScript(text, out, error)) return true;
    error = path + ": " + error;
    return false;
}

}  // namespace eng
