/*
 * Drives a wheeled vehicle from scene components: each fixed step it runs the game's input stage,
 * copies its own fields and its axles' wheel ids into a VehicleModel, and lets that model step the
 * physics world. The model kept between steps carries the response ramps, while settings, axles
 * and controls are written afresh. Disabling runs one more step with the controls off to release
 * the wheels. The speed, rpm and skid readings are computed on request and do not depend on the
 * stored model.
 */
#include "platform/physics/scene/VehicleController.h"

#include <algorithm>

#include "platform/physics/scene/Live.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/scene/World.h"

namespace tb {

using physics_detail::FlushedWorld;

namespace {
// A function-local static is built on first use, so a game file can register its factory during
// static initialisation whatever order the files start in.
VehicleInputFactory& Factory() {
    static VehicleInputFactory factory;
    return factory;
}
}  // namespace

void VehicleAxle::Reflect(TypeBuilder<VehicleAxle>& t) {
    t.Field("leftWheel", &VehicleAxle::leftWheel);
    t.Field("rightWheel", &VehicleAxle::rightWheel);
    t.Field("driven", &VehicleAxle::driven);
    t.Field("steering", &VehicleAxle::steering);
    t.Field("steerCoefficient", &VehicleAxle::steerCoefficient);
}

void VehicleController::Reflect(TypeBuilder<VehicleController>& t) {
    t.Field("axles", &VehicleController::axles);
    t.Field("engineTorque", &VehicleController::engineTorque);
    t.Field("topSpeed", &VehicleController::topSpeed);
    t.Field("reverseTopSpeed", &VehicleController::reverseTopSpeed);
    t.Field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.Field("maxBrakeTorque", &VehicleController::maxBrakeTorque);
    t.Field("downforce", &VehicleController::downforce);
    t.Field("throttleRise", &VehicleController::throttleRise);
    t.Field("throttleFall", &VehicleController::throttleFall);
    t.Field("steerRise", &VehicleController::steerRise);
    t.Field("steerReturn", &VehicleController::steerReturn);
    t.Field("steerFadeSpeed", &VehicleController::steerFadeSpeed);
    t.Field("rollingResistance", &VehicleController::rollingResistance);
    t.Field("airDrag", &VehicleController::airDrag);
    t.Field("engineBraking", &VehicleController::engineBraking);
    t.Field("tractionSlip", &VehicleController::tractionSlip);
    t.Field("yawStability", &VehicleController::yawStability);
    t.Field("allWheelDrive", &VehicleController::allWheelDrive);
    t.Field("antiLock", &VehicleController::antiLock);
    t.Field("brake", &VehicleController::brake);
    t.Field("brakeTorque", &VehicleController::brakeTorque);
    // These have a getter and no setter: they are worked out at each read.
    t.Property<float>("forwardSpeed", [](VehicleController& v) { return v.forwardSpeed(); });
    t.Property<float>("drivenWheelRpm", [](VehicleController& v) { return v.drivenWheelRpm(); });
    t.Property<float>("skidSpeed", [](VehicleController& v) { return v.skidSpeed(); });
}

void VehicleController::SetInputFactory(VehicleInputFactory factory) {
    // Reaches only controllers that wake afterwards; those already awake keep the stage they have.
    Factory() = std::move(factory);
}

void VehicleController::Awake() {
    // With no factory registered m_input stays null, and FixedUpdate then drives and steers with
    // 0.
    if (Factory()) m_input = Factory()();
}

// The model for this step: a missing wheel or body stops it (a scene reference gone).
bool VehicleController::BuildModel(VehicleModel& model) const {
    // On false the model may be half filled, so callers must not step it.
    const Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->bodyId() == BodyId::None) return false;
    model.body = rb->bodyId();
    model.settings = VehicleSettings{.engineTorque = engineTorque,
                                     .topSpeed = topSpeed,
                                     .reverseTopSpeed = reverseTopSpeed,
                                     .maxSteerAngle = maxSteerAngle,
                                     .maxBrakeTorque = maxBrakeTorque,
                                     .downforce = downforce,
                                     .throttleRise = throttleRise,
                                     .throttleFall = throttleFall,
                                     .steerRise = steerRise,
                                     .steerReturn = steerReturn,
                                     .steerFadeSpeed = steerFadeSpeed,
                                     .rollingResistance = rollingResistance,
                                     .airDrag = airDrag,
                                     .engineBraking = engineBraking,
                                     .tractionSlip = tractionSlip,
                                     .yawStability = yawStability};
    model.axles.clear();
    for (const Ref<VehicleAxle>& ref : axles) {
        // A missing reference can throw here: OnDisable catches that, FixedUpdate lets it pass up.
        const VehicleAxle& a = *ref;
        const WheelId left = a.leftWheel->wheelId(), right = a.rightWheel->wheelId();
        if (left == WheelId::None || right == WheelId::None) return false;  // logged when it failed
        model.axles.push_back(Axle{left, right, a.driven, a.steering, a.steerCoefficient});
    }
    return true;
}

void VehicleController::FixedUpdate() {
    PhysicsWorld* world = FlushedWorld();
    // Runs before BuildModel and the controls below, so what Main changes on the controller, such
    // as the brake or all-wheel drive, counts in this same step. It runs even when there is no
    // world.
    if (m_input) m_input->Main(*this);
    VehicleModel& model = m_model;
    if (!world || !BuildModel(model)) return;
    model.controls = VehicleControls{m_input ? m_input->yAxis : 0.0f,
                                     m_input ? m_input->xAxis : 0.0f,
                                     allWheelDrive,
                                     antiLock,
                                     brake,
                                     brakeTorque,
                                     true};
    model.FixedStep(*world);
}

// Disabled, the vehicle rolls free: no drive and no brake are left on its wheels.
void VehicleController::OnDisable() {
    // Comes before the early returns, so the reset happens without a world or body too.
    m_model.response = {};  // enabled again, the ramps start from rest
    PhysicsWorld* world = FlushedWorld();
    // A separate model, so the release step leaves m_model's reset response alone.
    VehicleModel model;
    if (!world) return;
    try {
        if (!BuildModel(model)) return;
    } catch (const std::exception&) {
        return;  // a missing wheel has nothing to release
    }
    model.controls.enabled = false;
    model.FixedStep(*world);
}

VehicleController* VehicleController::InUse() {
    // The search asks for this type, which makes the cast valid; null stays null.
    return static_cast<VehicleController*>(
        World::Current().FindFirst(TypeOf<VehicleController>(), [](const Component& c) { return c.enabled(); }));
}

float VehicleController::forwardSpeed() const {
    PhysicsWorld* world = FlushedWorld();
    const Rigidbody* rb = GetComponent<Rigidbody>();
    if (!world || !rb || rb->bodyId() == BodyId::None) return 0.0f;
    // ForwardSpeed is asked with only the body set, so the speed can be read without building the
    // axles, even if a wheel reference is gone.
    VehicleModel model;
    model.body = rb->bodyId();
    return model.ForwardSpeed(*world);
}

float VehicleController::drivenWheelRpm() const {
    float sum = 0.0f;
    int count = 0;
    for (const Ref<VehicleAxle>& ref : axles) {
        // Readings skip missing axles and wheels, where BuildModel would not go on.
        const VehicleAxle* a = ref.get();
        if (!a || !(a->driven || allWheelDrive)) continue;
        for (const Ref<WheelCollider>& w : {a->leftWheel, a->rightWheel}) {
            if (!w) continue;
            sum += w->rpm();
            ++count;
        }
    }
    // Wheels at 300 and 320 rpm give 310; with no wheel counted it returns 0 instead of dividing
    // by 0.
    return count ? sum / static_cast<float>(count) : 0.0f;
}

float VehicleController::skidSpeed() const {
    // Takes the maximum, not a mean, so one locked wheel is not hidden by the others: 0, 0, 3 and
    // 1 give 3.
    float fastest = 0.0f;
    for (const Ref<VehicleAxle>& ref : axles) {
        const VehicleAxle* a = ref.get();
        if (!a) continue;
        for (const Ref<WheelCollider>& w : {a->leftWheel, a->rightWheel})
            if (w) fastest = std::max(fastest, w->state().slipSpeed);
    }
    return fastest;
}

TB_REGISTER_COMPONENT(VehicleAxle)
TB_REGISTER_COMPONENT(VehicleController)

}  // namespace tb
