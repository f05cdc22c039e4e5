#pragma once
// Ad build settings, read from config/ads.json: the SDK key, the five ad-unit identifiers
// and how the simulated network behaves. The key and unit ids identify the app's account, so
// no message, log line or script output ever shows them; errors name the setting only.
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ads/AdTypes.h"

namespace tb {

struct AdConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct AdUnits {
    std::string interstitial, rewarded, appOpen, banner, mrec;
    const std::string& For(AdFormat format) const;
};

// Loads of a format that fail on purpose, as the scripts' `ads fail` does.
struct AdFailures {
    int count = 0;
    AdErrorCode code = AdErrorCode::NoFill;
};

struct AdNetworkSettings {
    double fillRate = 1.0;         // chance that a load fills; a miss fails with NoFill
    double latency = 0.5;          // unscaled seconds from a load or view creation to its result
    double initLatency = 0.1;      // from Initialize to the initialised event
    double displayFailRate = 0.0;  // chance that showing a ready ad fails to display
    double countdown = 5.0;        // seconds a full-screen ad must be watched (rewarded pays after)
    // Windowed runs only: a full-screen ad ends by itself, watched, this long after it was
    // shown (0: it waits for its close button). Headless, an ad waits for the script.
    double windowedAutoFinish = 0.0;
    bool deliverFromThread = false;                     // events pass through a worker thread
    unsigned seed = 1;                                  // the fill and display draws repeat from run to run
    std::array<AdFailures, kAdFormatCount> failures{};  // by AdFormat
};

struct AdConfig {
    std::string sdkKey;
    AdUnits units;
    AdNetworkSettings network;

    // Throws AdConfigError "FILE: reason" (with line and column for bad JSON) naming the
    // setting that is missing or malformed.
    static AdConfig Load(const std::filesystem::path& configDir);
    static AdConfig Parse(std::string_view text, const std::string& fileName);

    // The forms the settings must have.
    static bool IsSdkKey(std::string_view key);   // 86 of [A-Za-z0-9_]
    static bool IsAdUnitId(std::string_view id);  // 16 lower-case hex digits

    static const AdConfig& Current();
    static void Use(AdConfig config);
};

}  // namespace tb
