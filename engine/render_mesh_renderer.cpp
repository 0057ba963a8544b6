/*
 * Lists mesh renderers and silhouettes with the render service while they are enabled. The lists
 * hold bare pointers, so OnDisable must run before a component dies, or the service keeps a
 * dangling entry.
 */
#include "engine/render_service.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {

void MeshRenderer::OnEnable() { world().Service<RenderService>().meshRenderers.push_back(this); }

void MeshRenderer::OnDisable() { std::erase(world().Service<RenderService>().meshRenderers, this); }

void Silhouette::OnEnable() { world().Service<RenderService>().silhouettes.push_back(this); }

void Silhouette::OnDisable() { std::erase(world().Service<RenderService>().silhouettes, this); }

void Silhouette::Fields(eng::Fields& f) { f("color", color); }

void MeshRenderer::Fields(eng::Fields& f) {
    f("mesh", mesh);
    f("color", color);
}

}  // namespace eng
