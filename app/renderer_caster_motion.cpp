/*
 * Tells casters that have stopped moving from those that move, so the still layer is redrawn only
 * when its contents or the light change. Each frame runs Begin, then Track for each caster, then
 * StillLayerChanged, with StillLayerDrawn after a redraw.
 */
#include "app/renderer_caster_motion.h"

#include <cstring>

#include "app/hash_bytes.h"

CasterMotion::CasterMotion() { entries_.reserve(2048); }

// Must run before frame_ advances, since Forget keeps the entries seen in the frame just ended.
// With 1000 casters tracked, it waits for more than 2256 entries.
void CasterMotion::Begin() {
    // Casters that went away leave entries behind; drop them now and then, not each frame.
    if (entries_.size() > 2 * trackedThisFrame_ + 256) Forget();
    ++frame_;
    trackedThisFrame_ = 0;
    stillHash_ = kHashStart;
}

bool CasterMotion::Track(const eng::MeshRenderer& caster, const eng::Mat4& model) {
    ++trackedThisFrame_;
    auto [at, added] = entries_.try_emplace(&caster);
    Entry& e = at->second;
    if (added || std::memcmp(&e.model, &model, sizeof model) != 0) {
        e.model = model;
        e.stillFrames = 0;
    } else if (e.stillFrames < kSettleFrames) {
        ++e.stillFrames;
    }
    e.seen = frame_;
    if (e.stillFrames < kSettleFrames) return false;
    const eng::MeshRenderer* key = &caster;
    // The hash depends on order, so tracking the same still casters in another order also counts
    // as a change.
    stillHash_ = HashBytes(stillHash_, &key, sizeof key);
    stillHash_ = HashBytes(stillHash_, &caster.mesh, sizeof caster.mesh);
    stillHash_ = HashBytes(stillHash_, &model, sizeof model);
    return true;
}

std::uint64_t CasterMotion::Signature(const eng::Mat4& lightViewProjection) const {
    return HashBytes(stillHash_, &lightViewProjection, sizeof lightViewProjection);
}

bool CasterMotion::StillLayerChanged(const eng::Mat4& lightViewProjection) const {
    return !drawnValid_ || Signature(lightViewProjection) != drawnHash_;
}

void CasterMotion::StillLayerDrawn(const eng::Mat4& lightViewProjection) {
    drawnHash_ = Signature(lightViewProjection);
    drawnValid_ = true;
}

void CasterMotion::Forget() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.seen == frame_ ? std::next(it) : entries_.erase(it);
}
