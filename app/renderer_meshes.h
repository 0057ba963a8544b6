#pragma once
// Every MeshRenderer: the primitives live in one vertex buffer, uploaded once; each renderer
// is one draw of its primitive's range. Opaque first, then see-through ones blended.
#include <string>
#include <vector>

#include "app/renderer_gl.h"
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
    GLint uModel_ = -1, uNormal_ = -1, uViewProj_ = -1, uColor_ = -1, uLightDir_ = -1, uLightColor_ = -1,
          uAmbient_ = -1, uFogColor_ = -1, uFog_ = -1, uEye_ = -1;
    int drawCalls_ = 0;
};

// Light and fog uniforms shared by the lit programs.
void SetLightAndFog(const RenderView& view, GLint lightDir, GLint lightColor, GLint ambient, GLint fogColor, GLint fog,
                    GLint eye);
