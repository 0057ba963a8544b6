#include "platform/registry.h"

namespace eng {

void RegisterEngineTypes() {
    // Each engine service registers its component types here as it lands.
}

}  // namespace eng
