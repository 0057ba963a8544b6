#pragma once
#include "app/app_options.h"

namespace eng {
class World;
}

// Steps the world at the fixed frame time for the asked run length, printing the log,
// and ends with the quit notification. Returns the process exit code.
int RunHeadless(const AppOptions& options, eng::World& world);
