#pragma once
// A scripted stretch of play: joystick deflections and pointer presses at given seconds
// of game time, read from a small text file (see the README's "Input files").
//
//   # time  command  arguments
//   0       stick    0 1        joystick pushed fully up; held until the next stick line
//   2.5     stick    0 0        let go
//   3       press    0.5 0.2    pointer down at x, y as fractions of the screen
//   3.1     release             pointer up
//   40      end                 the run's end when no length is given
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace eng {

struct InputEvent {
    enum class Kind { Stick, Press, Move, Release };
    double time = 0;  // seconds of game time
    Kind kind = Kind::Stick;
    Vec2 value{0, 0};  // stick: deflection; press and move: screen fraction (bottom-left origin)
    int line = 0;
};

struct InputScript {
    std::vector<InputEvent> events;  // in time order
    double endTime = -1;             // the "end" line's time; < 0: none
    bool empty() const { return events.empty() && endTime < 0; }
};

// Parses the text of an input file. On a malformed line returns false with
// "line N: what is wrong" in `error` and leaves `out` empty.
bool ParseInputScript(std::string_view text, InputScript& out, std::string& error);
// Reads and parses a file; errors start with the file's name.
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);

}  // namespace eng
