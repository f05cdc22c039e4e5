/*
 * Plays the part of an ad network with timers, random draws and scripted failures, keeping one
 * slot of state per format. Calls such as Load and Show change a slot or start a wait, and Pump
 * runs the waits down and resolves them. Results are not raised inside the call that causes them:
 * they are posted to the bridge, which Pump asks to deliver at its end. Loads succeed only once
 * initialisation has finished, and that in turn needs the right key to be set before Initialize.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include "platform/log/Log.h"

namespace tb {

SimulatedAdNetwork::SimulatedAdNetwork(const AdConfig& config)
    : m_config(config), m_random(config.network.seed), m_bridge(config.network.deliverFromThread) {
    // Failures set in the config start out in the slots, where FailNextLoads may later replace
    // them.
    for (AdFormat f : kAllAdFormats) SlotOf(f).loadFailures = m_config.network.failures[Index(f)];
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Detaches only itself: another SDK attached in the meantime stays in use.
    if (AdSdk::TryCurrent() == this) AdSdk::Use(nullptr);
}

void SimulatedAdNetwork::SetSdkKey(const std::string& key) {
    m_key = key;
}

void SimulatedAdNetwork::Initialize() {
    // Counted before the checks, so repeated and refused calls show up in the counter too.
    ++m_initializeCalls;
    // A repeated call must not restart the wait or raise the initialised event again.
    if (m_initializing || m_initialized) return;
    if (m_key != m_config.sdkKey) {
        // Never echo the key: say only that it was refused.
        Log::Write("Ad SDK: initialisation refused, the SDK key does not belong to this app");
        // Nothing has been started, so a later call with the right key still works.
        return;
    }
    m_initializing = true;
    m_initWait = m_config.network.initLatency;
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    ++m_counts[Index(format)].load;
    if (!IsFullScreen(format)) return;
    // A wrong unit is answered without the latency and uses up no scripted failure.
    if (adUnitId != Unit(format)) return PostLoadFailed(format, AdErrorCode::InvalidAdUnitId);
    Slot& s = SlotOf(format);
    if (s.ready) return PostInfo(format, &AdFormatEvents::loaded);  // already holds an ad
    // A second request during a load joins it: the wait is not restarted and one event answers
    // both.
    if (!s.loading) StartLoad(format);
}

void SimulatedAdNetwork::StartLoad(AdFormat format) {
    Slot& s = SlotOf(format);
    s.loading = true;
    s.wait = m_config.network.latency;
}

bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
    return IsFullScreen(format) && adUnitId == Unit(format) && m_slots[Index(format)].ready;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    ++m_counts[Index(format)].show;
    if (!IsFullScreen(format)) return;
    Slot& s = SlotOf(format);
    if (adUnitId != Unit(format)) return PostDisplayFailed(format, AdErrorCode::InvalidAdUnitId);
    if (m_showing) return PostDisplayFailed(format, AdErrorCode::FullscreenAdAlreadyShowing);
    if (!s.ready) return PostDisplayFailed(format, AdErrorCode::FullscreenAdNotReady);
    // Read before the next line clears it. The ad is used up from here on, even if its display
    // fails, so another load is needed before the next show.
    const bool scripted = s.forced;
    s.ready = s.forced = false;
    if (s.showFailures.count > 0) {
        --s.showFailures.count;
        return PostDisplayFailed(format, s.showFailures.code);
    }
    // A fail rate of 0.25 gives a 0.75 chance to display. An ad forced by a script skips the draw,
    // though not the scripted failures above.
    if (!scripted && !Draw(1.0 - m_config.network.displayFailRate))
        return PostDisplayFailed(format, AdErrorCode::AdDisplayFailed);
    m_showing = Showing{format, 0};
    PostInfo(format, &AdFormatEvents::displayed);
    PostInfo(format, &AdFormatEvents::revenuePaid);
}

void SimulatedAdNetwork::CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
    ++m_counts[Index(format)].create;
    if (IsFullScreen(format)) return;
    if (adUnitId != Unit(format)) return PostLoadFailed(format, AdErrorCode::InvalidAdUnitId);
    Slot& s = SlotOf(format);
    s.created = true;
    // Creating a view again moves it but keeps its content or its load in flight.
    s.position = position;
    if (!s.ready && !s.loading) StartLoad(format);
}

void SimulatedAdNetwork::ShowView(AdFormat format, const std::string& adUnitId) {
    ++m_counts[Index(format)].show;
    if (IsFullScreen(format) || adUnitId != Unit(format)) return;
    Slot& s = SlotOf(format);
    // A view pays when it is both visible and filled. This is the case where content came first;
    // ResolveLoad handles the other. Showing a visible view again pays nothing.
    const bool appears = !s.visible && s.ready;
    s.visible = true;
    if (appears) PostInfo(format, &AdFormatEvents::revenuePaid);
}

void SimulatedAdNetwork::HideView(AdFormat format, const std::string& adUnitId) {
    ++m_counts[Index(format)].hide;
    if (IsFullScreen(format) || adUnitId != Unit(format)) return;
    SlotOf(format).visible = false;
}

void SimulatedAdNetwork::Pump(double unscaledDelta) {
    // With a latency of 0.5 and frames of 0.2, the wait goes 0.3, 0.1, -0.1 and ends on the third
    // frame. This step comes before the loads, so one that ends in the same frame already finds
    // the SDK initialised.
    if (m_initializing && (m_initWait -= unscaledDelta) <= 0) {
        m_initializing = false;
        m_initialized = true;
        m_bridge.Post([this] { m_initializedEvent.Raise(SdkConfiguration{true, "US"}); });
    }
    for (AdFormat f : kAllAdFormats) {
        Slot& s = SlotOf(f);
        // The order of the tests matters: a held load does not reach the subtraction, so its wait
        // stands still.
        if (s.loading && !s.held && (s.wait -= unscaledDelta) <= 0) ResolveLoad(f);
    }
    if (m_showing) {
        m_showing->elapsed += unscaledDelta;
        const double autoFinish = m_config.network.windowedAutoFinish;
        // Finishing alone counts as watched and so pays a rewarded ad. Zero or less turns it off.
        if (m_windowed && autoFinish > 0 && m_showing->elapsed >= autoFinish) Finish(true);
    }
    // Runs last so that events posted by the steps above can go out in this same call.
    m_bridge.Deliver();
}

void SimulatedAdNetwork::ResolveLoad(AdFormat format) {
    Slot& s = SlotOf(format);
    s.loading = false;
    // Judged when the wait ends, not when the load was requested.
    if (!m_initialized) return PostLoadFailed(format, AdErrorCode::SdkNotInitialized);
    // Scripted failures come before the fill draw and consume no random number.
    if (s.loadFailures.count > 0) {
        --s.loadFailures.count;
        return PostLoadFailed(format, s.loadFailures.code);
    }
    if (!Draw(m_config.network.fillRate)) return PostLoadFailed(format, AdErrorCode::NoFill);
    s.ready = true;
    PostInfo(format, &AdFormatEvents::loaded);
    if (!IsFullScreen(format) && s.visible) PostInfo(format, &AdFormatEvents::revenuePaid);
}

// Certain outcomes return without touching the generator, so rates of 0 or 1 do not shift the
// random sequence that the seed gives the other draws.
bool SimulatedAdNetwork::Draw(double chance) {
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(m_random) < chance;
}

// --- events -------------------------------------------------------------------------------

AdInfo SimulatedAdNetwork::Info(AdFormat format) const {
    AdInfo info;
    info.adUnitId = Unit(format);
    info.format = format;
    info.revenue = format == AdFormat::Rewarded ? 0.012 : format == AdFormat::Interstitial ? 0.006 : 0.001;
    return info;
}

// The member pointer picks which of the format's events to raise. The ad's details are copied into
// the closure when posting, so delivery does not depend on later slot changes.
void SimulatedAdNetwork::PostInfo(AdFormat format, AdEvent<std::string, AdInfo> AdFormatEvents::*event) {
    m_bridge.Post(
        [this, format, event, info = Info(format)] { (m_events[Index(format)].*event).Raise(info.adUnitId, info); });
}

void SimulatedAdNetwork::PostLoadFailed(AdFormat format, AdErrorCode code) {
    AdError error{code, std::string("simulated ") + std::string(AdErrorCodeName(code))};
    m_bridge.Post(
        [this, format, error, unit = Unit(format)] { m_events[Index(format)].loadFailed.Raise(unit, error); });
}

void SimulatedAdNetwork::PostDisplayFailed(AdFormat format, AdErrorCode code) {
    AdError error{code, std::string("simulated ") + std::string(AdErrorCodeName(code))};
    m_bridge.Post([this, format, error, info = Info(format)] {
        m_events[Index(format)].displayFailed.Raise(info.adUnitId, error, info);
    });
}

void SimulatedAdNetwork::PostReward(AdFormat format) {
    m_bridge.Post([this, format, info = Info(format)] {
        m_events[Index(format)].rewardReceived.Raise(info.adUnitId, AdReward{}, info);
    });
}

}  // namespace tb
