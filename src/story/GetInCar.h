#pragma once
// A seat trigger volume: the walking player entering it is seated in `Car` with a fade from
// black; a second later the seat marker goes, a second after that the finished mission step
// is put away (and level 0 is complete).
#include "platform/physics/scene/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UiImage.h"

namespace tb {

class GetInCar : public Component {
    TB_COMPONENT_TYPE(GetInCar)
public:
    static constexpr double kStepDelay = 1.0;

    Ref<GameObject> Camera;
    Ref<GameObject> ThirdPlayer;
    Ref<GameObject> CarCamActive;
    Ref<GameObject> Car;
    Ref<GameObject> Particle;
    Ref<UiImage> img;
    Ref<GameObject> fadeimg;
    Ref<GameObject> ThirdPersonController;
    Ref<GameObject> Car_Controllers;
    Ref<GameObject> PreviousMission;

    static void Reflect(TypeBuilder<GetInCar>& t);
    void OnTriggerEnter(Collider& other) override;

private:
    Task Seat();
    // Fades `img` from opaque black to clear over one second of game time.
    Task FadeImage(bool fadeAway);

    float m_alpha = 1.0f;
};

}  // namespace tb
