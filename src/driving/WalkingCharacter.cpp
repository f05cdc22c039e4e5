/*
 * Walks a character relative to the camera's view. Each physics step takes the camera's level
 * forward and right axes, or the character's own when no camera is found, mixes them with the
 * input axes, moves the CharacterController and then turns the body towards the direction of
 * travel at a limited rate.
 */
#include "driving/WalkingCharacter.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace tb {

namespace {

// Depth first; an inactive object is skipped together with all its children.
GameObject* FindTagged(GameObject& o, std::string_view tag) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.CompareTag(tag)) return &o;
    for (const auto& child : o.children())
        if (GameObject* found = FindTagged(*child, tag)) return found;
    return nullptr;
}

glm::vec3 Flat(const glm::vec3& v) {
    const glm::vec3 f(v.x, 0.0f, v.z);
    const float len = glm::length(f);
    // A vector pointing almost straight up or down has no level direction and gives zero, which
    // avoids dividing by a tiny length.
    return len > 1e-4f ? f / len : glm::vec3(0.0f);
}

}  // namespace

void WalkingCharacter::Reflect(TypeBuilder<WalkingCharacter>& t) {
    t.Field("speed", &WalkingCharacter::speed);
    t.Field("turnSpeed", &WalkingCharacter::turnSpeed);
}

// Looked up again when it is gone, at most once a second.
GameObject* WalkingCharacter::MainCamera() {
    GameObject* camera = m_camera.get();
    if (camera && camera->activeInHierarchy()) return camera;
    // After a search the next 50 calls without a live camera return at once, which is one second
    // at a step of 0.02 s.
    if (m_searchWait-- > 0) return nullptr;
    m_searchWait = 50;
    for (Scene* scene : {&World::Current().activeScene(), &World::Current().persistentScene()})
        for (const auto& root : scene->roots())
            if (GameObject* found = FindTagged(*root, "MainCamera")) {
                m_camera = Ref<GameObject>(found);
                return found;
            }
    return nullptr;
}

void WalkingCharacter::FixedUpdate() {
    CharacterController* controller = GetComponent<CharacterController>();
    if (!controller) throw MissingReference("WalkingCharacter needs a CharacterController on its object");
    const Transform& frame = MainCamera() ? MainCamera()->transform() : transform();
    const glm::vec3 forward = Flat(frame.forward());
    const glm::vec3 right = Flat(frame.right());
    glm::vec3 move = right * Input::GetAxis("Horizontal") + forward * Input::GetAxis("Vertical");
    const float amount = glm::length(move);
    // Two full axes add up to a length of about 1.41, cut here to 1 so diagonals are no faster; a
    // half-pushed stick keeps its slower pace.
    if (amount > 1.0f) move /= amount;
    controller->Move(move * speed * Time::fixedDeltaTime());
    // Without real input there is no direction to face, so the heading is kept.
    if (amount < 0.01f) return;
    // Measured from +Z towards +X: a move along +X is 90 degrees.
    const float want = glm::degrees(std::atan2(move.x, move.z));
    const glm::vec3 f = transform().forward();
    // Brought into -180..180 to turn the short way: wanting 170 while facing -170 gives 340, which
    // becomes -20.
    float turn = want - glm::degrees(std::atan2(f.x, f.z));
    while (turn > 180.0f) turn -= 360.0f;
    while (turn < -180.0f) turn += 360.0f;
    const float most = turnSpeed * Time::fixedDeltaTime();
    transform().Rotate(glm::vec3(0, 1, 0), std::clamp(turn, -most, most), Space::World);
}

TB_REGISTER_COMPONENT(WalkingCharacter)

}  // namespace tb
