#pragma once
// Which shadow casters have kept still, so the sun's view of them can be drawn once and
// reused while only the moving ones are drawn each frame. No GL here: it only watches
// the casters' world matrices.
#include <cstdint>
#include <unordered_map>

#include "platform/math.h"
#include "platform/rendering.h"

class CasterMotion {
public:
    // Frames a caster must keep its matrix before it joins the still layer: a walker that
    // pauses for a step does not make the layer be drawn again twice.
    static constexpr int kSettleFrames = 30;

    CasterMotion();
    // Starts a frame; every caster of the frame is then passed to Track.
    void Begin();
    // Notes the caster's world matrix this frame; true when it belongs to the still layer.
    bool Track(const eng::MeshRenderer& caster, const eng::Mat4& model);
    // Whether the still layer must be drawn again for this light box: its casters, their
    // matrices or the box changed since StillLayerDrawn.
    bool StillLayerChanged(const eng::Mat4& lightViewProjection) const;
    void StillLayerDrawn(const eng::Mat4& lightViewProjection);

private:
    struct Entry {
        eng::Mat4 model{1};
        int stillFrames = 0;
        std::uint32_t seen = 0;  // frame number it was last tracked in
    };
    void Forget();
    std::uint64_t Signature(const eng::Mat4& lightViewProjection) const;

    std::unordered_map<const eng::MeshRenderer*, Entry> entries_;
    std::uint32_t frame_ = 0;
    std::size_t trackedThisFrame_ = 0;
    std::uint64_t stillHash_ = 0;    // of this frame's still casters, in order
    std::uint64_t drawnHash_ = 0;    // of the layer last drawn, with its light box
    bool drawnValid_ = false;
};
