#include "driving/VehicleBody.h"

#include <algorithm>
#include <cmath>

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
        const float degrees = Time::deltaTime() * (*wheel)->rpm() / 60.0f * 360.0f;
        (*visual)->transform().Rotate(glm::vec3(degrees, 0.0f, 0.0f), Space::Self);
    }
}

void CentreOfMasss::Reflect(TypeBuilder<CentreOfMasss>& t) {
    t.Field("com", &CentreOfMasss::com);
    t.Field("rb", &CentreOfMasss::rb);
}

void CentreOfMasss::Start() {
    rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    rb->SetCenterOfMass(com);
}

void EngineSound::Reflect(TypeBuilder<EngineSound>& t) {
    t.Field("controller", &EngineSound::controller);
    t.Field("source", &EngineSound::source);
    t.Field("idlePitch", &EngineSound::idlePitch);
    t.Field("maxPitch", &EngineSound::maxPitch);
    t.Field("rpmAtMaxPitch", &EngineSound::rpmAtMaxPitch);
}

void EngineSound::Update() {
    if (!controller) controller = Ref<VehicleController>(GetComponent<VehicleController>());
    if (!source) source = Ref<AudioSourceComponent>(GetComponent<AudioSourceComponent>());
    const float rpm = std::abs(controller->drivenWheelRpm());
    const float t = rpmAtMaxPitch > 0 ? std::clamp(rpm / rpmAtMaxPitch, 0.0f, 1.0f) : 0.0f;
    source->SetPitch(idlePitch + (maxPitch - idlePitch) * t);
}

TB_REGISTER_COMPONENT(wheelrotate)
TB_REGISTER_COMPONENT(CentreOfMasss)
TB_REGISTER_COMPONENT(EngineSound)

}  // namespace tb
