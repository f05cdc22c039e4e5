#pragma once
// The driving input stage: the touch axes and keys onto the vehicle controller, once per
// fixed step while the controller is enabled.
#include "platform/physics/scene/VehicleController.h"

namespace tb {

// xAxis, yAxis and direction are the fields the controller reads after Main.
class Inputs : public VehicleInput {
public:
    void Main(VehicleController& controller) override;
};

}  // namespace tb
