#include "app/renderer_meshes.h"

#include <cstddef>

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(
uniform vec4 uColor;
in vec3 vNormal;
in vec3 vWorld;
out vec4 fragColor;
void main() {
    fragColor = vec4(Fogged(Lit(uColor.rgb, normalize(vNormal)), vWorld), uColor.a);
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

    std::vector<eng::MeshVertex> all;
    for (int i = 0; i < eng::kPrimitiveMeshCount; ++i) {
        const auto& v = eng::PrimitiveVertices(static_cast<eng::PrimitiveMesh>(i));
        ranges_[i] = {static_cast<GLint>(all.size()), static_cast<GLsizei>(v.size())};
        all.insert(all.end(), v.begin(), v.end());
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(eng::MeshVertex)), all.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(eng::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(eng::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(eng::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(eng::MeshVertex, normal)));
    glBindVertexArray(0);
    blended_.reserve(64);
    return true;
}

void MeshPass::DrawOne(const eng::MeshRenderer& r) {
    eng::Mat4 model = r.transform().localToWorldMatrix();
    glm::mat3 linear(model);
    // A mirroring scale turns the winding around.
    glFrontFace(glm::determinant(linear) < 0 ? GL_CCW : GL_CW);
    SetUniform(uModel_, model);
    SetUniform(uNormal_, glm::transpose(glm::inverse(linear)));
    SetUniform(uColor_, r.color);
    const Range& range = ranges_[static_cast<int>(r.mesh)];
    glDrawArrays(GL_TRIANGLES, range.first, range.count);
    ++drawCalls_;
}

void MeshPass::Draw(const RenderView& view, const std::vector<eng::MeshRenderer*>& renderers) {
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

    blended_.clear();
    for (const eng::MeshRenderer* r : renderers) {
        if (r->color.a <= 0) continue;
        if (r->color.a < 0.999f) {
            blended_.push_back(r);
            continue;
        }
        DrawOne(*r);
    }
    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const eng::MeshRenderer* r : blended_) DrawOne(*r);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}
