/*
 * Seats the player who enters the trigger. Seat switches camera, driving and controls to the car
 * at once, then clears the marker and the old mission step after two waits. The fade runs beside
 * it as a coroutine of its own.
 */
#include "story/GetInCar.h"

#include "hud/UIManager.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Time.h"
#include "story/LevelManager.h"

namespace tb {

void GetInCar::Reflect(TypeBuilder<GetInCar>& t) {
    t.Field("Camera", &GetInCar::Camera);
    t.Field("ThirdPlayer", &GetInCar::ThirdPlayer);
    t.Field("CarCamActive", &GetInCar::CarCamActive);
    t.Field("Car", &GetInCar::Car);
    t.Field("Particle", &GetInCar::Particle);
    t.Field("img", &GetInCar::img);
    t.Field("fadeimg", &GetInCar::fadeimg);
    t.Field("ThirdPersonController", &GetInCar::ThirdPersonController);
    t.Field("Car_Controllers", &GetInCar::Car_Controllers);
    t.Field("PreviousMission", &GetInCar::PreviousMission);
}

// No guard against a second entry: each one seats again.
void GetInCar::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) StartCoroutine(Seat());
}

Task GetInCar::Seat() {
    CarCamActive->SetActive(true);
    LevelManager::SetDriving(*Car, true);
    ThirdPlayer->SetActive(false);
    ThirdPersonController->SetActive(false);
    Car_Controllers->SetActive(true);
    // Started without being awaited, so the fade and the first delay run at the same time.
    StartCoroutine(FadeImage(true));
    co_await Wait::Seconds(kStepDelay);
    Particle->SetActive(false);
    co_await Wait::Seconds(kStepDelay);
    // Read after both waits, so the level current two seconds after entry decides.
    if (Prefs::GetInt("CurrentLevel") == 0) UIManager::instance->LevelComp();
    PreviousMission->SetActive(false);
}

// The last colour set keeps the last alpha that was not below 0.
Task GetInCar::FadeImage(bool fadeAway) {
    if (!fadeAway) co_return;
    m_alpha = 1.0f;
    img->color = Color(0.0f, 0.0f, 0.0f, m_alpha);
    // Lets a fully black frame show before the first subtraction.
    co_await Wait::NextFrame();
    while (true) {
        m_alpha -= Time::deltaTime();
        // With frames of 0.3 s the alpha goes 1, 0.7, 0.4, 0.1 and the fade ends there, as the
        // next value is below 0.
        if (m_alpha < 0.0f) co_return;
        img->color = Color(0.0f, 0.0f, 0.0f, m_alpha);
        co_await Wait::NextFrame();
    }
}

TB_REGISTER_COMPONENT(GetInCar)

}  // namespace tb
