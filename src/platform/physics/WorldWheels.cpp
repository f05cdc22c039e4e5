// Wheel records and their per-body action.
#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/detail/WheelSet.h"

namespace tb {

namespace {
// Returns the reason for refusing the values, or an empty string when they pass. The comparisons
// are negated because NaN fails every comparison: !(NaN > 0) is true and refuses it, where NaN <=
// 0 would let it through.
std::string CheckWheel(const WheelParams& p) {
    auto finite = [](float v) { return std::isfinite(v); };
    if (!(p.radius > 0.0f) || !(p.mass > 0.0f) || !finite(p.radius) || !finite(p.mass)) {
        return "radius and mass must be above 0";
    }
    if (!(p.suspensionDistance >= 0.0f) || !(p.spring >= 0.0f) || !(p.damper >= 0.0f) || !(p.dampingRate >= 0.0f) ||
        !(p.idealSlip > 0.0f)) {
        return "suspension distance, spring, damper and damping rate must be >= 0 and the "
               "ideal slip above 0";
    }
    if (!(p.targetPosition >= 0.0f && p.targetPosition <= 1.0f)) {
        return "target position must lie in 0..1";
    }
    return {};
}
}  // namespace

using detail::BodyRec;
using detail::WheelRec;

// Every check comes before the first change, so a refused call leaves neither a record nor a wheel
// set behind.
WheelId PhysicsWorld::CreateWheel(BodyId bodyId, const WheelParams& params) {
    auto& w = *m_impl;
    BodyRec* body = w.Body(bodyId, "CreateWheel");
    if (body == nullptr) {
        return WheelId::None;
    }
    if (body->desc.type != BodyType::Dynamic) {
        Log::Write(fmt::format("physics: CreateWheel: body {} is not dynamic", static_cast<std::uint32_t>(bodyId)));
        return WheelId::None;
    }
    if (const std::string error = CheckWheel(params); !error.empty()) {
        Log::Write(fmt::format("physics: CreateWheel on body {}: {}", static_cast<std::uint32_t>(bodyId), error));
        return WheelId::None;
    }
    auto rec = std::make_unique<WheelRec>();
    // DestroyWheel looks for the record at index id - 1, so nothing may be added to the list
    // between taking this id and the push below.
    rec->id = static_cast<WheelId>(w.wheels.NextId());
    rec->body = bodyId;
    rec->params = params;
    const WheelId id = rec->id;
    w.wheels.items.push_back(std::move(rec));
    body->wheels.push_back(id);
    // One wheel set serves all wheels of a body and is made with the first of them; later wheels
    // only join the body's list.
    if (!body->wheelSet) {
        body->wheelSet = std::make_unique<detail::WheelSet>(w, bodyId);
        // The action is registered only while the body is in the world, matching the test in
        // DestroyWheel before it is removed.
        if (body->inWorld) {
            w.world.addAction(body->wheelSet.get());
        }
    }
    // Vehicles never sleep: a parked car must still feel a towing rope or a push.
    body->rigid->forceActivationState(DISABLE_DEACTIVATION);
    return id;
}

// Undoes CreateWheel: takes the id off the body's list, drops the wheel set when that was the last
// wheel, then frees the record.
void PhysicsWorld::DestroyWheel(WheelId id) {
    auto& w = *m_impl;
    WheelRec* wheel = w.Wheel(id, "DestroyWheel");
    if (wheel == nullptr) {
        return;
    }
    BodyRec& body = *w.bodies.Find(static_cast<std::uint32_t>(wheel->body));
    std::erase(body.wheels, id);
    if (body.wheels.empty() && body.wheelSet) {
        // The world was given a bare pointer to the set, so the action must be removed before the
        // reset frees it, or the next step would call into freed memory.
        if (body.inWorld) {
            w.world.removeAction(body.wheelSet.get());
        }
        body.wheelSet.reset();
    }
    // The slot is emptied, not erased, so other wheels keep their index: destroying wheel 3 clears
    // items[2] and wheel 4 stays at items[3]. Lookups therefore have to cope with empty slots.
    w.wheels.items[static_cast<std::uint32_t>(id) - 1].reset();
}

WheelParams PhysicsWorld::GetWheelParams(WheelId id) const {
    const WheelRec* wheel = m_impl->Wheel(id, "GetWheelParams");
    return wheel ? wheel->params : WheelParams{};
}

// Replaces the whole set or nothing: values that fail CheckWheel are logged and the old ones stay
// in force.
void PhysicsWorld::SetWheelParams(WheelId id, const WheelParams& params) {
    WheelRec* wheel = m_impl->Wheel(id, "SetWheelParams");
    if (wheel == nullptr) {
        return;
    }
    if (const std::string error = CheckWheel(params); !error.empty()) {
        Log::Write(fmt::format("physics: SetWheelParams on wheel {}: {}", static_cast<std::uint32_t>(id), error));
        return;
    }
    wheel->params = params;
}

void PhysicsWorld::SetWheelDampingRate(WheelId id, float rate) {
    WheelRec* wheel = m_impl->Wheel(id, "SetWheelDampingRate");
    if (wheel == nullptr) {
        return;
    }
    // Only this one value changes, so it is checked here instead of running CheckWheel over the
    // full set. Infinity is refused as well as NaN and negatives.
    if (!(rate >= 0.0f) || !std::isfinite(rate)) {
        Log::Write(fmt::format("physics: SetWheelDampingRate: wheel {} got {}, needs >= 0",
                               static_cast<std::uint32_t>(id), rate));
        return;
    }
    wheel->params.dampingRate = rate;
}

void PhysicsWorld::SetWheelInputs(WheelId id, const WheelInputs& inputs) {
    WheelRec* wheel = m_impl->Wheel(id, "SetWheelInputs");
    if (wheel == nullptr) {
        return;
    }
    // One bad value refuses the whole set, so the wheel keeps its earlier inputs rather than a
    // mix. Signs are not checked here.
    if (!std::isfinite(inputs.motorTorque) || !std::isfinite(inputs.brakeTorque) || !std::isfinite(inputs.steerAngle)) {
        Log::Write(
            fmt::format("physics: SetWheelInputs: wheel {} got a value that is not "
                        "finite",
                        static_cast<std::uint32_t>(id)));
        return;
    }
    wheel->inputs = inputs;
}

WheelInputs PhysicsWorld::GetWheelInputs(WheelId id) const {
    const WheelRec* wheel = m_impl->Wheel(id, "GetWheelInputs");
    return wheel ? wheel->inputs : WheelInputs{};
}

// Hands back a copy of what the record holds and computes nothing. An unknown id gives a default
// state, which the caller cannot tell from a real one by value.
WheelState PhysicsWorld::GetWheelState(WheelId id) const {
    const WheelRec* wheel = m_impl->Wheel(id, "GetWheelState");
    return wheel ? wheel->state : WheelState{};
}

Pose PhysicsWorld::GetWheelVisualPose(WheelId id) const {
    const WheelRec* wheel = m_impl->Wheel(id, "GetWheelVisualPose");
    return wheel ? detail::WheelSet::VisualPose(*wheel) : Pose{};
}

BodyId PhysicsWorld::WheelBody(WheelId id) const {
    const WheelRec* wheel = m_impl->Wheel(id, "WheelBody");
    return wheel ? wheel->body : BodyId::None;
}

}  // namespace tb
