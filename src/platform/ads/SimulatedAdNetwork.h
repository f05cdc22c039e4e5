#pragma once
// The shipped ad backend: a simulated mediation network with fill rate, latency and error
// codes from config/ads.json, plus overrides for scenario scripts and tests. Its state lives
// on the main thread; only its events may travel through a worker thread (deliverFromThread)
// before Pump raises them.
//
// Full-screen formats cycle: loading, ready (loaded event), on show (displayed), then hidden
// by Finish or Close. Only one full-screen ad is on show at a time; headless it stays on show
// until a script finishes it, in a window it may finish by itself (windowedAutoFinish).
#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdCallbackBridge.h"
#include "platform/ads/AdConfig.h"
#include "platform/ads/AdSdk.h"

namespace tb {

class SimulatedAdNetwork final : public AdSdk {
public:
    explicit SimulatedAdNetwork(const AdConfig& config);
    ~SimulatedAdNetwork() override;

    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    bool IsInitialized() const override { return m_initialized; }
    AdEvent<SdkConfiguration>& InitializedEvent() override { return m_initializedEvent; }
    AdFormatEvents& Events(AdFormat format) override { return m_events[Index(format)]; }
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(AdFormat format, const std::string& adUnitId) const override;
    void Show(AdFormat format, const std::string& adUnitId) override;
    void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
    void ShowView(AdFormat format, const std::string& adUnitId) override;
    void HideView(AdFormat format, const std::string& adUnitId) override;
    void Pump(double unscaledDelta) override;

    // A window draws the ad with its countdown and close button, and may let it finish alone.
    void SetWindowed(bool windowed) { m_windowed = windowed; }
    bool deliversFromThread() const { return m_bridge.fromThread(); }
    // For tests that post events of their own through the same bridge.
    AdCallbackBridge& bridge() { return m_bridge; }

    // --- overrides (scenario `ads` commands, tests) -----------------------------------------
    // On: a full-screen FORMAT has an ad ready at once (loaded event) and keeps it until it is
    // shown. Off: no ad is ready and the format's loads go unanswered until `on` or a
    // FailNextLoads. False for a banner or medium rectangle.
    bool SetReady(AdFormat format, bool on);
    // The next `count` loads (or view creations) of FORMAT fail with `code`.
    void FailNextLoads(AdFormat format, int count, AdErrorCode code);
    // The next `count` shows of a ready FORMAT fail to display with `code`.
    void FailNextShows(AdFormat format, int count, AdErrorCode code);
    // Ends the full-screen ad on show, with the reward if asked and the ad is rewarded, then
    // hides it. False when no full-screen ad is on show.
    bool Finish(bool reward);
    // "initialize", "load:F", "show:F", "hide:F", "create:F" for F in interstitial, rewarded,
    // appopen, banner, mrec. False for any other name.
    bool Counter(std::string_view name, long long& value) const;
    static std::vector<std::string> CounterNames();

    // --- what the ad UI draws and calls -----------------------------------------------------
    struct OnShow {
        AdFormat format = AdFormat::Interstitial;
        double remaining = 0;  // countdown seconds left; the close button counts as "watched" at 0
    };
    std::optional<OnShow> onShow() const;
    // The close button: a rewarded ad pays only when its countdown has run out.
    void Close();
    // A tap on the full-screen ad on show.
    void Click();

    struct ViewState {
        bool created = false, loaded = false, visible = false;
        AdViewPosition position = AdViewPosition::TopCenter;
    };
    ViewState View(AdFormat format) const;
    void ClickView(AdFormat format);

private:
    struct Slot {
        bool ready = false;  // full-screen: an ad waits to be shown; view: it has content
        bool loading = false;
        bool forced = false;  // made ready by a script: kept until shown
        bool held = false;    // a script said no ad: loads wait
        double wait = 0;
        AdFailures loadFailures, showFailures;
        bool created = false, visible = false;
        AdViewPosition position = AdViewPosition::TopCenter;
    };
    struct Counts {
        long long load = 0, show = 0, hide = 0, create = 0;
    };
    struct Showing {
        AdFormat format;
        double elapsed = 0;
    };

    static std::size_t Index(AdFormat f) { return static_cast<std::size_t>(f); }
    Slot& SlotOf(AdFormat f) { return m_slots[Index(f)]; }
    const std::string& Unit(AdFormat f) const { return m_config.units.For(f); }
    bool Draw(double chance);
    void ResolveLoad(AdFormat format);
    void StartLoad(AdFormat format);

    AdInfo Info(AdFormat format) const;
    void PostInfo(AdFormat format, AdEvent<std::string, AdInfo> AdFormatEvents::*event);
    void PostLoadFailed(AdFormat format, AdErrorCode code);
    void PostDisplayFailed(AdFormat format, AdErrorCode code);
    void PostReward(AdFormat format);

    AdConfig m_config;
    std::string m_key;
    bool m_initializing = false, m_initialized = false, m_windowed = false;
    double m_initWait = 0;
    long long m_initializeCalls = 0;
    std::array<Slot, kAdFormatCount> m_slots{};
    std::array<Counts, kAdFormatCount> m_counts{};
    std::optional<Showing> m_showing;
    std::mt19937 m_random;
    AdEvent<SdkConfiguration> m_initializedEvent;
    std::array<AdFormatEvents, kAdFormatCount> m_events;
    AdCallbackBridge m_bridge;  // last: its worker stops before the events it raises go away
};

}  // namespace tb
