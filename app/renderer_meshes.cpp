/*
 * Draws the frame's meshes in several passes out of one vertex buffer. Init builds the programs
 * and records each primitive's range and box; Prepare turns the frame's renderers into items_,
 * which the caster, opaque and blended passes read. Draw fills blended_ with pointers into items_,
 * so DrawBlended belongs after Draw and before the next Prepare. DrawSilhouettes reads the scene
 * objects instead and compares them with the depth already in the framebuffer.
 */
#include "app/renderer_meshes.h"

#include <algorithm>
#include <cstddef>

#include "app/renderer_frustum.h"

namespace {

// Faces are flat, so lighting them once per corner is exact and keeps the per-pixel work
// (the software rasteriser's whole cost) to the shadow lookup and the fog.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uColor;
invariant gl_Position;  // the silhouette pass must land on exactly these depths
out vec3 vAmbient;
out vec3 vSun;
out vec4 vShadow;
out float vFog;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vFog = FogDepth(world.xyz);
    vAmbient = Ambient(uColor.rgb);
    vSun = Sun(uColor.rgb, n);
    vShadow = ShadowCoord(world.xyz, n);
    gl_Position = uViewProj * world;
}
)";

// Shadow dims the sun's part alone, so a shaded face keeps its ambient light. Fog is mixed in last
// and leaves alpha as it was.
const char* kFragment = R"(
uniform vec4 uColor;
in vec3 vAmbient;
in vec3 vSun;
in vec4 vShadow;
in float vFog;
out vec4 fragColor;
void main() {
    fragColor = vec4(Fogged(vAmbient + vSun * Sunlit(vShadow), vFog), uColor.a);
}
)";

// Shadow casters: depth only.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0);
}
)";

// No colour output is needed: the depth test stores each fragment's depth without help from the
// shader.
const char* kDepthFragment = R"(
void main() {}
)";

// Silhouettes: one flat colour, at exactly the depths the lit pass wrote.
const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProj * world;
}
)";

// States its own precision because this program is built without kLightGlsl, which gives the lit
// fragment body its precision.
const char* kFlatFragment = R"(
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

}  // namespace

MeshPass::~MeshPass() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool MeshPass::Init(std::string& error) {
    if (!program_.Build("mesh", kVertex, kFragment, error, kLightGlsl)) return false;
    uModel_ = program_.Uniform("uModel");
    uNormal_ = program_.Uniform("uNormalMatrix");
    uViewProj_ = program_.Uniform("uViewProj");
    uColor_ = program_.Uniform("uColor");
    light_.Find(program_);
    if (!depthProgram_.Build("shadow casters", kDepthVertex, kDepthFragment, error)) return false;
    uDepthModel_ = depthProgram_.Uniform("uModel");
    uLightViewProj_ = depthProgram_.Uniform("uLightViewProj");
    if (!flatProgram_.Build("silhouette", kFlatVertex, kFlatFragment, error)) return false;
    uFlatModel_ = flatProgram_.Uniform("uModel");
    uFlatViewProj_ = flatProgram_.Uniform("uViewProj");
    uFlatColor_ = flatProgram_.Uniform("uColor");

    std::vector<eng::MeshVertex> all;
    for (int i = 0; i < eng::kPrimitiveMeshCount; ++i) {
        const auto& v = eng::PrimitiveVertices(static_cast<eng::PrimitiveMesh>(i));
        // Starts inside out, so the first vertex replaces both corners.
        eng::Vec3 low(1e9f), high(-1e9f);
        for (const eng::MeshVertex& vertex : v) {
            low = glm::min(low, vertex.position);
            high = glm::max(high, vertex.position);
        }
        // The start is read before this primitive's vertices are appended: 36 vertices followed by
        // 6 give the ranges (0, 36) and (36, 6).
        ranges_[i] = {static_cast<GLint>(all.size()), static_cast<GLsizei>(v.size()), (low + high) * 0.5f,
                      (high - low) * 0.5f};
        all.insert(all.end(), v.begin(), v.end());
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(eng::MeshVertex)), all.data(),
                 GL_STATIC_DRAW);
    // Locations 0 and 1 match the layout lines in the shaders. The vertex array remembers the
    // buffer and this layout, so the passes bind only vao_.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(eng::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(eng::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(eng::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(eng::MeshVertex, normal)));
    glBindVertexArray(0);
    items_.reserve(1024);
    opaque_.reserve(1024);
    parts_.reserve(128);
    blended_.reserve(64);
    return true;
}

// Has to run before the frame's draws. Refilling items_ makes the pointers held in opaque_ and
// blended_ stale until Draw rebuilds them.
void MeshPass::Prepare(const std::vector<eng::MeshRenderer*>& renderers, CasterMotion& motion) {
    items_.clear();
    motion.Begin();
    for (const eng::MeshRenderer* r : renderers) {
        if (r->color.a <= 0) continue;
        // Alpha from 0.999 up counts as opaque. DrawParts tests against the same limit, so the two
        // must change together.
        Item item{r, r->transform().localToWorldMatrix(), {}, {}, r->color.a >= 0.999f, false};
        const Range& range = ranges_[static_cast<int>(r->mesh)];
        const glm::mat3 linear(item.model);
        item.centre = eng::Vec3(item.model * eng::Vec4(range.centre, 1));
        // The axis-aligned box around the turned one: each matrix column, made positive, times the
        // half size along it. Half size (1, 2, 0.5) turned 90 degrees about z becomes (2, 1, 0.5).
        item.halfSize = glm::abs(linear[0]) * range.halfSize.x + glm::abs(linear[1]) * range.halfSize.y +
                        glm::abs(linear[2]) * range.halfSize.z;
        // See-through meshes (fading pop-ups, glass) let the light through: no casters.
        if (item.opaque) item.still = motion.Track(*r, item.model);
        items_.push_back(item);
    }
}

// Expects program_ in use with its view and light uniforms set, and vao_ bound. It may leave the
// winding flipped, so callers reset it after their loop.
void MeshPass::DrawOne(const Item& item) {
    const glm::mat3 linear(item.model);
    // A mirroring scale turns the winding around.
    glFrontFace(glm::determinant(linear) < 0 ? GL_CCW : GL_CW);
    SetUniform(uModel_, item.model);
    // The inverse transpose keeps normals at right angles to their faces under uneven scale; the
    // vertex shader restores their length.
    SetUniform(uNormal_, glm::transpose(glm::inverse(linear)));
    SetUniform(uColor_, item.renderer->color);
    const Range& range = ranges_[static_cast<int>(item.renderer->mesh)];
    glDrawArrays(GL_TRIANGLES, range.first, range.count);
    ++drawCalls_;
}

// One call draws either the still or the moving casters, so a full map takes both. It binds and
// clears no target: the shadow map must be bound and ready beforehand.
void MeshPass::DrawCasters(const eng::Mat4& lightViewProjection, float texel, bool still) {
    depthProgram_.Use();
    SetUniform(uLightViewProj_, lightViewProjection);
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Both sides: open shapes (planes) cast too. The slope-scaled offset keeps lit faces from
    // shadowing themselves in stripes.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Moves the stored depth away from the sun by twice the face's depth slope plus four of the
    // depth buffer's smallest steps.
    glPolygonOffset(2.0f, 4.0f);
    const Frustum sunBox(lightViewProjection);
    // Smaller than a texel or so (eyes, whiskers) leaves no shadow anyone could see.
    const float smallest = kSmallestCasterTexels * texel * 0.5f;
    for (const Item& item : items_) {
        if (!item.opaque || item.still != still || sunBox.Outside(item.centre, item.halfSize)) continue;
        // Half sizes are compared with half the limit: at 0.04 world units per texel, smallest is
        // 1.5 * 0.04 * 0.5 = 0.03, so a box whose longest side is under 0.06 is skipped.
        if (std::max({item.halfSize.x, item.halfSize.y, item.halfSize.z}) < smallest) continue;
        SetUniform(uDepthModel_, item.model);
        const Range& range = ranges_[static_cast<int>(item.renderer->mesh)];
        glDrawArrays(GL_TRIANGLES, range.first, range.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Left off, the mask would also block later colour draws and clears.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
}

void MeshPass::Draw(const RenderView& view) {
    // DrawOne does the counting, so the total covers the opaque and blended meshes but not casters
    // or silhouettes.
    drawCalls_ = 0;
    program_.Use();
    SetUniform(uViewProj_, view.viewProjection);
    light_.Set(view);
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    opaque_.clear();
    blended_.clear();
    const Frustum inView(view.viewProjection);
    for (const Item& item : items_) {
        if (inView.Outside(item.centre, item.halfSize)) continue;
        if (!item.opaque) {
            blended_.push_back(&item);
            continue;
        }
        // Clamping the eye into the box gives the box's nearest point, or the eye itself and
        // distance 0 when it is inside. Squared distances sort in the same order without a root.
        const eng::Vec3 nearest = glm::clamp(view.eye, item.centre - item.halfSize, item.centre + item.halfSize);
        opaque_.push_back({glm::dot(nearest - view.eye, nearest - view.eye), &item});
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) { return a.distance < b.distance; });
    for (const Opaque& o : opaque_) DrawOne(*o.item);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void MeshPass::DrawBlended(const RenderView& view) {
    if (blended_.empty()) return;
    program_.Use();
    SetUniform(uViewProj_, view.viewProjection);
    light_.Set(view);
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through meshes are still hidden by nearer opaque ones, but write no depth, so they
    // cannot cut each other out.
    glDepthMask(GL_FALSE);
    for (const Item* item : blended_) DrawOne(*item);
    // Clearing the depth buffer obeys this mask too, so it must be back on before the next frame.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

// Needs the caller's program in use, vao_ bound and parts_ filled. Matrices are read afresh here,
// so an object moved since Prepare would no longer match the depths of the lit pass.
void MeshPass::DrawParts(GLint modelUniform) {
    for (const eng::MeshRenderer* r : parts_) {
        if (!r->enabled() || r->color.a < 0.999f) continue;
        SetUniform(modelUniform, r->transform().localToWorldMatrix());
        const Range& range = ranges_[static_cast<int>(r->mesh)];
        glDrawArrays(GL_TRIANGLES, range.first, range.count);
    }
}

void MeshPass::DrawSilhouettes(const RenderView& view, const std::vector<eng::Silhouette*>& silhouettes) {
    if (silhouettes.empty()) return;
    flatProgram_.Use();
    SetUniform(uFlatViewProj_, view.viewProjection);
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_STENCIL_TEST);
    // The frame's clear left the stencil at 0. Silhouette k marks its own visible pixels 2k
    // and its tinted ones 2k + 1, so the low bit masked off tells "this figure" from the
    // rest without clearing between figures (a clear of the stencil alone would rewrite
    // the whole depth buffer on a software rasteriser).
    int mark = 0;
    for (const eng::Silhouette* s : silhouettes) {
        // Mark 127 uses 254 and 255, the last values 8 bits can hold, so the next figure clears
        // and starts over. Marks begin at 1 because 0 is the cleared value.
        if (++mark > kStencilMarks) {
            glClear(GL_STENCIL_BUFFER_BIT);
            mark = 1;
        }
        parts_.clear();
        s->gameObject().GetComponentsInChildren(parts_);
        // Mark where the object itself is what shows, so its own parts never tint each other.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // The figure's visible pixels already hold these same depths, which GL_LESS would reject.
        glDepthFunc(GL_LEQUAL);
        glStencilFunc(GL_ALWAYS, 2 * mark, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        DrawParts(uFlatModel_);
        // Tint where something nearer hides it, each pixel once.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_GREATER);
        // With mark 3 the figure's pixels hold 6 or 7, and both read as 6 under the mask, so they
        // are refused. Any other pixel passes and becomes 7, which keeps a second overlapping part
        // from tinting it again.
        glStencilFunc(GL_NOTEQUAL, 2 * mark + 1, 0xfe);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        SetUniform(uFlatColor_, s->color);
        DrawParts(uFlatModel_);
        glDisable(GL_BLEND);
    }
    glDisable(GL_STENCIL_TEST);
    // Draw sets no depth function of its own and relies on this one.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}
