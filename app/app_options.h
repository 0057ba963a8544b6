#pragma once
#include <cstdint>
#include <string>

#include "engine/input_script.h"

namespace eng {
class InputRecorder;
}

// What the command line asked for; shared by the headless runner and the window.
struct AppOptions {
    bool headless = false;
    float seconds = -1;        // run length; <0: until closed (window) or 10 s (headless)
    int frames = -1;           // run length in frames; wins over seconds
    float dt = 1.0f / 60.0f;   // fixed frame time of the headless runner
    bool fixedStep = false;    // the window steps by dt too, not by the time a frame took
    std::uint64_t seed = 1;
    std::string dataDir;       // empty: the platform's per-user folder
    std::string contentDir;    // empty: the built-in content folder
    bool acceptPrivacy = false;
    std::string screenshot;    // write a PNG after `frames` frames
    int width = 540, height = 960;
    float renderScale = 0;     // --render-scale: share of the pixels the 3D scene is drawn at; 0: chosen by the driver
    int startScene = 0;
    std::string inputFile;     // --input: scripted joystick and pointer
    eng::InputScript input;    // parsed from inputFile before the game starts
    bool autopilot = false;    // --autopilot: the autopilot plays (autopilot/)
    double inputEnd = -1;      // the input file's end when it gives the run's length; exact, unlike `seconds`
    std::string recordFile;    // --record: write what the player did as an input file
    eng::InputRecorder* recorder = nullptr;  // open when recordFile is given
    std::string reportDir;     // --report: the economy report's folder
    bool check = false;        // --check: stop at the first broken economy invariant
};

// Exit code of a run whose autopilot got stuck.
constexpr int kAutopilotStuck = 3;
// Exit code of a run that --check stopped at a broken economy invariant.
constexpr int kInvariantBroken = 4;
// An autopilot run with no length ends when everything is bought, or after this long.
constexpr double kAutopilotLongestRun = 4 * 3600.0;
