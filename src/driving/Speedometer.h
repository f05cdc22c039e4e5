#pragma once
// The driving HUD's readout: each frame it writes the driven vehicle's speed (along its nose,
// forwards or in reverse) in whole km/h into a Text and, when `modesText` is set, the state of its all-wheel-drive and
// anti-lock switches, so the player sees what the 4x4 and ABS buttons did. With no live vehicle the speed reads "--"
// (the story swaps vehicles with SetVehicle). With `followDriven` it reads whichever vehicle is in
// use each frame, so a HUD shared by several vehicles needs no wiring.
#include <string>

#include "platform/physics/scene/Rigidbody.h"
#include "platform/ui/Text.h"

namespace tb {

class Speedometer : public Component {
    TB_COMPONENT_TYPE(Speedometer)
public:
    Ref<Rigidbody> vehicle;
    Ref<Text> speedText;  // empty: the Text on this object
    Ref<Text> modesText;  // empty: no switch readout
    bool followDriven = false;

    static void Reflect(TypeBuilder<Speedometer>& t);
    // The Rigidbody on `driven` (nullptr: none) becomes the one read.
    void SetVehicle(GameObject* driven);
    void Update() override;
};

// Whole km/h for a speed in m/s ("0", "87"); "--" when it is not a number.
std::string SpeedKmhText(float metresPerSecond);
// "4x4 ON   ABS OFF".
std::string DriveModesText(bool allWheelDrive, bool antiLock);

}  // namespace tb
