#include "app/renderer_caster_motion.h"

#include <cstring>

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Mix(std::uint64_t hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * kFnvPrime;
    return hash;
}

}  // namespace

CasterMotion::CasterMotion() { entries_.reserve(2048); }

void CasterMotion::Begin() {
    // Casters that went away leave entries behind; drop them now and then, not each frame.
    if (entries_.size() > 2 * trackedThisFrame_ + 256) Forget();
    ++frame_;
    trackedThisFrame_ = 0;
    stillHash_ = kFnvOffset;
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
    stillHash_ = Mix(stillHash_, &key, sizeof key);
    stillHash_ = Mix(stillHash_, &caster.mesh, sizeof caster.mesh);
    stillHash_ = Mix(stillHash_, &model, sizeof model);
    return true;
}

std::uint64_t CasterMotion::Signature(const eng::Mat4& lightViewProjection) const {
    return Mix(stillHash_, &lightViewProjection, sizeof lightViewProjection);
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
