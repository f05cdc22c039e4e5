#pragma once
// The scenario commands `ads ready`, `ads fail`, `ads finish` and the `sdk "COUNTER"`
// condition, over the simulated network attached with AdSdk::Use. Shaped for
// ScenarioBackends; included by the app, which wires them in. An unknown format, error code
// or counter throws ScriptError (the script cannot run); a line that cannot act returns the
// reason (the expectation fails).
#include <algorithm>
#include <optional>
#include <string>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/scenario/ScriptErrors.h"

namespace tb::adhooks {

inline SimulatedAdNetwork* Network() {
    return dynamic_cast<SimulatedAdNetwork*>(AdSdk::TryCurrent());
}

inline constexpr const char* kNotRunning = "the simulated ad network is not running";

inline AdFormat FullScreenFormat(const std::string& name) {
    auto format = AdFormatFromName(name);
    if (!format || !IsFullScreen(*format))
        throw ScriptError("unknown ad format \"" + name + "\" (interstitial, rewarded or appopen)");
    return *format;
}

}  // namespace tb::adhooks

namespace tb {

inline std::string AdsReady(const std::string& format, bool ready) {
    const AdFormat f = adhooks::FullScreenFormat(format);
    SimulatedAdNetwork* net = adhooks::Network();
    if (!net) return adhooks::kNotRunning;
    net->SetReady(f, ready);
    return {};
}

inline std::string AdsFail(const std::string& format, int count, const std::string& code) {
    const AdFormat f = adhooks::FullScreenFormat(format);
    if (count < 0) throw ScriptError("ads fail needs a count of 0 or more");
    auto parsed = code.empty() ? std::optional<AdErrorCode>(AdErrorCode::NoFill) : AdErrorCodeFromName(code);
    if (!parsed) throw ScriptError("unknown ad error code \"" + code + "\" (" + AdErrorCodeNames() + ")");
    SimulatedAdNetwork* net = adhooks::Network();
    if (!net) return adhooks::kNotRunning;
    net->FailNextLoads(f, count, *parsed);
    return {};
}

inline std::string AdsFinish(bool reward) {
    SimulatedAdNetwork* net = adhooks::Network();
    if (!net) return adhooks::kNotRunning;
    if (!net->Finish(reward)) return "no full-screen ad is on show";
    return {};
}

inline bool SdkCounter(const std::string& counter, long long& value) {
    const auto names = SimulatedAdNetwork::CounterNames();
    if (std::find(names.begin(), names.end(), counter) == names.end()) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        throw ScriptError("unknown sdk counter \"" + counter + "\" (" + list + ")");
    }
    value = 0;  // nothing counted before the network runs
    if (SimulatedAdNetwork* net = adhooks::Network()) net->Counter(counter, value);
    return true;
}

}  // namespace tb
