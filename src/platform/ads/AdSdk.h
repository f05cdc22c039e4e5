#pragma once
// The ad mediation SDK as the game sees it. Every call names the ad unit it is about; events
// are raised on the main thread, from Pump, whatever thread the SDK produced them on.
//
//   sdk.InitializedEvent().Subscribe(onReady);
//   sdk.SetSdkKey(key);
//   sdk.Initialize();
//   sdk.Events(AdFormat::Interstitial).loaded.Subscribe(onLoaded);
//   sdk.Load(AdFormat::Interstitial, unitId);
//   if (sdk.IsReady(AdFormat::Interstitial, unitId)) sdk.Show(AdFormat::Interstitial, unitId);
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace tb {

class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual AdEvent<SdkConfiguration>& InitializedEvent() = 0;
    virtual AdFormatEvents& Events(AdFormat format) = 0;

    // Interstitial, rewarded and app-open. Show has no placement name and no custom data.
    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
    virtual void Show(AdFormat format, const std::string& adUnitId) = 0;

    // Banner and medium rectangle: created once at a position, not shown until asked.
    virtual void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void ShowView(AdFormat format, const std::string& adUnitId) = 0;
    virtual void HideView(AdFormat format, const std::string& adUnitId) = 0;

    // Main thread, once a frame (AdEventPump): advances the SDK by the frame's unscaled time
    // and raises every event that has reached the main thread, each once.
    virtual void Pump(double unscaledDelta) = 0;

    // The SDK the game uses (not owned); Current throws when none is attached.
    static void Use(AdSdk* sdk);
    static AdSdk& Current();
    static AdSdk* TryCurrent();
};

}  // namespace tb
