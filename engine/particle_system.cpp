/*
 * Runs particle emitters whose live particles stay packed in the first count_ slots of particles_.
 * Play, Stop and the cycle clock in Simulate switch emission on and off, while particles already
 * alive run out their lifetimes. Simulate emits before it integrates, so new particles age and
 * move in the same step. Wake lists an enabled system that is not idle with the render service for
 * stepping, at most once at a time.
 */
#include <cmath>
#include <numbers>

#include "engine/render_service.h"
#include "platform/rendering.h"
#include "platform/world.h"

namespace eng {
namespace {
constexpr float kGravity = 9.81f;
std::uint32_t g_nextSeed = 0x2545f491u;

// Applies `action` to the system on `t` and on every descendant's system, inactive included.
template <class F>
void ForEachSystemBelow(Transform& t, F&& action) {
    for (Transform* child : t.children()) {
        if (ParticleSystem* p = child->gameObject().GetComponent<ParticleSystem>()) action(*p);
        ForEachSystemBelow(*child, action);
    }
}

// A unit vector within `spreadDegrees` of `axis`, from two uniform numbers.
Vec3 DirectionInCone(const Vec3& axis, float spreadDegrees, float u, float v) {
    Vec3 a = SqrMagnitude(axis) > 1e-10f ? glm::normalize(axis) : Vec3(0, 1, 0);
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero and could not be normalised.
    Vec3 helper = std::fabs(a.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 side = glm::normalize(glm::cross(helper, a));
    Vec3 up = glm::cross(a, side);
    float cosMax = std::cos(glm::radians(Clamp(spreadDegrees, 0, 180)));
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap's area.
    // With a spread of 90, u = 0 gives the axis itself and u = 1 a direction perpendicular to it.
    float cosTheta = 1 - u * (1 - cosMax);
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float phi = 2 * std::numbers::pi_v<float> * v;
    return a * cosTheta + (side * std::cos(phi) + up * std::sin(phi)) * sinTheta;
}
}  // namespace

void ParticleSystem::Awake() {
    rng_ = g_nextSeed;
    g_nextSeed = g_nextSeed * 1664525u + 1013904223u;
    // Zero is a fixed point of the xorshift in NextRandom, which would then return 0 for ever.
    if (rng_ == 0) rng_ = 1;
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    if (!isEmitting()) {
        playing_ = true;
        emitting_ = true;
        cycleTime_ = 0;
        emitDebt_ = 0;
        burstDone_ = false;
        Wake();
    }
    // The walk already reaches every depth, so each call passes false; true would walk the same
    // subtrees again.
    if (withChildren) ForEachSystemBelow(transform(), [](ParticleSystem& p) { p.Play(false); });
}

void ParticleSystem::Stop(bool withChildren) {
    playing_ = false;
    emitting_ = false;
    if (withChildren) ForEachSystemBelow(transform(), [](ParticleSystem& p) { p.Stop(false); });
}

void ParticleSystem::Clear(bool withChildren) {
    count_ = 0;
    if (withChildren) ForEachSystemBelow(transform(), [](ParticleSystem& p) { p.Clear(false); });
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap and private to this system.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    const int capacity = std::min(maxParticles, kCapacity);
    // Particles beyond the capacity are dropped, not queued for a later call.
    if (count <= 0 || count_ >= capacity) return;
    const Transform& t = transform();
    const Vec3 origin = simulateInWorldSpace ? t.position() : Vec3(0, 0, 0);
    // In world space the axis turns with the transform at the moment of emission; otherwise origin
    // and axis stay local.
    const Vec3 axis = simulateInWorldSpace ? t.rotation() * direction : direction;
    for (int i = 0; i < count && count_ < capacity; ++i) {
        Particle& p = particles_[static_cast<std::size_t>(count_++)];
        float u = NextRandom(), v = NextRandom();
        p.position = origin;
        p.velocity = DirectionInCone(axis, spreadAngle, u, v) * startSpeed;
        p.age = 0;
        // ColorOf and SizeOf divide by the lifetime, so it must stay above zero.
        p.lifetime = startLifetime > 0 ? startLifetime : 1e-3f;
        p.size = startSize;
    }
    Wake();
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (isEmitting()) {
        if (!burstDone_) {
            burstDone_ = true;
            Emit(burstCount);
        }
        emitDebt_ += rateOverTime * dt;
        int whole = static_cast<int>(emitDebt_);
        // The fraction carries over, so low rates still emit: at 10 per second and dt 0.016 the
        // debt grows by 0.16 a step, and the seventh step reaches 1.12, emits one and keeps 0.12.
        emitDebt_ -= static_cast<float>(whole);
        Emit(whole);
        cycleTime_ += dt;
        if (cycleTime_ >= duration) {
            if (looping && duration > 0) {
                // Keeping the overshoot stops the cycle from drifting: with duration 2, a clock at
                // 2.1 restarts at 0.1. The re-armed burst goes off in the next Simulate.
                cycleTime_ = std::fmod(cycleTime_, duration);
                burstDone_ = false;
            } else {
                emitting_ = false;
            }
        }
    }
    const Vec3 gravity(0, -kGravity * gravityModifier, 0);
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap, and i stays put so that this one is still aged
            // and moved in this step.
            p = particles_[static_cast<std::size_t>(--count_)];  // order does not matter
            continue;
        }
        // Velocity is updated first, so the move below already uses the new speed.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    // A finished one-shot stops playing once its last particle is gone.
    if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = startColor;
    if (fadeOut) c.a *= 1 - Clamp01(p.age / p.lifetime);
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = Clamp01(p.age / p.lifetime);
    // Scales linearly from 1 to endSizeScale over the lifetime: size 2 with an end scale of 0.5 is
    // 1.5 halfway through.
    return p.size * (1 + (endSizeScale - 1) * t);
}

void ParticleSystem::Wake() {
    // stepped_ mirrors membership of the stepped list and so prevents duplicate entries.
    if (stepped_ || !enabledInWorld_ || idle()) return;
    world().Service<RenderService>().steppedParticleSystems.push_back(this);
    stepped_ = true;
}

void ParticleSystem::OnEnable() {
    world().Service<RenderService>().particleSystems.push_back(this);
    // Must be set before Wake, which otherwise returns at once. A Play made while disabled gets
    // its listing here.
    enabledInWorld_ = true;
    Wake();
}

void ParticleSystem::OnDisable() {
    RenderService& service = world().Service<RenderService>();
    std::erase(service.particleSystems, this);
    if (stepped_) std::erase(service.steppedParticleSystems, this);
    // Cleared so that a later OnEnable can list the system again.
    stepped_ = false;
    enabledInWorld_ = false;
}

void ParticleSystem::Fields(eng::Fields& f) {
    f("duration", duration);
    f("looping", looping);
    f("playOnAwake", playOnAwake);
    f("rateOverTime", rateOverTime);
    f("burstCount", burstCount);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("endSizeScale", endSizeScale);
    f("startColor", startColor);
    f("fadeOut", fadeOut);
    f("gravityModifier", gravityModifier);
    f("direction", direction);
    f("spreadAngle", spreadAngle);
    f("simulateInWorldSpace", simulateInWorldSpace);
    f("maxParticles", maxParticles);
}

void ParticleSystem::Operations(eng::Operations<ParticleSystem>& ops) {
    ops.Custom("Play", [](ParticleSystem& p, const OpArg&) { p.Play(); });
    ops.Custom("Stop", [](ParticleSystem& p, const OpArg&) { p.Stop(); });
    ops.Custom("Clear", [](ParticleSystem& p, const OpArg&) { p.Clear(); });
    ops("Emit", &ParticleSystem::Emit);
}

}  // namespace eng
