#pragma once
// Small components that dress a vehicle and its surroundings: spinning flags, objects that keep
// their world rotation, and markers used while debugging.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

// Spins its object about its own y axis.
class FlagRotation : public Component {
    TB_COMPONENT_TYPE(FlagRotation)
public:
    float rotateSpeed = 100;
    float yAngle = 0;
    static void Reflect(TypeBuilder<FlagRotation>& t);
    void Update() override;
};

// Holds its object's world rotation at what it was when the scene started.
class RotationLock : public Component {
    TB_COMPONENT_TYPE(RotationLock)
public:
    glm::quat LockedRotation{1, 0, 0, 0};
    static void Reflect(TypeBuilder<RotationLock>& t);
    void Start() override;
    void Update() override;
};

class onDis : public Component {
    TB_COMPONENT_TYPE(onDis)
public:
    void OnEnable() override;
    void OnDisable() override;
};

class CheckingDisable : public Component {
    TB_COMPONENT_TYPE(CheckingDisable)
public:
    void OnEnable() override;
    void OnDisable() override;
};

class ModeManager : public Component {
    TB_COMPONENT_TYPE(ModeManager)
public:
    Ref<GameObject> LeftMirror, RightMirror;
    static void Reflect(TypeBuilder<ModeManager>& t);
    void ShopIntraction() {}
};

class Dash : public Component {
    TB_COMPONENT_TYPE(Dash)
};

}  // namespace tb

namespace tb {

// Key R moves the vehicle 5 units back along its own forward axis, once per press.
class reseting : public Component {
    TB_COMPONENT_TYPE(reseting)
public:
    Ref<GameObject> myTruck;
    static void Reflect(TypeBuilder<reseting>& t);
    void Update() override;
};

}  // namespace tb

namespace tb {

class CameraBrain;

// Debug: YOLO makes camera switches cut instead of blending.
class test : public Component {
    TB_COMPONENT_TYPE(test)
public:
    Ref<GameObject> cameraMain;
    Ref<CameraBrain> Brain;
    static void Reflect(TypeBuilder<test>& t);
    void Start() override;
    void YOLO();
};

}  // namespace tb
