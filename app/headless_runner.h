#pragma once
#include <functional>

#include "app/app_options.h"

namespace eng {
class World;
}

// Steps the world at the fixed frame time for the asked run length, printing the log,
// and ends with the quit notification. `afterStep` runs after every step; false stops
// the run there. Returns the process exit code.
int RunHeadless(const AppOptions& options, eng::World& world, const std::function<bool()>& afterStep);
