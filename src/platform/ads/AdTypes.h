#pragma once
// The vocabulary shared by the ad SDK interface, the simulated network and the game's facade.
#include <optional>
#include <string>
#include <string_view>

namespace tb {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, MRec };
inline constexpr int kAdFormatCount = 5;
inline constexpr AdFormat kAllAdFormats[kAdFormatCount] = {AdFormat::Interstitial, AdFormat::Rewarded,
                                                           AdFormat::AppOpen, AdFormat::Banner, AdFormat::MRec};

// The names scripts and counters use: "interstitial", "rewarded", "appopen", "banner", "mrec".
std::string_view AdFormatName(AdFormat format);
std::optional<AdFormat> AdFormatFromName(std::string_view name);
// Interstitial, rewarded and app-open cover the screen; banner and medium rectangle are views.
bool IsFullScreen(AdFormat format);

enum class AdErrorCode {
    Unspecified,
    NoFill,
    NetworkError,
    NetworkTimeout,
    NoNetwork,
    InvalidAdUnitId,
    SdkNotInitialized,
    AdDisplayFailed,
    FullscreenAdAlreadyShowing,
    FullscreenAdNotReady,
};

std::string_view AdErrorCodeName(AdErrorCode code);
std::optional<AdErrorCode> AdErrorCodeFromName(std::string_view name);
// "Unspecified, NoFill, ...": for messages that list what a script may write.
std::string AdErrorCodeNames();

// What the SDK reports with a failed load or display.
struct AdError {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
    std::string_view CodeName() const { return AdErrorCodeName(code); }
};

// The ad an event is about.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName = "Simulated";
    double revenue = 0;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

// Handed to the initialised event.
struct SdkConfiguration {
    bool initialized = false;
    std::string countryCode;
};

enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

}  // namespace tb
