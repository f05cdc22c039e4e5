/*
 * Turns a vehicle's driving figures into bar widths once, in Awake: each figure becomes a share of
 * its full-bar constant, and Fill applies that share to the matching row.
 */
#include "frontend/VehicleStats.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace tb {

namespace {

// A NaN or infinite figure counts as 0, since std::clamp would pass a NaN on into the width. For
// speed, 18 of 36 gives 0.5, 0 gives 0.08 and 40 gives 1.
float Share(float value, float full) {
    const float share = std::isfinite(value) ? value / full : 0.0f;
    return std::clamp(share, 0.08f, 1.0f);
}

// Walks down by child name; a missing link leaves the bar as it is instead of throwing. A share of
// 0.5 makes the fill 175 units wide.
void Fill(GameObject& bar, const char* stat, float share) {
    GameObject* row = bar.FindChild(stat);
    GameObject* track = row ? row->FindChild("Track") : nullptr;
    GameObject* fill = track ? track->FindChild("Fill") : nullptr;
    if (auto* rect = fill ? fill->GetComponent<RectTransform>() : nullptr)
        rect->SetSizeDelta({VehicleStats::kTrackWidth * share, rect->sizeDelta().y});
}

}  // namespace

void VehicleStats::Reflect(TypeBuilder<VehicleStats>& t) {
    t.Field("topSpeed", &VehicleStats::topSpeed);
    t.Field("engineTorque", &VehicleStats::engineTorque);
    t.Field("forwardGrip", &VehicleStats::forwardGrip);
    t.Field("sidewaysGrip", &VehicleStats::sidewaysGrip);
    t.Field("rearSidewaysGrip", &VehicleStats::rearSidewaysGrip);
    t.Field("allWheelDrive", &VehicleStats::allWheelDrive);
}

float VehicleStats::SpeedShare() const {
    return Share(topSpeed, kFullSpeed);
}

float VehicleStats::GripShare() const {
    // Three grips of 1 give 0.625, or about 0.72 with four-wheel drive.
    const float mean = (forwardGrip + sidewaysGrip + rearSidewaysGrip) / 3.0f;
    return Share(mean * (allWheelDrive ? 1.15f : 1.0f), kFullGrip);
}

float VehicleStats::PowerShare() const {
    return Share(engineTorque, kFullTorque);
}

void VehicleStats::Awake() {
    Fill(gameObject(), "SPEED", SpeedShare());
    Fill(gameObject(), "GRIP", GripShare());
    Fill(gameObject(), "POWER", PowerShare());
}

TB_REGISTER_COMPONENT(VehicleStats)

}  // namespace tb
