/*
 * A set of independent components that share no state: some turn or pin their object each frame,
 * some log when they are switched on or off, and others answer a key press or a named operation.
 */
#include "driving/VehicleDressing.h"

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/rig/CameraBrain.h"
#include "platform/time/Time.h"

namespace tb {

void FlagRotation::Reflect(TypeBuilder<FlagRotation>& t) {
    t.Field("rotateSpeed", &FlagRotation::rotateSpeed);
    t.Field("yAngle", &FlagRotation::yAngle);
}

void FlagRotation::Update() {
    // `rotateSpeed` is scaled by the frame time but `yAngle` is added whole each frame: at 100 and
    // 0, a frame of 0.02 s turns the flag 2 degrees.
    transform().Rotate(glm::vec3(0, yAngle + rotateSpeed * Time::deltaTime(), 0));
}

void RotationLock::Reflect(TypeBuilder<RotationLock>& t) {
    t.Field("LockedRotation", &RotationLock::LockedRotation);
}
void RotationLock::Start() {
    // Overwrites any rotation set in the scene.
    LockedRotation = transform().rotation();
}
void RotationLock::Update() {
    // Set again each frame, because a turning parent would otherwise carry the object round with
    // it.
    transform().SetRotation(LockedRotation);
}

void onDis::OnEnable() {
    Log::Write("Enabled");
}
void onDis::OnDisable() {
    Log::Write("Disabled");
}
void CheckingDisable::OnEnable() {
    // Worded differently from onDis, so the log shows which of the two markers wrote the line.
    Log::Write("Enable");
}
void CheckingDisable::OnDisable() {
    Log::Write("Disable");
}

void ModeManager::Reflect(TypeBuilder<ModeManager>& t) {
    t.Field("LeftMirror", &ModeManager::LeftMirror);
    t.Field("RightMirror", &ModeManager::RightMirror);
    t.Op("ShopIntraction", &ModeManager::ShopIntraction);
}

void reseting::Reflect(TypeBuilder<reseting>& t) {
    t.Field("myTruck", &reseting::myTruck);
}

void reseting::Update() {
    if (Input::GetKeyDown(Key::R)) myTruck->transform().Translate(glm::vec3(0, 0, -5), Space::Self);
}

void test::Reflect(TypeBuilder<test>& t) {
    t.Field("cameraMain", &test::cameraMain);
    t.Field("Brain", &test::Brain);
    t.Op("YOLO", &test::YOLO);
}

void test::Start() {
    // YOLO uses this reference, so Start has to run first.
    Brain = Ref<CameraBrain>(cameraMain->GetComponent<CameraBrain>());
}
void test::YOLO() {
    Brain->defaultBlend = 0;
}

TB_REGISTER_COMPONENT(test)
TB_REGISTER_COMPONENT(FlagRotation)
TB_REGISTER_COMPONENT(reseting)
TB_REGISTER_COMPONENT(RotationLock)
TB_REGISTER_COMPONENT(onDis)
TB_REGISTER_COMPONENT(CheckingDisable)
TB_REGISTER_COMPONENT(ModeManager)
TB_REGISTER_COMPONENT(Dash)

}  // namespace tb
