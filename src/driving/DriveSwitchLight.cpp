/*
 * Polls the vehicle in use every frame, reads the flag that m_flag selects and colours the face
 * and lamp from it. It never changes the vehicle; Inputs flips those flags.
 */
#include "driving/DriveSwitchLight.h"

#include "platform/physics/scene/VehicleController.h"

namespace tb {

// An unknown name throws before m_flag is assigned, so the earlier choice stands.
void DriveSwitchLight::SetFlag(const std::string& name) {
    if (name == "allWheelDrive")
        m_flag = Flag::AllWheelDrive;
    else if (name == "antiLock")
        m_flag = Flag::AntiLock;
    else
        throw FieldTypeError("flag is \"allWheelDrive\" or \"antiLock\", not \"" + name + "\"");
}

std::string DriveSwitchLight::flagName() const {
    return m_flag == Flag::AllWheelDrive ? "allWheelDrive" : "antiLock";
}

void DriveSwitchLight::Reflect(TypeBuilder<DriveSwitchLight>& t) {
    t.Property<std::string>(
        "flag", [](DriveSwitchLight& s) { return s.flagName(); },
        [](DriveSwitchLight& s, const std::string& name) { s.SetFlag(name); });
    t.Field("litColor", &DriveSwitchLight::litColor);
    t.Field("offColor", &DriveSwitchLight::offColor);
    t.Field("lamp", &DriveSwitchLight::lamp);
    t.Field("lampLit", &DriveSwitchLight::lampLit);
    t.Field("lampOff", &DriveSwitchLight::lampOff);
    // Has a getter only, because Update works the value out afresh each frame.
    t.Property<bool>("lit", [](DriveSwitchLight& s) { return s.lit(); });
}

void DriveSwitchLight::Update() {
    const VehicleController* driven = VehicleController::InUse();
    // The null test comes first, so the flags are read only when a vehicle exists.
    m_lit = driven && (m_flag == Flag::AllWheelDrive ? driven->allWheelDrive : driven->antiLock);
    // Retried each frame until an image is found; the lamp works without one.
    if (!m_face) m_face = Ref<UiImage>(GetComponent<UiImage>());
    if (m_face) m_face->color = m_lit ? litColor : offColor;
    if (lamp) lamp->color = m_lit ? lampLit : lampOff;
}

TB_REGISTER_COMPONENT(DriveSwitchLight)

}  // namespace tb
