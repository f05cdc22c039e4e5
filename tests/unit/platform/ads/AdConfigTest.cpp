/*
 * Checks how the text of ads.json becomes an AdConfig, and what the error says when it can't.
 * Document builds a complete, valid text in which a test swaps one part, so a failure can be put
 * down to that part. ErrorOf turns the parse error into a string for the table of bad values,
 * which looks for the setting's name, the file's name and the absence of the secret.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/ads/AdConfig.h"

namespace tb {
namespace {

// 4 + 82 = 86 characters, the one length the last test finds accepted.
const std::string kKey = "K3y_" + std::string(82, 'q');
const std::string kUnit = "0123456789abcdef";

// The arguments are pasted in unescaped. A key or unit id must not hold quotes or backslashes,
// while network is raw JSON, which lets a test pass values of the wrong type.
std::string Document(const std::string& key = kKey, const std::string& mrec = kUnit,
                     const std::string& network = "{}") {
    return R"({ // comments are allowed
      "SdkKey": ")" +
           key + R"(",
      "InterstitialAdUnitId": ")" +
           kUnit + R"(", "RewardedAdUnitId": ")" + kUnit + R"(",
      "AppOpenUnitId": ")" +
           kUnit + R"(", "BannerAdUnitId": ")" + kUnit + R"(",
      "MRecAdUnitId": ")" +
           mrec + R"(",
      "network": )" +
           network + "}";
}

// Returns an empty string when the text parses. The table below then fails at its search for the
// setting's name, so a bad value that slips through is noticed. Other exception types pass through
// and fail the test.
std::string ErrorOf(const std::string& text) {
    try {
        AdConfig::Parse(text, "config/ads.json");
    } catch (const AdConfigError& e) {
        return e.what();
    }
    return "";
}

TEST(AdConfig, TheShippedFileIsValidAndDeliversFromAThread) {
    AdConfig c = AdConfig::Load(std::filesystem::path(TB_SOURCE_DIR) / "config");
    EXPECT_TRUE(AdConfig::IsSdkKey(c.sdkKey));
    for (AdFormat f : kAllAdFormats) EXPECT_TRUE(AdConfig::IsAdUnitId(c.units.For(f))) << AdFormatName(f);
    EXPECT_TRUE(c.network.deliverFromThread);
}

TEST(AdConfig, ReadsNetworkSettingsAndDefaultsTheRest) {
    AdConfig c = AdConfig::Parse(Document(kKey, "fedcba9876543210",
                                          R"({"fillRate": 0.25, "latency": 2, "deliverFromThread": true,
                     "failures": {"rewarded": {"count": 3, "code": "NetworkTimeout"}}})"),
                                 "ads.json");
    EXPECT_EQ(c.sdkKey, kKey);
    EXPECT_EQ(c.units.For(AdFormat::MRec), "fedcba9876543210");
    EXPECT_EQ(c.units.For(AdFormat::Banner), kUnit);
    EXPECT_DOUBLE_EQ(c.network.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(c.network.latency, 2);
    // The document leaves the countdown out, so it is compared with a default-made settings object
    // instead of a number that would have to follow the default.
    EXPECT_DOUBLE_EQ(c.network.countdown, AdNetworkSettings{}.countdown);
    EXPECT_TRUE(c.network.deliverFromThread);
    const AdFailures& f = c.network.failures[static_cast<std::size_t>(AdFormat::Rewarded)];
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.code, AdErrorCode::NetworkTimeout);
}

// Each bad value must be named in the message, and a secret's value never shown.
TEST(AdConfig, BadValuesNameTheSettingAndNeverShowTheSecret) {
    struct Case {
        std::string text, named, secret;
    };
    const std::string shortKey = "Short_key_value_9";
    // 5 + 81 = 86 characters, the right length, so only the characters themselves can get this key
    // refused. In the same way upperUnit has the right 16 characters in the wrong case, and
    // longUnit has one too many.
    const std::string dashKey = "Dash-" + std::string(81, 'Z');
    const std::string upperUnit = "0123456789ABCDEF";
    const std::string longUnit = "0123456789abcdef0";
    // The secret is the bad value itself where a key or id is wrong. Elsewhere it is the good key
    // standing in the same text, which an error about another setting must not quote either. The
    // last text lacks the comma between its two members, so there the JSON reader's own message is
    // put to the same test.
    const Case cases[] = {
        {Document(shortKey), "\"SdkKey\"", shortKey},
        {Document(dashKey), "\"SdkKey\"", dashKey},
        {Document(kKey, upperUnit), "\"MRecAdUnitId\"", upperUnit},
        {Document(kKey, longUnit), "\"MRecAdUnitId\"", longUnit},
        {R"({"SdkKey": ")" + kKey + R"("})", "\"InterstitialAdUnitId\" is missing", kKey},
        {R"({"SdkKey": 42})", "\"SdkKey\" must be a string", "42"},
        {Document(kKey, kUnit, R"({"fillRate": 1.5})"), "\"network.fillRate\"", kKey},
        {Document(kKey, kUnit, R"({"latency": "fast"})"), "\"network.latency\"", kKey},
        {Document(kKey, kUnit, R"({"deliverFromThread": 1})"), "\"network.deliverFromThread\"", kKey},
        {Document(kKey, kUnit, R"({"failures": {"popup": {"count": 1}}})"), "\"network.failures.popup\"", kKey},
        {Document(kKey, kUnit, R"({"failures": {"banner": {"code": "Boom"}}})"), "\"network.failures.banner\".code",
         kKey},
        {Document(kKey, kUnit, R"({"fillrate": 1})"), "unknown setting \"network.fillrate\"", kKey},
        {R"({"SdkKey": ")" + kKey + R"(" "BannerAdUnitId": 1})", "config/ads.json: ", kKey},
    };
    for (const Case& c : cases) {
        const std::string message = ErrorOf(c.text);
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_EQ(message.find(c.secret), std::string::npos) << message;
        // rfind with start 0 can match only at the beginning, so this asks that the message start
        // with the name given to Parse.
        EXPECT_EQ(message.rfind("config/ads.json: ", 0), 0u) << message;
    }
}

TEST(AdConfig, MissingFileNamesIt) {
    const auto dir = std::filesystem::path(TB_TEST_BINARY_DIR) / "no-such-config";
    try {
        AdConfig::Load(dir);
        FAIL() << "loaded a missing file";
    } catch (const AdConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("ads.json: cannot read"), std::string::npos) << e.what();
    }
}

TEST(AdConfig, FormsOfKeyAndUnit) {
    EXPECT_TRUE(AdConfig::IsSdkKey(std::string(86, '_')));
    EXPECT_FALSE(AdConfig::IsSdkKey(std::string(85, 'a')));
    EXPECT_FALSE(AdConfig::IsSdkKey(std::string(87, 'a')));
    // 85 letters and one byte outside ASCII make 86 bytes: the length is right and the last byte
    // alone must get it refused.
    EXPECT_FALSE(AdConfig::IsSdkKey(fmt::format("{}\xc3", std::string(85, 'a'))));
    EXPECT_TRUE(AdConfig::IsAdUnitId("00ff00ff00ff00ff"));
    EXPECT_FALSE(AdConfig::IsAdUnitId("00ff00ff00ff00fg"));
    EXPECT_FALSE(AdConfig::IsAdUnitId(""));
}

}  // namespace
}  // namespace tb
