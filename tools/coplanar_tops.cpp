/*
 * Collects the upward faces of upright boxes as polygons on the xz plane, then compares each pair
 * once. A pair is reported when the heights nearly agree and the clipped overlap has a real area.
 * The clipping relies on both polygons being convex with the same winding, which the step that
 * builds a face guarantees before the face enters the list.
 */
#include "tools/coplanar_tops.h"

#include <cmath>
#include <cstdio>

#include "engine/render_service.h"
#include "platform/rendering.h"

namespace {

constexpr float kLeastArea = 0.01f;  // square metres: touching edges do not count

struct Top {
    const eng::GameObject* object = nullptr;
    float height = 0;
    std::vector<eng::Vec2> corners;  // counter-clockwise seen from above, on the xz plane
};

// Positive when p lies left of the line from a to b, zero on it, negative to the right; the size
// grows with the distance from the line.
float Cross(eng::Vec2 a, eng::Vec2 b, eng::Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Shoelace sum: the sign depends on the winding, so the absolute value is taken before halving.
float Area(const std::vector<eng::Vec2>& polygon) {
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const eng::Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// Both are convex and counter-clockwise: clip one by each edge of the other.
float OverlapArea(const std::vector<eng::Vec2>& subject, const std::vector<eng::Vec2>& clip) {
    std::vector<eng::Vec2> out = subject;
    for (std::size_t e = 0; e < clip.size() && !out.empty(); ++e) {
        const eng::Vec2 a = clip[e], b = clip[(e + 1) % clip.size()];
        std::vector<eng::Vec2> in;
        in.swap(out);
        for (std::size_t i = 0; i < in.size(); ++i) {
            const eng::Vec2 p = in[i], q = in[(i + 1) % in.size()];
            const float dp = Cross(a, b, p), dq = Cross(a, b, q);
            if (dp >= 0) out.push_back(p);
            // The edge crosses the clip line, so the crossing point is added. With dp = 1 and dq =
            // -3 it lies 1 / 4 of the way from p to q. The signs differ here, so the divisor
            // cannot be zero.
            if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
    }
    // Fewer than three points enclose nothing; disjoint faces end up here with an empty list.
    return out.size() < 3 ? 0 : Area(out);
}

// The face of a box that looks straight up, if the box stands upright.
bool TopOf(const eng::MeshRenderer& r, Top& top) {
    if (r.mesh != eng::PrimitiveMesh::Box) return false;
    const eng::Mat4 m = r.transform().localToWorldMatrix();
    const eng::Vec3 axis(m[1]);
    // The zero-length test must come first, since normalize would divide by zero. The 0.999 limit
    // allows a tilt of about 2.5 degrees.
    if (eng::SqrMagnitude(axis) <= 0 || std::fabs(glm::normalize(axis).y) < 0.999f) return false;
    // A box turned upside down shows its local bottom face to the sky.
    const float side = axis.y > 0 ? 0.5f : -0.5f;
    const eng::Vec2 square[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    top.object = &r.gameObject();
    top.corners.clear();
    for (eng::Vec2 c : square) {
        const eng::Vec3 p(m * eng::Vec4(c.x, side, c.y, 1));
        top.corners.emplace_back(p.x, p.z);
        top.height = p.y;
    }
    if (Area(top.corners) < kLeastArea) return false;
    // A mirroring scale turns the corners clockwise.
    if (Cross(top.corners[0], top.corners[1], top.corners[2]) < 0) std::swap(top.corners[1], top.corners[3]);
    return true;
}

std::string PathOf(const eng::GameObject& object) {
    std::string path = object.name;
    for (const eng::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

}  // namespace

std::vector<std::string> CoplanarTops::Find(eng::World& world) {
    std::vector<Top> tops;
    for (const eng::MeshRenderer* r : world.Service<eng::RenderService>().meshRenderers) {
        Top top;
        if (TopOf(*r, top)) tops.push_back(std::move(top));
    }
    std::vector<std::string> found;
    for (std::size_t i = 0; i < tops.size(); ++i)
        for (std::size_t j = i + 1; j < tops.size(); ++j) {
            const Top &a = tops[i], &b = tops[j];
            // Cheap height test before the clipping.
            if (std::fabs(a.height - b.height) >= kTolerance) continue;
            const float area = OverlapArea(a.corners, b.corners);
            if (area < kLeastArea) continue;
            char line[96];
            // Only the fixed text and two numbers go through the buffer; the paths are joined as
            // strings, so long names are not cut.
            std::snprintf(line, sizeof line, " share their top at y = %.2f over %.2f m2 (the ground flickers)",
                          a.height, area);
            found.push_back(PathOf(*a.object) + " and " + PathOf(*b.object) + line);
        }
    return found;
}
