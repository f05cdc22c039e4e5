/*
 * Reacts to physics trigger callbacks. While a collider tagged Car stays inside, the CarSelected
 * preference gives one index, which picks the wheel to damp, the body whose speed is measured and
 * the pair of particle objects to switch. The wheel found there is remembered, and the exit
 * callback gives that remembered wheel its free damping back, so a stay step has to come before an
 * exit.
 */
#include "driving/MudOnScreen.h"

#include <glm/geometric.hpp>

#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "story/LevelManager.h"

namespace tb {

void MudOnScreen::Reflect(TypeBuilder<MudOnScreen>& t) {
    t.Field("Particle", &MudOnScreen::Particle);
    t.Field("MudParticle1", &MudOnScreen::MudParticle1);
    t.Field("MudParticle2", &MudOnScreen::MudParticle2);
    t.Field("Cars", &MudOnScreen::Cars);
    t.Field("wheels", &MudOnScreen::wheels);
    t.Property<Ref<Rigidbody>>("rigi", [](MudOnScreen& m) { return m.rigi; });
    t.Property<Ref<WheelCollider>>("wheelCollider", [](MudOnScreen& m) { return m.wheelCollider; });
}

// Looked up on every step: the driven vehicle may change while it sits in the mud.
void MudOnScreen::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    const int i = Prefs::GetInt("CarSelected");
    wheelCollider = Ref<WheelCollider>(&wheels[i]->RequireComponent<WheelCollider>());
    rigi = Ref<Rigidbody>(&LevelManager::instance->Cars[i]->RequireComponent<Rigidbody>());
    Log::Write(std::to_string(i));
    wheelCollider->SetWheelDampingRate(kMudDamping);
    // The length of the whole velocity, so sliding or falling counts as well as driving; at
    // exactly 3 the particles stay hidden.
    if (glm::length(rigi->velocity()) > kParticleSpeed) {
        Log::Write("Inside");
        ShowParticles(i, true);
    } else {
        ShowParticles(i, false);
    }
}

void MudOnScreen::OnTriggerExit(Collider&) {
    ShowParticles(Prefs::GetInt("CarSelected"), false);
    wheelCollider->SetWheelDampingRate(kFreeDamping);
}

void MudOnScreen::ShowParticles(int vehicle, bool show) {
    MudParticle1[vehicle]->SetActive(show);
    MudParticle2[vehicle]->SetActive(show);
}

TB_REGISTER_COMPONENT(MudOnScreen)

}  // namespace tb
