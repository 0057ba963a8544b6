#include "app/renderer_water.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/renderer_frustum.h"
#include "app/renderer_meshes.h"

namespace {

constexpr int kCells = 96;  // per side
constexpr int kBlockCells = 12;  // per side of a block, the part of the grid skipped when out of view
constexpr int kBlocks = kCells / kBlockCells;
constexpr int kBlockIndices = kBlockCells * kBlockCells * 6;
constexpr float kWaveReach = 0.25f;  // the waves' largest rise or fall, with room to spare

// The sun and its glint are worked out once per grid corner from the waves' own slope and
// held across each triangle (flat), which keeps the faceted look at a fraction of the
// per-pixel work.
const char* kVertex = R"(
layout(location = 0) in vec2 aGrid;  // -1..1
uniform mat4 uViewProj;
uniform vec2 uCenter;
uniform float uRadius;
uniform float uTime;
uniform float uLevel;
uniform bool uDepths;     // the flat, unlit bottom seen through a see-through surface
uniform vec4 uColor;
flat out vec3 vSun;       // sun and glint on this facet, before its shadow
out vec4 vShadow;
out float vFog;
float Wave(vec2 p) {
    return 0.10 * sin(0.45 * p.x + 1.3 * uTime)
         + 0.07 * sin(0.31 * p.y - 0.9 * uTime + 1.7)
         + 0.05 * sin(0.23 * (p.x + p.y) + 1.7 * uTime);
}
vec2 Slope(vec2 p) {
    float diagonal = 0.05 * 0.23 * cos(0.23 * (p.x + p.y) + 1.7 * uTime);
    return vec2(0.10 * 0.45 * cos(0.45 * p.x + 1.3 * uTime) + diagonal,
                0.07 * 0.31 * cos(0.31 * p.y - 0.9 * uTime + 1.7) + diagonal);
}
void main() {
    vec2 p = uCenter + aGrid * uRadius;
    vec3 world = vec3(p.x, uDepths ? uLevel - 2.5 : uLevel + Wave(p), p.y);
    vec2 slope = Slope(p);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 toEye = normalize(uEye - world);
    float glint = pow(max(dot(reflect(-uLightDir, n), toEye), 0.0), 24.0) * 0.35;
    vSun = Sun(uColor.rgb, n) + uLightColor * glint;
    vShadow = ShadowCoord(world, vec3(0.0, 1.0, 0.0));
    vFog = FogDepth(world);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kFragment = R"(
uniform vec4 uColor;
uniform bool uDepths;
flat in vec3 vSun;
in vec4 vShadow;
in float vFog;
out vec4 fragColor;
void main() {
    if (uDepths) {
        fragColor = vec4(Fogged(uColor.rgb * 0.55, vFog), 1.0);
        return;
    }
    vec3 color = Ambient(uColor.rgb) + vSun * Sunlit(vShadow);
    fragColor = vec4(Fogged(color, vFog), uColor.a);
}
)";

}  // namespace

WaterPass::~WaterPass() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool WaterPass::Init(std::string& error) {
    if (!program_.Build("water", kVertex, kFragment, error, kLightGlsl)) return false;
    uViewProj_ = program_.Uniform("uViewProj");
    uCenter_ = program_.Uniform("uCenter");
    uRadius_ = program_.Uniform("uRadius");
    uTime_ = program_.Uniform("uTime");
    uLevel_ = program_.Uniform("uLevel");
    uColor_ = program_.Uniform("uColor");
    uDepths_ = program_.Uniform("uDepths");
    light_.Find(program_);

    std::vector<float> grid;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            grid.push_back(-1 + 2.0f * static_cast<float>(x) / kCells);
            grid.push_back(-1 + 2.0f * static_cast<float>(z) / kCells);
        }
    // Block by block, so each block's triangles are one run of indices.
    std::vector<std::uint16_t> indices;
    auto at = [](int gx, int gz) { return static_cast<std::uint16_t>(gz * (kCells + 1) + gx); };
    for (int bz = 0; bz < kBlocks; ++bz)
        for (int bx = 0; bx < kBlocks; ++bx)
            for (int z = bz * kBlockCells; z < (bz + 1) * kBlockCells; ++z)
                for (int x = bx * kBlockCells; x < (bx + 1) * kBlockCells; ++x) {
                    std::uint16_t quad[6] = {at(x, z), at(x, z + 1), at(x + 1, z + 1),
                                             at(x, z), at(x + 1, z + 1), at(x + 1, z)};
                    indices.insert(indices.end(), quad, quad + 6);
                }
    indexCount_ = static_cast<GLsizei>(indices.size());
    // The flat bottom needs only the grid's four corners.
    const std::uint16_t bottom[6] = {at(0, 0), at(0, kCells), at(kCells, kCells),
                                     at(0, 0), at(kCells, kCells), at(kCells, 0)};
    indices.insert(indices.end(), bottom, bottom + 6);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

void WaterPass::Draw(const RenderView& view) {
    const eng::Environment& e = view.environment;
    if (!e.water || e.waterColor.a <= 0) return;
    // Out to where the fog has swallowed everything; snapped to whole cells so the waves stay put.
    float radius = std::max(50.0f, e.fogEnd * 1.25f);
    float cell = 2 * radius / kCells;
    eng::Vec2 center(std::floor(view.eye.x / cell) * cell, std::floor(view.eye.z / cell) * cell);

    program_.Use();
    SetUniform(uViewProj_, view.viewProjection);
    SetUniform(uCenter_, center);
    SetUniform(uRadius_, radius);
    SetUniform(uTime_, view.time);
    SetUniform(uLevel_, e.waterLevel);
    SetUniform(uColor_, e.waterColor);
    light_.Set(view);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    bool blended = e.waterColor.a < 0.999f;
    if (blended) {
        // Whatever lies under the surface shows through it; where nothing does, a dark bottom
        // does, not the sky's clear colour.
        SetUniform(uDepths_, 1);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(indexCount_) * sizeof(std::uint16_t)));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    SetUniform(uDepths_, 0);
    DrawSurfaceInView(view, center, radius);
    glBindVertexArray(0);
    if (blended) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void WaterPass::DrawSurfaceInView(const RenderView& view, eng::Vec2 center, float radius) {
    const Frustum inView(view.viewProjection);
    const float half = radius / kBlocks;  // half a block's side
    const float level = view.environment.waterLevel;
    // Blocks in view that follow each other in the index buffer are drawn as one run.
    int runStart = -1;
    auto flush = [&](int end) {
        if (runStart < 0) return;
        glDrawElements(GL_TRIANGLES, (end - runStart) * kBlockIndices, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(runStart) * kBlockIndices *
                                                     sizeof(std::uint16_t)));
        runStart = -1;
    };
    for (int b = 0; b < kBlocks * kBlocks; ++b) {
        const int bx = b % kBlocks, bz = b / kBlocks;
        const eng::Vec3 centre(center.x - radius + (2 * bx + 1) * half, level, center.y - radius + (2 * bz + 1) * half);
        if (inView.Outside(centre, eng::Vec3(half, kWaveReach, half))) {
            flush(b);
        } else if (runStart < 0) {
            runStart = b;
        }
    }
    flush(kBlocks * kBlocks);
}
