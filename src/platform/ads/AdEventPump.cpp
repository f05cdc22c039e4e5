/*
 * Advances the ad SDK every frame by unscaled time, so ads keep moving while the time scale is 0.
 */
#include "platform/ads/AdEventPump.h"

#include "platform/time/Time.h"

namespace tb {

AdEventPump::AdEventPump(World& world, AdSdk& sdk) : m_world(world), m_sdk(sdk) {
    m_world.AddSystem(this);
}

AdEventPump::~AdEventPump() {
    // The world holds a pointer to this object, so it must outlive the pump.
    m_world.RemoveSystem(this);
}

void AdEventPump::BeginFrame() {
    m_sdk.Pump(Time::unscaledDeltaTime());
}

}  // namespace tb
