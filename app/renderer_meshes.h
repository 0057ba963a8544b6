#pragma once
// Every MeshRenderer: the primitives live in one vertex buffer, uploaded once; each renderer
// is one draw of its primitive's range. Opaque first, then see-through ones blended.
#include <string>
#include <vector>

#include "app/renderer_gl.h"
#include "app/renderer_light.h"
#include "app/renderer_view.h"

class MeshPass {
public:
    MeshPass() = default;
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;
    ~MeshPass();

    bool Init(std::string& error);
    void Draw(const RenderView& view, const std::vector<eng::MeshRenderer*>& renderers);
    int drawCalls() const { return drawCalls_; }

private:
    struct Range {
        GLint first = 0;
        GLsizei count = 0;
    };
    void DrawOne(const eng::MeshRenderer& r);
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    Range ranges_[eng::kPrimitiveMeshCount];
    std::vector<const eng::MeshRenderer*> blended_;
    GLint uModel_ = -1, uNormal_ = -1, uViewProj_ = -1, uColor_ = -1;
    LightUniforms light_;
    int drawCalls_ = 0;
};

