#include "timed/Pickups.h"

#include "frontend/SfxManager.h"
#include "hud/UI_Manager.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "timed/CarFuel.h"
#include "timed/GameManager.h"

namespace tb {

namespace {
bool IsFront(const Collider& other) {
    return other.gameObject().CompareTag("Front");
}
}  // namespace

void SpinningPickup::Update() {
    // Transform::Rotate about its own up, without working out the same turn again each frame.
    const float degrees = rotateSpeed * Time::deltaTime();
    if (degrees != m_turnDegrees) {  // never equal to the NaN it starts at
        m_turnDegrees = degrees;
        m_turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    }
    transform().SetLocalRotation(transform().localRotation() * m_turn);
}

void TimerAdd::Reflect(TypeBuilder<TimerAdd>& t) {
    t.Field("rotateSpeed", &TimerAdd::rotateSpeed);
    t.Field("pickupSound", &TimerAdd::pickupSound);
}

void TimerAdd::OnTriggerEnter(Collider& other) {
    if (!IsFront(other)) return;
    GameManager& gm = *GameManager::instance;
    gm.LevelsTimer[GameManager::Level()] += 10.0f;
    gameObject().SetActive(false);
    SfxManager::PlayShot(pickupSound);  // after the pickup's own steps: they count whether or not it plays
}

void CoinsAdd::Reflect(TypeBuilder<CoinsAdd>& t) {
    t.Field("rotateSpeed", &CoinsAdd::rotateSpeed);
    t.Field("pickupSound", &CoinsAdd::pickupSound);
}

void CoinsAdd::OnTriggerEnter(Collider& other) {
    if (!IsFront(other)) return;
    GameManager& gm = *GameManager::instance;
    gm.CoinsInLevel += 1;
    Log::Write(std::to_string(gm.CoinsInLevel));
    gameObject().SetActive(false);
    SfxManager::PlayShot(pickupSound);  // after the pickup's own steps: they count whether or not it plays
}

void Trrigered::OnTriggerEnter(Collider& other) {
    if (!IsFront(other)) return;
    CarFuel::instance->FuelRemaing = 50.0f;
    UI_Manager::instance->WinPanelFunc();
}

void LevelFailedElements::OnTriggerEnter(Collider& other) {
    if (!IsFront(other)) return;
    UI_Manager::instance->LosePanelFunc();
}

void MultipleTriggers::Reflect(TypeBuilder<MultipleTriggers>& t) {
    t.Field("Trrigers", &MultipleTriggers::Trrigers);
}

void MultipleTriggers::OnTriggerEnter(Collider& other) {
    if (IsFront(other)) Trrigers.Invoke();
}

TB_REGISTER_COMPONENT(TimerAdd)
TB_REGISTER_COMPONENT(CoinsAdd)
TB_REGISTER_COMPONENT(Trrigered)
TB_REGISTER_COMPONENT(LevelFailedElements)
TB_REGISTER_COMPONENT(MultipleTriggers)

}  // namespace tb
