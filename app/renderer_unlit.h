#pragma once
// Particles (round camera-facing quads) and line renderers (camera-facing strips), unlit,
// blended and fogged, built on the CPU into one preallocated buffer each frame.
#include <string>
#include <vector>

#include "app/renderer_gl.h"
#include "app/renderer_light.h"
#include "app/renderer_view.h"
#include "engine/render_service.h"

class UnlitPass {
public:
    static constexpr int kMaxVertices = 6 * 12000;

    UnlitPass() = default;
    UnlitPass(const UnlitPass&) = delete;
    UnlitPass& operator=(const UnlitPass&) = delete;
    ~UnlitPass();

    bool Init(std::string& error);
    void Draw(const RenderView& view, const eng::RenderService& scene);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

private:
    struct Vertex {
        eng::Vec3 position;
        eng::Vec2 uv;  // centre (0.5, 0.5) is solid; particles fade out toward a circle's edge
        eng::Color color;
    };
    void AddLines(const RenderView& view, const std::vector<eng::LineRenderer*>& lines);
    void AddParticles(const RenderView& view, const eng::ParticleSystem& system);
    bool Room(std::size_t count) const { return vertices_.size() + count <= kMaxVertices; }

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    GLint uViewProj_ = -1;
    LightUniforms light_;
    std::vector<Vertex> vertices_;
    std::vector<eng::Vec3> ribbon_;
};
