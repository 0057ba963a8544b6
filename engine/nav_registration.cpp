#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/registry.h"

namespace eng {

void RegisterNavigationTypes() {
    Registry& r = Registry::Get();
    r.AddComponent<NavMeshSurface>("NavMeshSurface");
    r.AddComponent<NavMeshSource>("NavMeshSource");
    r.AddComponent<NavMeshAgent>("NavMeshAgent");
    // Physics leaves objects alone while an agent walks them.
    Rigidbody::SetDrivenCheck(&IsDrivenByAgent);
}

}  // namespace eng
