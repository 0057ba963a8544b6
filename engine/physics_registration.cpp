/*
 * Enters the three collider types and the rigid body in the shared registry, each under a name
 * string.
 */
#include "platform/physics.h"
#include "platform/registry.h"

namespace eng {

void RegisterPhysicsTypes() {
    Registry& r = Registry::Get();
    r.AddComponent<BoxCollider>("BoxCollider");
    r.AddComponent<SphereCollider>("SphereCollider");
    r.AddComponent<CapsuleCollider>("CapsuleCollider");
    r.AddComponent<Rigidbody>("Rigidbody");
}

}  // namespace eng
