#pragma once
// Camera-facing billboard particles: seat markers, mud spray, dust. Particles leave the
// object's position in a cone around its up axis, live in world space (a moving emitter
// leaves a trail), fall with `gravity`, and grow and fade from the start to the end values.
// They advance with game time, so a paused game freezes them. The random stream is seeded
// per emitter, so runs repeat.
#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class ParticleEmitter : public Component {
    TB_COMPONENT_TYPE(ParticleEmitter)
public:
    bool emitting = true;
    float rate = 20.0f;     // particles per second while emitting
    float lifetime = 1.5f;  // seconds
    float speed = 2.0f;     // metres per second at birth
    float spread = 25.0f;   // half-angle of the cone, degrees
    float gravity = 0.0f;   // metres per second squared, downwards
    float startSize = 0.3f, endSize = 0.6f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    int maxParticles = 200;

    static void Reflect(TypeBuilder<ParticleEmitter>& t);
    static const std::vector<ParticleEmitter*>& all();

    // Births `count` particles at once (a splash), emitting or not.
    void Emit(int count);
    void Clear() { m_particles.clear(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    void AppendTo(std::vector<Particle>& out) const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Live {
        glm::vec3 position, velocity;
        float age;
    };
    void Advance(float dt);
    void Spawn();
    float Random01();

    std::vector<Live> m_particles;
    float m_carry = 0.0f;  // fractional particles owed from earlier frames
    std::uint32_t m_seed = 0x9e3779b9u;
};

}  // namespace tb
