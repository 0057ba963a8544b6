/*
 * Enters the rendering components in the shared registry. The strings are lookup keys: after
 * renaming one, the old name no longer finds its type.
 */
#include "platform/registry.h"
#include "platform/rendering.h"

namespace eng {

void RegisterRenderingTypes() {
    Registry& r = Registry::Get();
    r.AddComponent<MeshRenderer>("MeshRenderer");
    r.AddComponent<Silhouette>("Silhouette");
    r.AddComponent<ParticleSystem>("ParticleSystem");
    r.AddComponent<LineRenderer>("LineRenderer");
    r.AddComponent<Camera>("Camera");
    r.AddComponent<VirtualCamera>("VirtualCamera");
    r.AddComponent<CameraBrain>("CameraBrain");
}

}  // namespace eng
