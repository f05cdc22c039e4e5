/*
 * Simulates particles on the CPU and hands them out as billboards. Each update first ages and
 * moves the living particles, then births new ones from the emission rate, so a newborn starts at
 * the emitter with age zero. Positions and velocities are fixed in world space at birth. Size and
 * colour are not stored but derived from age when the particles are appended for drawing.
 */
#include "platform/graphics/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/graphics/LiveList.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

LiveList<ParticleEmitter>& Emitters() {
    static LiveList<ParticleEmitter> list;
    return list;
}

}  // namespace

void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& t) {
    t.Field("emitting", &ParticleEmitter::emitting);
    t.Field("rate", &ParticleEmitter::rate);
    t.Field("lifetime", &ParticleEmitter::lifetime);
    t.Field("speed", &ParticleEmitter::speed);
    t.Field("spread", &ParticleEmitter::spread);
    t.Field("gravity", &ParticleEmitter::gravity);
    t.Field("startSize", &ParticleEmitter::startSize);
    t.Field("endSize", &ParticleEmitter::endSize);
    t.Field("startColor", &ParticleEmitter::startColor);
    t.Field("endColor", &ParticleEmitter::endColor);
    t.Field("maxParticles", &ParticleEmitter::maxParticles);
    t.Property<int>("particleCount", [](ParticleEmitter& e) { return e.particleCount(); });
    t.Op("Emit", &ParticleEmitter::Emit);
    t.Op("Clear", &ParticleEmitter::Clear);
}

const std::vector<ParticleEmitter*>& ParticleEmitter::all() {
    return Emitters().items();
}

void ParticleEmitter::OnEnable() {
    Emitters().Add(this);
}

// Dropping the particles and the carried fraction makes a re-enabled emitter start empty.
void ParticleEmitter::OnDisable() {
    Emitters().Remove(this);
    m_particles.clear();
    m_carry = 0.0f;
}

float ParticleEmitter::Random01() {
    // xorshift32: cheap, and the same stream on every platform.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and stays below
    // 1.
    return static_cast<float>(m_seed >> 8) / 16777216.0f;
}

void ParticleEmitter::Spawn() {
    // At the limit the birth is dropped, not postponed; a negative maxParticles counts as 0.
    if (static_cast<int>(m_particles.size()) >= std::max(0, maxParticles)) return;
    const float cone = glm::radians(glm::clamp(spread, 0.0f, 180.0f));
    // Picks the cosine evenly between 1 and cos(cone), which spreads directions evenly over the
    // cap; an evenly picked angle would crowd the axis. With a spread of 90 and a draw of 0.5 the
    // cosine is 0.5, a tilt of 60 degrees.
    const float tilt = std::acos(1.0f - Random01() * (1.0f - std::cos(cone)));
    const float turn = Random01() * glm::two_pi<float>();
    glm::vec3 local{std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
    const Transform& t = transform();
    m_particles.push_back({t.position(), t.rotation() * local * speed, 0.0f});
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEmitter::Advance(float dt) {
    for (Live& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already counts in the move.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    const float life = lifetime;
    std::erase_if(m_particles, [life](const Live& p) { return p.age >= life; });
}

void ParticleEmitter::Update() {
    const float dt = Time::deltaTime();
    // A stopped clock neither moves nor births anything.
    if (dt <= 0.0f) return;
    Advance(dt);
    if (!emitting || rate <= 0.0f) return;
    // Whole particles are born and the fraction waits: at rate 20 and a step of 0.06 s, 1.2 are
    // owed, 1 is born and 0.2 carries over.
    m_carry += rate * dt;
    const int births = static_cast<int>(m_carry);
    m_carry -= static_cast<float>(births);
    Emit(births);
}

void ParticleEmitter::AppendTo(std::vector<Particle>& out) const {
    // The floor keeps the division below defined when lifetime is zero or negative.
    const float life = lifetime > 1e-4f ? lifetime : 1e-4f;
    for (const Live& p : m_particles) {
        const float k = glm::clamp(p.age / life, 0.0f, 1.0f);
        out.push_back({p.position, glm::mix(startSize, endSize, k), glm::mix(startColor, endColor, k)});
    }
}

TB_REGISTER_COMPONENT(ParticleEmitter)

}  // namespace tb
