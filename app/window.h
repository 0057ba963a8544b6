#pragma once
// The game's window and its offscreen twin: both draw the world through the main camera.
#include <functional>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "platform/world.h"

namespace eng::Alerts {
struct Dialog;
}

// Opens the window and runs the world until it is closed. `afterStep` runs after every
// world step; false ends the run there. Returns the process exit code.
int RunWindow(const AppOptions& options, eng::World& world, const std::function<bool()>& afterStep);

// Steps the world `options.frames` times at `options.dt`, drawing each frame into an
// offscreen target of options.width x options.height, and writes the last one to
// options.screenshot as PNG. Needs no visible window. Returns the process exit code.
int RunScreenshot(const AppOptions& options, eng::World& world);

// A native message box; returns the index of the button chosen, -1 when it was closed
// or could not be shown. The first button is the default for Return, the last for Escape.
int ShowAlertWithSdl(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

// The alert presenter for eng::Alerts::SetPresenter: 0 positive, 1 neutral, 2 dismissed.
int PresentAlertWithSdl(const eng::Alerts::Dialog& dialog);
