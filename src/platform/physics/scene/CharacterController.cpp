/*
 * Ties a scene object to a character in the physics world. Move hands over any position game code
 * has set, lets the world move the character, then writes the result back to the transform, while
 * isGrounded and velocity read the same character state. Without a world or a character id, Move
 * and isGrounded return false and velocity returns zero.
 */
#include "platform/physics/scene/CharacterController.h"

#include "platform/physics/scene/Live.h"

namespace tb {

using physics_detail::FlushedWorld;

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Inherit<Collider>();
    t.Field("radius", &CharacterController::radius);
    t.Field("height", &CharacterController::height);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
    t.Field("stepOffset", &CharacterController::stepOffset);
    t.Field("skinWidth", &CharacterController::skinWidth);
    t.Property<bool>("isGrounded", [](CharacterController& c) { return c.isGrounded(); });
    t.Property<glm::vec3>("velocity", [](CharacterController& c) { return c.velocity(); });
}

std::optional<Shape> CharacterController::MakeShape(std::string&) const {
    // Axis 1 is Y, so the capsule stands upright along the object's own Y.
    return CapsuleShape{radius, height, 1};
}

bool CharacterController::Move(const glm::vec3& displacement) {
    PhysicsWorld* w = FlushedWorld();
    if (!w || m_character == CharacterId::None) return false;
    PhysicsSystem::Current()->Moved(*this);
    // An exact compare works because m_synced was read from this same transform. Without this step
    // the write-back below would undo a teleport.
    if (transform().position() != m_synced)  // game code placed it since the last move
        w->SetCharacterPosition(m_character, transform().TransformPoint(center));
    w->MoveCharacter(m_character, displacement);
    const CharacterState s = w->GetCharacterState(m_character);
    // Shifts the object by the gap between the two centres, which keeps the `center` offset. With
    // center (0, 0.9, 0), no rotation or scale, the object at the origin and the character at (2,
    // 0.9, 0), the object moves by (2, 0, 0).
    transform().SetPosition(transform().position() + (s.position - transform().TransformPoint(center)));
    m_synced = transform().position();
    return s.grounded;
}

bool CharacterController::isGrounded() const {
    PhysicsWorld* w = FlushedWorld();
    return w && m_character != CharacterId::None && w->GetCharacterState(m_character).grounded;
}

glm::vec3 CharacterController::velocity() const {
    PhysicsWorld* w = FlushedWorld();
    return w && m_character != CharacterId::None ? w->GetCharacterState(m_character).velocity : glm::vec3(0.0f);
}

void CharacterController::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Register(*this);
}

void CharacterController::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Unregister(*this);
}

TB_REGISTER_COMPONENT(CharacterController)

}  // namespace tb
