#pragma once
// A scripted stretch of play: joystick deflections and pointer presses at given seconds
// since start (the log's clock), read from a small text file (see the README's "Input
// files"). A recording (--record) adds the frame times and the screen size, so it
// replays frame for frame.
//
//   # time  command  arguments
//   0       screen   540 960    the screen's size in pixels (recordings)
//   0       dt       0.0171     the frames from here step by this many seconds
//   0       stick    0 1        joystick pushed fully up; held until the next stick line
//   2.5     stick    0 0        let go
//   3       press    0.5 0.2    pointer down at x, y as fractions of the screen
//   3.1     release             pointer up
//   9       pause               the game went to the background (and saved)
//   9       resume              back again
//   40      end                 the run's end when no length is given
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace eng {

struct InputEvent {
    enum class Kind { Stick, Press, Move, Release, FrameTime, Screen, Pause, Resume };
    double time = 0;  // seconds since start
    Kind kind = Kind::Stick;
    // stick: deflection; press and move: screen fraction (bottom-left origin);
    // dt: the frame time in x; screen: width and height in pixels. In double: a recorded
    // fraction must give back the very pixel it was made from.
    glm::dvec2 value{0, 0};
    int line = 0;
};

struct InputScript {
    std::vector<InputEvent> events;  // in time order
    double endTime = -1;             // the "end" line's time; < 0: none
    bool hasFrameTimes = false;      // a "dt" line is there: the run steps at the file's frame times
    bool empty() const { return events.empty() && endTime < 0; }
};

// A stick line longer than this is brought to length 1 (a full push written to three
// decimals); up to it, as a recording writes floats, the line is taken as it stands.
constexpr double kStickTakenAsWritten = 1.000001;

// The longest screen side a "screen" line may give.
constexpr int kLargestScriptScreen = 8192;

// Parses the text of an input file. On a malformed line returns false with
// "line N: what is wrong" in `error` and leaves `out` empty.
bool ParseInputScript(std::string_view text, InputScript& out, std::string& error);
// Reads and parses a file; errors start with the file's name.
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);

}  // namespace eng
