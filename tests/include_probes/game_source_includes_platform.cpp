// Compiled as game code is: platform/ and the game folders are found under their usual names.
#include "core/i_data.h"
#include "platform/physics.h"
#include "platform/world.h"
