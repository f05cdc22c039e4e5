#include "driving/Inputs.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace tb {

void Inputs::Main(VehicleController& controller) {
    xAxis = Input::GetAxis("Horizontal");
    yAxis = Input::GetAxis("Vertical");
    xAxis = std::clamp(xAxis, -1.0f, 1.0f);
    yAxis = std::clamp(yAxis, -1.0f, 1.0f);
    direction = yAxis > 0 ? 1.0f : yAxis == 0 ? 0.0f : -1.0f;
    // Held, not pressed: the flags flip on every step the key is down.
    if (Input::GetKey(Key::Q)) controller.allWheelDrive = !controller.allWheelDrive;
    if (Input::GetKey(Key::E)) controller.antiLock = !controller.antiLock;
    if (Input::GetKey(Key::Space)) {
        controller.brake = true;
        controller.brakeTorque = controller.maxBrakeTorque;
    } else {
        controller.brake = false;
        controller.brakeTorque = 0;
    }
}

namespace {
// Every vehicle controller's input stage is ours.
[[maybe_unused]] const bool kInputsInstalled = [] {
    VehicleController::SetInputFactory([] { return std::make_unique<Inputs>(); });
    return true;
}();
}  // namespace

}  // namespace tb
