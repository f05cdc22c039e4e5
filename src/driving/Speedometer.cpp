#include "driving/Speedometer.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "platform/physics/scene/VehicleController.h"

namespace tb {

std::string SpeedKmhText(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond)) return "--";
    // A body at rest jitters by millimetres a second: never show "-0".
    const long kmh = std::lround(std::fabs(metresPerSecond) * 3.6f);
    return fmt::format("{}", kmh);
}

std::string DriveModesText(bool allWheelDrive, bool antiLock) {
    return fmt::format("4x4 {}   ABS {}", allWheelDrive ? "ON" : "OFF", antiLock ? "ON" : "OFF");
}

namespace {
// What the wheels would read: along the body's nose. A vehicle at rest on its springs keeps a
// small vertical velocity that must not read as speed.
float ForwardSpeed(const Rigidbody& body) {
    return glm::dot(body.velocity(), body.transform().forward());
}
}  // namespace

void Speedometer::Reflect(TypeBuilder<Speedometer>& t) {
    t.Field("vehicle", &Speedometer::vehicle);
    t.Field("speedText", &Speedometer::speedText);
    t.Field("modesText", &Speedometer::modesText);
    t.Field("followDriven", &Speedometer::followDriven);
    t.Op("SetVehicle", &Speedometer::SetVehicle);
}

void Speedometer::SetVehicle(GameObject* driven) {
    vehicle = Ref<Rigidbody>(driven ? driven->GetComponent<Rigidbody>() : nullptr);
}

void Speedometer::Update() {
    if (!speedText) speedText = Ref<Text>(GetComponent<Text>());
    if (!speedText)
        throw MissingReference("Speedometer on " + gameObject().Path() + " has no Text to write the speed into");
    if (followDriven) {
        VehicleController* driven = VehicleController::InUse();
        SetVehicle(driven ? &driven->gameObject() : nullptr);
    }
    Rigidbody* body = vehicle.get();
    speedText->text = body ? SpeedKmhText(ForwardSpeed(*body)) : "--";
    if (!modesText) return;
    const VehicleController* controller = body ? body->GetComponent<VehicleController>() : nullptr;
    modesText->text = controller ? DriveModesText(controller->allWheelDrive, controller->antiLock) : "";
}

TB_REGISTER_COMPONENT(Speedometer)

}  // namespace tb
