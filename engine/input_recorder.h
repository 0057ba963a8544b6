#pragma once
// Writes what reached the input layer, frame by frame, as an input file (see the README's
// "Input files"): the screen size, each frame's time step, the stick, pointer presses,
// moves and releases, and the game going to the background. Played back headless at its
// frame times, it gives the same run.
#include <cstdio>
#include <string>

#include "platform/math.h"

namespace eng {

class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder();

    // Creates the file and writes `header` as comment lines. False with `error` when the
    // file cannot be made.
    bool Open(const std::string& path, const std::string& header, std::string& error);
    bool open() const { return file_ != nullptr; }

    // Call just before each world step, once the frame's input is in: `time` is the seconds
    // since start the frame begins at, `dt` what it steps by.
    void Frame(double time, float dt);
    // The game went to the background (or came back) before the frame that begins at `time`.
    void Pause(bool paused, double time);
    // Writes the end line at `time` (after the last step) and closes the file. False when
    // anything could not be written.
    bool Finish(double time);

private:
    void Stamp(double time);
    void Line(const char* command);
    void Pointer(const char* command, Vec2 position);

    std::FILE* file_ = nullptr;
    double lastFrame_ = -1;      // when the previous frame began; < 0: none yet
    double stampedFor_ = -1;     // the frame time `stamp_` was made for
    char stamp_[40] = "0";       // the time written before each line of this frame
    Vec2 screen_{0, 0};
    float dt_ = 0;
    Vec2 stick_{0, 0};
    Vec2 pointer_{0, 0};
};

// The shortest decimal time that lies after `after` and no later than `time`: a line
// written with it takes effect on the frame that begins at `time`, as the player reads
// times ("from the first frame that begins at or after"). Writes into `out`.
void WriteFrameStamp(double after, double time, char (&out)[40]);

}  // namespace eng
