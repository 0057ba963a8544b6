/*
 * Gathers ribbons and particle quads as world-space triangles in one CPU list, then uploads and
 * draws them with a single call. Lines are added first and so take room ahead of the particles;
 * what no longer fits is left out of the frame. One shader serves both kinds, told apart by uv
 * alone. Init must have succeeded before Draw.
 */
#include "app/renderer_unlit.h"

#include <cstddef>

#include "engine/render_service.h"

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFog = FogDepth(aPosition);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Edge is 0 at a quad's centre and 1 at the middle of a side. Alpha is full up to 0.6, halved at
// 0.8 and zero from 1, so the corners are discarded. Line vertices all carry the centre uv and
// keep their full alpha.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
out vec4 fragColor;
void main() {
    float edge = length(vUv * 2.0 - 1.0);
    float alpha = vColor.a * (1.0 - smoothstep(0.6, 1.0, edge));
    if (alpha <= 0.004) discard;
    fragColor = vec4(Fogged(vColor.rgb, vFog), alpha);
}
)";

}  // namespace

UnlitPass::~UnlitPass() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UnlitPass::Init(std::string& error) {
    if (!program_.Build("unlit", kVertex, kFragment, error, kLightGlsl)) return false;
    uViewProj_ = program_.Uniform("uViewProj");
    light_.Find(program_);
    // Room keeps the list within this count, so it does not reallocate during a frame.
    vertices_.reserve(kMaxVertices);
    ribbon_.reserve(4096);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, kMaxVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

void UnlitPass::AddLines(const RenderView& view, const std::vector<eng::LineRenderer*>& lines) {
    for (const eng::LineRenderer* line : lines) {
        if (line->color.a <= 0) continue;
        ribbon_.clear();
        line->BuildRibbon(view.eye, ribbon_);
        // A ribbon goes in whole or not at all, and the first that does not fit ends the
        // gathering, even if a later one is shorter.
        if (!Room(ribbon_.size())) return;
        for (const eng::Vec3& p : ribbon_) vertices_.push_back({p, {0.5f, 0.5f}, line->color});
    }
}

void UnlitPass::AddParticles(const RenderView& view, const eng::ParticleSystem& system) {
    const bool local = !system.simulateInWorldSpace;
    const eng::Mat4 toWorld = local ? system.transform().localToWorldMatrix() : eng::Mat4(1);
    for (const eng::Particle& p : system.particles()) {
        if (!Room(6)) return;
        eng::Color c = system.ColorOf(p);
        if (c.a <= 0) continue;
        // The system's transform is applied to the centre only; the corners are then offset along
        // the camera's axes, which keeps the quad facing the view.
        eng::Vec3 centre = local ? eng::Vec3(toWorld * eng::Vec4(p.position, 1)) : p.position;
        float half = system.SizeOf(p) * 0.5f;
        eng::Vec3 r = view.right * half, u = view.up * half;
        Vertex bl{centre - r - u, {0, 0}, c}, br{centre + r - u, {1, 0}, c};
        Vertex tr{centre + r + u, {1, 1}, c}, tl{centre - r + u, {0, 1}, c};
        // Two triangles sharing the diagonal from bottom left to top right.
        Vertex quad[6] = {bl, tl, tr, bl, tr, br};
        vertices_.insert(vertices_.end(), quad, quad + 6);
    }
}

void UnlitPass::Draw(const RenderView& view, const eng::RenderService& scene) {
    vertices_.clear();
    AddLines(view, scene.lineRenderers);
    for (const eng::ParticleSystem* system : scene.particleSystems) AddParticles(view, *system);
    // Returns before any GL state is touched.
    if (vertices_.empty()) return;

    program_.Use();
    SetUniform(uViewProj_, view.viewProjection);
    light_.Set(view);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan last frame's storage so the driver need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, kMaxVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written: the scene hides these triangles, yet they do not cut holes
    // in each other where they overlap. The mask is switched back on below, as later depth clears
    // and opaque draws rely on it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}
