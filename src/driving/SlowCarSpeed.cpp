/*
 * Looks up the rigid bodies of the first two cars in the level's list at start, then zeroes both
 * on each stay callback, whatever collider caused it. LevelManager::instance and two cars must
 * exist before Start runs.
 */
#include "driving/SlowCarSpeed.h"

#include "story/LevelManager.h"

namespace tb {

void SlowCarSpeed::Reflect(TypeBuilder<SlowCarSpeed>& t) {
    t.Property<Ref<Rigidbody>>("rigi", [](SlowCarSpeed& s) { return s.rigi; });
    t.Property<Ref<Rigidbody>>("rigi1", [](SlowCarSpeed& s) { return s.rigi1; });
}

void SlowCarSpeed::Start() {
    const LevelManager& level = *LevelManager::instance;
    // Kept from here on, so a later change to Cars is not followed.
    rigi = Ref<Rigidbody>(level.Cars[0]->GetComponent<Rigidbody>());
    rigi1 = Ref<Rigidbody>(level.Cars[1]->GetComponent<Rigidbody>());
}

void SlowCarSpeed::OnTriggerStay(Collider&) {
    rigi->SetVelocity(glm::vec3(0.0f));
    rigi1->SetVelocity(glm::vec3(0.0f));
}

void SlowCarSpeedTransform::Reflect(TypeBuilder<SlowCarSpeedTransform>& t) {
    t.Field("canControl", &SlowCarSpeedTransform::canControl);
}

TB_REGISTER_COMPONENT(SlowCarSpeed)
TB_REGISTER_COMPONENT(SlowCarSpeedTransform)

}  // namespace tb
