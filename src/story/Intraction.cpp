/*
 * Switches objects on and off as colliders cross trigger volumes; neither class counts who is
 * inside, so the latest event decides what shows.
 */
#include "story/Intraction.h"

namespace tb {

void Intraction::Reflect(TypeBuilder<Intraction>& t) {
    t.Field("IntractionBtn", &Intraction::IntractionBtn);
}

void Intraction::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) IntractionBtn->SetActive(true);
}

void Intraction::OnTriggerExit(Collider&) {
    IntractionBtn->SetActive(false);
}

void CheckCarOnPosition::Reflect(TypeBuilder<CheckCarOnPosition>& t) {
    t.Field("CarGetOffPoint", &CheckCarOnPosition::CarGetOffPoint);
    t.Field("CarChecker", &CheckCarOnPosition::CarChecker);
}

void CheckCarOnPosition::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Car")) CarGetOffPoint->SetActive(false);
}

void CheckCarOnPosition::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    CarGetOffPoint->SetActive(true);
    // Nothing in this class switches the checker on again, so it stays off after a vehicle leaves
    // unless something else activates it.
    CarChecker->SetActive(false);
}

TB_REGISTER_COMPONENT(Intraction)
TB_REGISTER_COMPONENT(CheckCarOnPosition)

}  // namespace tb
