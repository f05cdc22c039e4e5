#pragma once
// The main-thread side of the SDK's callback bridge: at the start of every frame, before any
// Start or Update, the SDK advances and its queued events reach their handlers.
#include "platform/ads/AdSdk.h"
#include "platform/scene/World.h"

namespace tb {

class AdEventPump : public EngineSystem {
public:
    AdEventPump(World& world, AdSdk& sdk);
    ~AdEventPump() override;
    AdEventPump(const AdEventPump&) = delete;
    AdEventPump& operator=(const AdEventPump&) = delete;

    void BeginFrame() override;

private:
    World& m_world;
    AdSdk& m_sdk;
};

}  // namespace tb
