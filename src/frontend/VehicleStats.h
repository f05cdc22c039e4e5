#pragma once
// A garage description bar's SPEED, GRIP and POWER fills, worked out from the vehicle's own
// driving figures (the ones its level uses), so the bars cannot tell another story.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class VehicleStats : public Component {
    TB_COMPONENT_TYPE(VehicleStats)
public:
    // What a full bar stands for.
    static constexpr float kFullSpeed = 36.0f;      // top speed, m/s
    static constexpr float kFullTorque = 10000.0f;  // engine torque, N m
    static constexpr float kFullGrip = 1.6f;        // mean tyre grip, four-wheel drive counted 15% up
    static constexpr float kTrackWidth = 350.0f;    // the bar's track in canvas units

    float topSpeed = 0.0f;
    float engineTorque = 0.0f;
    float forwardGrip = 1.0f, sidewaysGrip = 1.0f, rearSidewaysGrip = 1.0f;
    bool allWheelDrive = false;

    static void Reflect(TypeBuilder<VehicleStats>& t);
    void Awake() override;

    // Each bar's share of its track, 0.08 to 1 (an empty bar reads as missing).
    float SpeedShare() const;
    float GripShare() const;
    float PowerShare() const;
};

}  // namespace tb
