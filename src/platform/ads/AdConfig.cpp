/*
 * Turns the text of the ad settings file into a checked AdConfig and holds the one in use. Load
 * reads the file and passes its text to Parse, which rejects unknown names, then requires the key
 * and the five unit ids, then reads the optional network block over the defaults of
 * AdNetworkSettings. Every check reports through Fail, so the first fault ends the parse with an
 * exception and no half-filled config is returned. Loading does not change the current config; a
 * caller has to pass the result to Use.
 */
#include "platform/ads/AdConfig.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tb {

namespace {

using Json = nlohmann::json;

// Until Use is called this holds the defaults: an empty key, empty unit ids and the default
// network settings.
AdConfig g_current;

[[noreturn]] void Fail(const std::string& file, const std::string& reason) {
    throw AdConfigError(file + ": " + reason);
}

// nlohmann's messages may quote what it last read, which could be part of the key.
std::string ParseReason(const Json::parse_error& e) {
    std::string what = e.what();
    if (auto cut = what.find("; last read"); cut != std::string::npos) what.erase(cut);
    if (auto start = what.find("] "); start != std::string::npos) what.erase(0, start + 2);
    return what;
}

// Without this a misspelt optional setting would silently keep its default. With the prefix
// "network.", a key "filRate" is reported as "network.filRate". Only the name is quoted, not the
// value.
void RejectUnknown(const Json& object, const std::set<std::string>& known, const std::string& prefix,
                   const std::string& file) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.count(it.key())) Fail(file, "unknown setting \"" + prefix + it.key() + "\"");
}

// The form text is what the user reads and the valid function is what decides, so the two must be
// changed together. A malformed value is described by its length alone: an id one digit short
// gives "it has 15 characters".
std::string Secret(const Json& doc, const char* name, bool (*valid)(std::string_view), const char* form,
                   const std::string& file) {
    auto it = doc.find(name);
    if (it == doc.end()) Fail(file, std::string("\"") + name + "\" is missing; it must be " + form);
    if (!it->is_string()) Fail(file, std::string("\"") + name + "\" must be a string of " + form);
    std::string value = it->get<std::string>();
    if (!valid(value))
        Fail(file, std::string("\"") + name + "\" must be " + form + " (it has " + std::to_string(value.size()) +
                       " characters)");
    return value;
}

// Both bounds are allowed values. Only an absent setting takes the fallback; a null or a quoted
// number is present but not a number, so it fails.
double Number(const Json& net, const char* name, double fallback, double lo, double hi, const std::string& file) {
    auto it = net.find(name);
    if (it == net.end()) return fallback;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi)
        Fail(file, std::string("\"network.") + name + "\" must be a number from " + Json(lo).dump() + " to " +
                       Json(hi).dump());
    return it->get<double>();
}

void ParseFailures(const Json& failures, AdNetworkSettings& net, const std::string& file) {
    if (!failures.is_object()) Fail(file, "\"network.failures\" must be an object keyed by ad format");
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        const std::string where = "\"network.failures." + it.key() + "\"";
        auto format = AdFormatFromName(it.key());
        if (!format) Fail(file, where + " is not an ad format (interstitial, rewarded, appopen, banner, mrec)");
        const Json& f = *it;
        if (!f.is_object()) Fail(file, where + " must be an object with \"count\" and \"code\"");
        RejectUnknown(f, {"count", "code"}, "network.failures." + it.key() + ".", file);
        // The format's enum value is the index into the array. Whichever of count and code is left
        // out keeps its default, 0 or NoFill.
        AdFailures& out = net.failures[static_cast<std::size_t>(*format)];
        if (auto c = f.find("count"); c != f.end()) {
            // The range is tested as long long before the value is narrowed to int, so 5000000000
            // is refused here and not cut down to some other count.
            if (!c->is_number_integer() || c->get<long long>() < 0 || c->get<long long>() > 1000000)
                Fail(file, where + ".count must be a whole number from 0");
            out.count = c->get<int>();
        }
        if (auto c = f.find("code"); c != f.end()) {
            auto code = c->is_string() ? AdErrorCodeFromName(c->get<std::string>()) : std::nullopt;
            if (!code) Fail(file, where + ".code must be one of " + AdErrorCodeNames());
            out.code = *code;
        }
    }
}

AdNetworkSettings ParseNetwork(const Json& net, const std::string& file) {
    // Starts from the defaults, and each field is passed to Number as its own fallback, so the
    // defaults are written only in the struct.
    AdNetworkSettings s;
    if (!net.is_object()) Fail(file, "\"network\" must be an object");
    RejectUnknown(net,
                  {"fillRate", "latency", "initLatency", "displayFailRate", "countdown", "windowedAutoFinish",
                   "deliverFromThread", "seed", "failures"},
                  "network.", file);
    s.fillRate = Number(net, "fillRate", s.fillRate, 0, 1, file);
    s.latency = Number(net, "latency", s.latency, 0, 600, file);
    s.initLatency = Number(net, "initLatency", s.initLatency, 0, 600, file);
    s.displayFailRate = Number(net, "displayFailRate", s.displayFailRate, 0, 1, file);
    s.countdown = Number(net, "countdown", s.countdown, 0, 600, file);
    s.windowedAutoFinish = Number(net, "windowedAutoFinish", s.windowedAutoFinish, 0, 3600, file);
    if (auto it = net.find("seed"); it != net.end()) {
        // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.0 both
        // fail the first test. The second accepts 4294967295 and refuses 4294967296, which would
        // wrap to 0 in 32 bits.
        if (!it->is_number_unsigned() || it->get<unsigned long long>() > 0xffffffffULL)
            Fail(file, "\"network.seed\" must be a whole number from 0 to 4294967295");
        s.seed = it->get<unsigned>();
    }
    if (auto it = net.find("deliverFromThread"); it != net.end()) {
        if (!it->is_boolean()) Fail(file, "\"network.deliverFromThread\" must be true or false");
        s.deliverFromThread = it->get<bool>();
    }
    if (auto it = net.find("failures"); it != net.end()) ParseFailures(*it, s, file);
    return s;
}

}  // namespace

const std::string& AdUnits::For(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::AppOpen:
            return appOpen;
        case AdFormat::Banner:
            return banner;
        case AdFormat::MRec:
            return mrec;
    }
    // Reached only by a value outside the five formats. The result refers to a member, so it is
    // valid only as long as this AdUnits.
    return interstitial;
}

bool AdConfig::IsSdkKey(std::string_view key) {
    // The unsigned char parameter matters: isalnum is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    return key.size() == 86 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool AdConfig::IsAdUnitId(std::string_view id) {
    // Upper-case hex digits are refused too, so an id ending in "AF" fails where "af" passes.
    return id.size() == 16 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

AdConfig AdConfig::Parse(std::string_view text, const std::string& file) {
    Json doc;
    try {
        // The last two arguments turn on exceptions, which the catch below needs, and let the file
        // contain comments.
        doc = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        Fail(file, ParseReason(e));
    }
    if (!doc.is_object()) Fail(file, "expected an object of ad settings");
    RejectUnknown(doc,
                  {"SdkKey", "InterstitialAdUnitId", "RewardedAdUnitId", "AppOpenUnitId", "BannerAdUnitId",
                   "MRecAdUnitId", "network"},
                  "", file);
    constexpr const char* kUnitForm = "16 lower-case hexadecimal digits";
    AdConfig c;
    c.sdkKey = Secret(doc, "SdkKey", IsSdkKey, "86 letters, digits and underscores", file);
    c.units.interstitial = Secret(doc, "InterstitialAdUnitId", IsAdUnitId, kUnitForm, file);
    c.units.rewarded = Secret(doc, "RewardedAdUnitId", IsAdUnitId, kUnitForm, file);
    c.units.appOpen = Secret(doc, "AppOpenUnitId", IsAdUnitId, kUnitForm, file);
    c.units.banner = Secret(doc, "BannerAdUnitId", IsAdUnitId, kUnitForm, file);
    c.units.mrec = Secret(doc, "MRecAdUnitId", IsAdUnitId, kUnitForm, file);
    // The network block may be left out, and the defaults then stand; the six settings above have
    // no such fallback.
    if (auto it = doc.find("network"); it != doc.end()) c.network = ParseNetwork(*it, file);
    return c;
}

AdConfig AdConfig::Load(const std::filesystem::path& configDir) {
    const std::string file = (configDir / "ads.json").string();
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, "cannot read the file");
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file);
}

// Returns a reference to the shared object, which Use overwrites in place, so a caller that keeps
// the reference sees the new settings after a change.
const AdConfig& AdConfig::Current() {
    return g_current;
}
void AdConfig::Use(AdConfig config) {
    g_current = std::move(config);
}

}  // namespace tb
