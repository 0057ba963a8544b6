#pragma once
// Every MeshRenderer: the primitives live in one vertex buffer, uploaded once; each renderer
// is one draw of its primitive's range. Meshes outside the view are skipped. Opaque first,
// nearest first so the depth test spares the pixels of what lies behind (the stacked island
// grounds above all); see-through ones blended after the sea.
#include <string>
#include <vector>

#include "app/renderer_caster_motion.h"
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
    // Takes this frame's renderers: their world matrices and boxes, and which opaque ones
    // `motion` counts as still. Every draw below uses what this found.
    void Prepare(const std::vector<eng::MeshRenderer*>& renderers, CasterMotion& motion);
    // The opaque renderers in view; the see-through ones are kept for DrawBlended.
    void Draw(const RenderView& view);
    // The see-through renderers Draw found, after the sea (ripples on the surface).
    void DrawBlended(const RenderView& view);
    // Depth of the opaque renderers inside the sun's box, as the sun sees them, into the
    // bound shadow map: the still ones or the moving ones. `texel` is the map's texel in
    // world units; casters too small to darken one are left out.
    void DrawCasters(const eng::Mat4& lightViewProjection, float texel, bool still);
    // Each silhouette's opaque meshes, tinted where something in front hides them; last,
    // over everything else in the bound framebuffer (which needs a stencil buffer, cleared
    // to 0 with the frame).
    void DrawSilhouettes(const RenderView& view, const std::vector<eng::Silhouette*>& silhouettes);
    int drawCalls() const { return drawCalls_; }

private:
    static constexpr float kSmallestCasterTexels = 1.5f;
    static constexpr int kStencilMarks = 127;  // figures told apart by one stencil clear
    struct Range {
        GLint first = 0;
        GLsizei count = 0;
        eng::Vec3 centre{0}, halfSize{0};  // of the primitive's own bounding box
    };
    // One renderer this frame.
    struct Item {
        const eng::MeshRenderer* renderer;
        eng::Mat4 model;
        eng::Vec3 centre, halfSize;  // world bounding box
        bool opaque, still;
    };
    struct Opaque {
        float distance;  // squared, from the eye to the nearest point of the world bounding box
        const Item* item;
    };
    void DrawParts(GLint modelUniform);
    void DrawOne(const Item& item);
    GlProgram program_, depthProgram_, flatProgram_;
    GLuint vao_ = 0, vbo_ = 0;
    Range ranges_[eng::kPrimitiveMeshCount];
    std::vector<Item> items_;
    std::vector<Opaque> opaque_;
    std::vector<const Item*> blended_;
    GLint uModel_ = -1, uNormal_ = -1, uViewProj_ = -1, uColor_ = -1;
    GLint uDepthModel_ = -1, uLightViewProj_ = -1;
    GLint uFlatModel_ = -1, uFlatViewProj_ = -1, uFlatColor_ = -1;
    std::vector<eng::MeshRenderer*> parts_;  // of the silhouette being drawn
    LightUniforms light_;
    int drawCalls_ = 0;
};

