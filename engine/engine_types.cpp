/*
 * Gives the program one entry point that runs the five subsystem registration functions in the
 * order listed.
 */
#include "platform/registry.h"

namespace eng {

void RegisterPhysicsTypes();
void RegisterNavigationTypes();
void RegisterAnimationTypes();
void RegisterRenderingTypes();
void RegisterUiTypes();

void RegisterEngineTypes() {
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    RegisterAnimationTypes();
    RegisterRenderingTypes();
    RegisterUiTypes();
}

}  // namespace eng
