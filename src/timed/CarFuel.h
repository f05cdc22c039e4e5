#pragma once
// Burns the level's fuel while the throttle is held past half travel and shows what is left.
// Running dry (the level's fuel at 0 or below) ends the level with the lose panel, like
// FuelRemaing below 0 does.
#include "core/NumberText.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class CarFuel : public Component {
    TB_COMPONENT_TYPE(CarFuel)
public:
    static inline Ref<CarFuel> instance;
    float FuelRemaing = 100.0f;

    static void Reflect(TypeBuilder<CarFuel>& t);
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void TakeOverIfFree();
    bool m_replacedAnother = false;
    NumberText<float> m_fuelText;
};

// An empty marker on fuel cans; nothing refuels a vehicle.
class Petrol : public Component {
    TB_COMPONENT_TYPE(Petrol)
};

}  // namespace tb
