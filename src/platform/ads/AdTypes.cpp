/*
 * Turns ad formats and error codes into text and back. Both directions of a lookup scan the same
 * constant table, so a name that is written out can be read in again. Matching is exact, case
 * included.
 */
#include "platform/ads/AdTypes.h"

#include <array>
#include <utility>

namespace tb {

namespace {
// The size comes from kAdFormatCount: a surplus row does not compile, but a missing one would
// leave a zeroed pair, Interstitial with an empty name.
constexpr std::array<std::pair<AdFormat, std::string_view>, kAdFormatCount> kFormatNames = {{
    {AdFormat::Interstitial, "interstitial"},
    {AdFormat::Rewarded, "rewarded"},
    {AdFormat::AppOpen, "appopen"},
    {AdFormat::Banner, "banner"},
    {AdFormat::MRec, "mrec"},
}};

// The size is written by hand, so a new error code needs both a row here and a larger number.
constexpr std::array<std::pair<AdErrorCode, std::string_view>, 10> kCodeNames = {{
    {AdErrorCode::Unspecified, "Unspecified"},
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    {AdErrorCode::NoNetwork, "NoNetwork"},
    {AdErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
    {AdErrorCode::SdkNotInitialized, "SdkNotInitialized"},
    {AdErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
}};
}  // namespace

std::string_view AdFormatName(AdFormat format) {
    for (const auto& [f, name] : kFormatNames)
        if (f == format) return name;
    // Reached only by a value without a row; AdFormatFromName does not accept "?" back.
    return "?";
}

std::optional<AdFormat> AdFormatFromName(std::string_view name) {
    for (const auto& [f, n] : kFormatNames)
        if (n == name) return f;
    return std::nullopt;
}

bool IsFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

std::string_view AdErrorCodeName(AdErrorCode code) {
    for (const auto& [c, name] : kCodeNames)
        if (c == code) return name;
    // A code without a row reads as Unspecified.
    return "Unspecified";
}

std::optional<AdErrorCode> AdErrorCodeFromName(std::string_view name) {
    for (const auto& [c, n] : kCodeNames)
        if (n == name) return c;
    return std::nullopt;
}

std::string AdErrorCodeNames() {
    std::string out;
    for (const auto& [c, name] : kCodeNames) {
        // The separator goes before every name but the first, so none trails.
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace tb
