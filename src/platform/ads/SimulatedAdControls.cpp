// The simulated network's overrides, counters and the hooks its ad UI uses.
#include "platform/ads/SimulatedAdNetwork.h"

namespace tb {

bool SimulatedAdNetwork::SetReady(AdFormat format, bool on) {
    if (!IsFullScreen(format)) return false;
    Slot& s = SlotOf(format);
    // While held is set, Pump neither runs down nor resolves this format's load. The forced flag
    // makes Show skip the random display failure.
    s.held = !on;
    s.forced = on;
    if (!on) {
        // Drops an ad already waiting, but leaves a load in flight marked as loading, so it goes
        // on with its remaining wait once held is cleared.
        s.ready = false;
        return true;
    }
    // An ad that was already waiting is only marked as forced; loaded is not raised a second time
    // for it.
    if (!s.ready) {
        s.ready = true;
        s.loading = false;  // a load in flight is answered by this ad
        PostInfo(format, &AdFormatEvents::loaded);
    }
    return true;
}

void SimulatedAdNetwork::FailNextLoads(AdFormat format, int count, AdErrorCode code) {
    Slot& s = SlotOf(format);
    // Replaces what was left of an earlier instruction; the counts do not add up.
    s.loadFailures = AdFailures{count, code};
    s.held = false;  // the newer instruction: loads are answered, with failures
}

void SimulatedAdNetwork::FailNextShows(AdFormat format, int count, AdErrorCode code) {
    SlotOf(format).showFailures = AdFailures{count, code};
}

bool SimulatedAdNetwork::Finish(bool reward) {
    if (!m_showing) return false;
    // Copied first, because the reset destroys the Showing it is read from.
    const AdFormat format = m_showing->format;
    m_showing.reset();
    // The reward is posted ahead of hidden, and asking for one on another format has no effect.
    if (reward && format == AdFormat::Rewarded) PostReward(format);
    ++m_counts[Index(format)].hide;
    PostInfo(format, &AdFormatEvents::hidden);
    return true;
}

void SimulatedAdNetwork::Close() {
    // With a countdown of 5, closing at 4.9 seconds hides the ad without a reward, and closing at
    // 5 pays if it is rewarded.
    if (m_showing) Finish(m_showing->elapsed >= m_config.network.countdown);
}

void SimulatedAdNetwork::Click() {
    if (m_showing) PostInfo(m_showing->format, &AdFormatEvents::clicked);
}

std::optional<SimulatedAdNetwork::OnShow> SimulatedAdNetwork::onShow() const {
    if (!m_showing) return std::nullopt;
    const double left = m_config.network.countdown - m_showing->elapsed;
    // An ad may stay up past its countdown: 5 minus 6 elapsed gives 0, not -1.
    return OnShow{m_showing->format, left > 0 ? left : 0};
}

SimulatedAdNetwork::ViewState SimulatedAdNetwork::View(AdFormat format) const {
    const Slot& s = m_slots[Index(format)];
    return ViewState{s.created, s.ready, s.visible, s.position};
}

void SimulatedAdNetwork::ClickView(AdFormat format) {
    const Slot& s = SlotOf(format);
    if (!IsFullScreen(format) && s.visible && s.ready) PostInfo(format, &AdFormatEvents::clicked);
}

bool SimulatedAdNetwork::Counter(std::string_view name, long long& value) const {
    if (name == "initialize") {
        value = m_initializeCalls;
        return true;
    }
    // "show:banner" splits into the kind "show" and the format "banner". Where the result is
    // false, value is left as it was.
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) return false;
    const auto format = AdFormatFromName(name.substr(colon + 1));
    if (!format) return false;
    const Counts& c = m_counts[Index(*format)];
    const std::string_view kind = name.substr(0, colon);
    if (kind == "load")
        value = c.load;
    else if (kind == "show")
        value = c.show;
    else if (kind == "hide")
        value = c.hide;
    else if (kind == "create")
        value = c.create;
    else
        return false;
    return true;
}

// Builds the names in the form Counter parses: "initialize" plus four kinds times five formats, 21
// in all.
std::vector<std::string> SimulatedAdNetwork::CounterNames() {
    std::vector<std::string> names{"initialize"};
    for (const char* kind : {"load", "show", "hide", "create"})
        for (AdFormat f : kAllAdFormats) names.push_back(std::string(kind) + ":" + std::string(AdFormatName(f)));
    return names;
}

}  // namespace tb
