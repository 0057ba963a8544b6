// Compiled as game code is: the engine's own headers must not be found.
#include "engine/world_core.h"
