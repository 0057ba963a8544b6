/*
 * Keeps a polyline and turns it into triangles that face a given eye point. Points are stored as
 * set; WorldPosition applies the transform on reading, unless they are already in world space, and
 * BuildRibbon takes its points through it. While enabled, the object is listed by raw pointer in
 * the world's RenderService, so OnDisable must run before it is destroyed.
 */
#include "engine/render_service.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) { positions_.assign(positions.begin(), positions.end()); }

Vec3 LineRenderer::WorldPosition(int index) const {
    Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

// Appends to `out` without clearing it and returns the vertices added, six per segment drawn: 4
// distinct points give 18.
int LineRenderer::BuildRibbon(const Vec3& eye, std::vector<Vec3>& out) const {
    const int n = positionCount();
    if (n < 2) return 0;
    const float half = width * 0.5f;
    // Each point gets one sideways offset, across its local direction and the view ray, so
    // neighbouring segments share edges and the strip has no cracks at bends.
    auto sideAt = [&](int i) {
        // An end point stands in for its own missing neighbour, so its direction is that of its
        // single segment.
        Vec3 before = WorldPosition(i > 0 ? i - 1 : i);
        Vec3 after = WorldPosition(i < n - 1 ? i + 1 : i);
        Vec3 p = WorldPosition(i);
        Vec3 side = glm::cross(after - before, eye - p);
        float len = glm::length(side);
        // Coincident neighbours or a line pointing at the eye give no usable direction; the ribbon
        // pinches to zero width there rather than dividing by zero.
        return len < 1e-9f ? Vec3(0, 0, 0) : side * (half / len);
    };
    int added = 0;
    Vec3 a = WorldPosition(0);
    Vec3 sideA = sideAt(0);
    for (int i = 1; i < n; ++i) {
        Vec3 b = WorldPosition(i);
        Vec3 sideB = sideAt(i);
        if (SqrMagnitude(b - a) > 1e-12f) {
            Vec3 quad[6] = {a - sideA, a + sideA, b + sideB, a - sideA, b + sideB, b - sideB};
            out.insert(out.end(), quad, quad + 6);
            added += 6;
        }
        a = b;
        sideA = sideB;
    }
    return added;
}

void LineRenderer::OnEnable() { world().Service<RenderService>().lineRenderers.push_back(this); }

void LineRenderer::OnDisable() { std::erase(world().Service<RenderService>().lineRenderers, this); }

void LineRenderer::Fields(eng::Fields& f) {
    f("positions", positions_);
    f("width", width);
    f("color", color);
    f("useWorldSpace", useWorldSpace);
}

}  // namespace eng
