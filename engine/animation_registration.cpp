/*
 * Registers the Animator component type under the name "Animator".
 */
#include "platform/animation.h"
#include "platform/registry.h"

namespace eng {

void RegisterAnimationTypes() { Registry::Get().AddComponent<Animator>("Animator"); }

}  // namespace eng
