#pragma once
// A walking capsule moved by collide-and-slide: climbs slopes up to `slopeLimit` and steps up
// to `stepOffset`, is stopped by walls and falls under gravity. It is a collider too (triggers
// and ray casts see it with its object's tag). Call Move once per fixed step; a step without
// a Move still falls.
#include "platform/physics/Character.h"
#include "platform/physics/scene/Collider.h"

namespace tb {

class CharacterController : public Collider {
    TB_COMPONENT_TYPE(CharacterController)
public:
    static void Reflect(TypeBuilder<CharacterController>& t);
    float radius = 0.35f;
    float height = 1.8f;  // including the caps
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;

    // Moves now by `displacement` (world metres); returns whether it ended on the ground.
    bool Move(const glm::vec3& displacement);
    bool isGrounded() const;
    glm::vec3 velocity() const;
    CharacterId characterId() const { return m_character; }

    std::optional<Shape> MakeShape(std::string& error) const override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    CharacterId m_character = CharacterId::None;
    glm::vec3 m_synced{0.0f};  // object position as last placed
    bool m_moved = false;      // this step
};

}  // namespace tb
