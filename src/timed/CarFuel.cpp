#include "timed/CarFuel.h"

#include <cmath>

#include "core/NumberFormat.h"
#include "hud/UI_Manager.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "timed/GameManager.h"

namespace tb {

void CarFuel::Reflect(TypeBuilder<CarFuel>& t) {
    t.Instance(&CarFuel::instance);
    t.Field("FuelRemaing", &CarFuel::FuelRemaing);
}

void CarFuel::Awake() {
    if (instance && instance.get() != this) {
        // A second fuel component removes the first and stays unregistered until it is gone.
        Log::Write("CarFuel: a second fuel component replaced the first");
        GameObject::Destroy(*instance);
        m_replacedAnother = true;
        return;
    }
    instance = Ref<CarFuel>(this);
}

// Like GameManager: the replaced one may outlive this Start by a frame.
void CarFuel::TakeOverIfFree() {
    if (m_replacedAnother && !instance) instance = Ref<CarFuel>(this);
}

void CarFuel::Start() {
    TakeOverIfFree();
}

void CarFuel::Update() {
    TakeOverIfFree();
    GameManager& gm = *GameManager::instance;
    const int level = GameManager::Level();
    const float vertical = Input::GetAxis("Vertical");
    if (vertical > 0.5f || vertical < -0.5f) gm.Fuel[level] -= 0.5f * Time::deltaTime();
    UI_Manager::instance->FuelText->text = m_fuelText.Get(gm.Fuel[level], FormatFloat);
    if (FuelRemaing < 0 || !(gm.Fuel[level] > 0)) UI_Manager::instance->LosePanelFunc();
}

TB_REGISTER_COMPONENT(CarFuel)
TB_REGISTER_COMPONENT(Petrol)

}  // namespace tb
