#include "story/OpemDoor.h"

namespace tb {

namespace {
const std::string kParameter = "Opendoor";
}  // namespace

void OpemDoor::Reflect(TypeBuilder<OpemDoor>& t) {
    t.Field("Door", &OpemDoor::Door);
}

// A missing Door or Animator leaves Anim empty: every door operation then stops at it.
void OpemDoor::Start() {
    Anim = Door->GetComponent<Animator>();
}

void OpemDoor::OnTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.CompareTag("Player") || o.CompareTag("Car")) Anim->SetBool(kParameter, true);
}

void OpemDoor::OnTriggerExit(Collider&) {
    StartCoroutine(CloseLater());
}

Task OpemDoor::CloseLater() {
    co_await Wait::Seconds(kCloseDelay);
    Anim->SetBool(kParameter, false);
}

TB_REGISTER_COMPONENT(OpemDoor)

}  // namespace tb
