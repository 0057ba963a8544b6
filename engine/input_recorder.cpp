#include "engine/input_recorder.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/input_script.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace eng {
namespace {

constexpr int kMostDecimals = 12;

bool ReadBack(const char* text, double& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

// The shortest text that the input file's reader (a double, then a float) turns back
// into `value`.
void ShortestFloat(float value, char (&out)[32]) {
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(out, sizeof out, "%.*g", digits, static_cast<double>(value));
        double back = 0;
        if (ReadBack(out, back) && static_cast<float>(back) == value) return;
    }
    std::snprintf(out, sizeof out, "%.17g", static_cast<double>(value));  // the float's exact value
}

// The shortest fraction of `side` that the player turns back into `pixels`.
void ScreenFraction(float pixels, float side, char (&out)[32]) {
    const double fraction = static_cast<double>(pixels) / side;
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(out, sizeof out, "%.*g", digits, fraction);
        double back = 0;
        if (ReadBack(out, back) && static_cast<float>(back * side) == pixels) return;
    }
}

// A stick line for the keys' `axis`: one the reader keeps as it is (at most a hair over
// length 1) and that steers the joystick exactly as `axis` does.
Vec2 StickToWrite(Vec2 axis) {
    if (glm::length(glm::dvec2(axis)) <= kStickTakenAsWritten) return axis;
    const Vec2 direction = KeyAxisDirection(axis);
    // A direction whose float length rounds above 1 is divided again by the joystick: a
    // hair longer or shorter, it comes out as the same floats.
    for (float scale : {1.0f, 1.0f + 0x1p-23f, 1.0f - 0x1p-24f, 1.0f + 0x1p-22f, 1.0f - 0x1p-23f, 1.0f + 0x1p-21f}) {
        const Vec2 written = direction * scale;
        if (KeyAxisDirection(written) == direction && glm::length(glm::dvec2(written)) <= kStickTakenAsWritten)
            return written;
    }
    return direction;
}

}  // namespace

void WriteFrameStamp(double after, double time, char (&out)[40]) {
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        const double half = 0.5 * std::pow(10.0, -decimals);
        for (double candidate : {time, time - half}) {  // rounded to nearest, then down
            std::snprintf(out, sizeof out, "%.*f", decimals, candidate);
            double back = 0;
            if (out[0] != '-' && ReadBack(out, back) && back <= time && (after < 0 || back > after)) return;
        }
    }
    std::snprintf(out, sizeof out, "%.17g", time);  // exact
}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

bool InputRecorder::Open(const std::string& path, const std::string& header, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        std::fprintf(file_, "# %.*s\n", static_cast<int>(end - at), header.data() + at);
        at = end + 1;
    }
    return true;
}

void InputRecorder::Stamp(double time) {
    if (time == stampedFor_) return;
    WriteFrameStamp(lastFrame_, time, stamp_);
    stampedFor_ = time;
}

void InputRecorder::Line(const char* command) { std::fprintf(file_, "%s %s\n", stamp_, command); }

void InputRecorder::Pointer(const char* command, Vec2 position) {
    const Vec2 screen = Input::screenSize();
    // The reader takes only on-screen positions.
    const Vec2 at(Clamp(position.x, 0, screen.x), Clamp(position.y, 0, screen.y));
    char x[32], y[32];
    ScreenFraction(at.x, screen.x, x);
    ScreenFraction(at.y, screen.y, y);
    std::fprintf(file_, "%s %s %s %s\n", stamp_, command, x, y);
    pointer_ = position;
}

void InputRecorder::Frame(double time, float dt) {
    if (!file_) return;
    Stamp(time);
    if (Input::screenSize() != screen_) {
        screen_ = Input::screenSize();
        std::fprintf(file_, "%s screen %d %d\n", stamp_, static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    }
    if (dt != dt_) {
        dt_ = dt;
        char text[32];
        ShortestFloat(dt, text);
        std::fprintf(file_, "%s dt %s\n", stamp_, text);
    }
    const Vec2 stick = StickToWrite(Input::keyAxis());
    if (stick != stick_) {
        stick_ = stick;
        char x[32], y[32];
        ShortestFloat(stick.x, x);
        ShortestFloat(stick.y, y);
        std::fprintf(file_, "%s stick %s %s\n", stamp_, x, y);
    }
    const bool held = Input::GetMouseButton(0), down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    const Vec2 at = Input::mousePosition();
    if (down && up) {
        // Both edges in one frame: a tap, or a release and a new press.
        if (held) Line("release");
        Pointer("press", at);
        if (!held) Line("release");
    } else if (down) {
        Pointer("press", at);
    } else {
        if (at != pointer_) Pointer("move", at);
        if (up) Line("release");
    }
    lastFrame_ = time;
}

void InputRecorder::Pause(bool paused, double time) {
    if (!file_) return;
    Stamp(time);
    Line(paused ? "pause" : "resume");
}

bool InputRecorder::Finish(double time) {
    if (!file_) return false;
    Stamp(time);
    Line("end");
    const bool written = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return written && closed;
}

}  // namespace eng
