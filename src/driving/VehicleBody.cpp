/*
 * Applies wheel physics to what the player sees, and a chosen balance point to the body. Each
 * frame the wheel visuals turn by an angle worked out from their colliders' rpm; separately, a
 * start-up step hands the configured centre of mass to the Rigidbody.
 */
#include "driving/VehicleBody.h"

#include "platform/time/Time.h"

namespace tb {

void wheelrotate::Reflect(TypeBuilder<wheelrotate>& t) {
    t.Field("wheelFL", &wheelrotate::wheelFL);
    t.Field("wheelFR", &wheelrotate::wheelFR);
    t.Field("wheelBL", &wheelrotate::wheelBL);
    t.Field("wheelBR", &wheelrotate::wheelBR);
    t.Field("wheelFLTrans", &wheelrotate::wheelFLTrans);
    t.Field("wheelFRTrans", &wheelrotate::wheelFRTrans);
    t.Field("wheelBLTrans", &wheelrotate::wheelBLTrans);
    t.Field("wheelBRTrans", &wheelrotate::wheelBRTrans);
}

void wheelrotate::Update() {
    const std::pair<const Ref<WheelCollider>*, const Ref<GameObject>*> wheels[] = {
        {&wheelFL, &wheelFLTrans}, {&wheelFR, &wheelFRTrans}, {&wheelBL, &wheelBLTrans}, {&wheelBR, &wheelBRTrans}};
    for (const auto& [wheel, visual] : wheels) {
        // Turns per minute to degrees for this frame: 60 rpm over 0.02 s is 7.2 degrees. A
        // negative rpm spins the visual backwards.
        const float degrees = Time::deltaTime() * (*wheel)->rpm() / 60.0f * 360.0f;
        (*visual)->transform().Rotate(glm::vec3(degrees, 0.0f, 0.0f), Space::Self);
    }
}

void CentreOfMasss::Reflect(TypeBuilder<CentreOfMasss>& t) {
    t.Field("com", &CentreOfMasss::com);
    t.Field("rb", &CentreOfMasss::rb);
}

void CentreOfMasss::Start() {
    // Replaces whatever body the scene had put in `rb`.
    rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    rb->SetCenterOfMass(com);
}

TB_REGISTER_COMPONENT(wheelrotate)
TB_REGISTER_COMPONENT(CentreOfMasss)

}  // namespace tb
