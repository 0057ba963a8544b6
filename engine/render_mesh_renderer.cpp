#include "engine/render_service.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {

void MeshRenderer::OnEnable() { world().Service<RenderService>().meshRenderers.push_back(this); }

void MeshRenderer::OnDisable() { std::erase(world().Service<RenderService>().meshRenderers, this); }

void MeshRenderer::Fields(eng::Fields& f) {
    f("mesh", mesh);
    f("color", color);
}

}  // namespace eng
