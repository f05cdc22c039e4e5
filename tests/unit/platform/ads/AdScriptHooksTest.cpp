/*
 * Drives the script commands for ads against a simulated network registered through AdSdk::Use. A
 * misspelt name or bad count throws ScriptError, while a command that is well formed but can't be
 * carried out now returns a message, and an empty string means it worked. Each test unregisters
 * its network at the end, because the network is a local object and the SDK would otherwise be
 * left with a dangling pointer.
 */
#include <gtest/gtest.h>

#include "TestAdConfig.h"
#include "platform/ads/AdScriptHooks.h"

namespace tb {
namespace {

TEST(AdScriptHooks, UnknownNamesCannotRun) {
    SimulatedAdNetwork net(test::TestAdConfig());
    AdSdk::Use(&net);
    long long v = 0;
    EXPECT_THROW(AdsReady("banner", true), ScriptError);
    EXPECT_THROW(AdsReady("Interstitial", true), ScriptError);
    EXPECT_THROW(AdsFail("popup", 1, ""), ScriptError);
    EXPECT_THROW(AdsFail("rewarded", 1, "nofill"), ScriptError);
    EXPECT_THROW(AdsFail("rewarded", -1, ""), ScriptError);
    EXPECT_THROW(SdkCounter("load:popup", v), ScriptError);
    EXPECT_THROW(SdkCounter("loads:banner", v), ScriptError);
    try {
        AdsFail("rewarded", 1, "Boom");
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("NoFill"), std::string::npos) << "lists the codes: " << e.what();
    }
    AdSdk::Use(nullptr);
}

TEST(AdScriptHooks, CommandsReachTheNetwork) {
    AdConfig config = test::TestAdConfig();
    // Without latency the load further down is answered by the next short Pump.
    config.network.latency = 0;
    SimulatedAdNetwork net(config);
    AdSdk::Use(&net);
    net.SetSdkKey(config.sdkKey);
    net.Initialize();
    net.Pump(1);
    EXPECT_EQ(AdsFinish(true), "no full-screen ad is on show");
    EXPECT_EQ(AdsReady("rewarded", true), "");
    EXPECT_TRUE(net.IsReady(AdFormat::Rewarded, config.units.rewarded));
    // An empty code stands for the default, which the loadFailed handler below sees as NoFill.
    EXPECT_EQ(AdsFail("interstitial", 1, ""), "");
    std::string code;
    net.Events(AdFormat::Interstitial).loadFailed.Subscribe([&](const std::string&, const AdError& e) {
        code = e.CodeName();
    });
    net.Load(AdFormat::Interstitial, config.units.interstitial);
    net.Pump(0.1);
    EXPECT_EQ(code, "NoFill") << "the default code";
    net.Show(AdFormat::Rewarded, config.units.rewarded);
    // No Pump is needed in between: the ad counts as on show as soon as Show returns.
    EXPECT_EQ(AdsFinish(false), "");
    long long v = -1;
    EXPECT_TRUE(SdkCounter("show:rewarded", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(SdkCounter("initialize", v));
    EXPECT_EQ(v, 1);
    AdSdk::Use(nullptr);
    EXPECT_EQ(AdsReady("rewarded", true), "the simulated ad network is not running");
    // Counters can still be read with no network registered. They give 0, and v is overwritten,
    // not left at its earlier 1.
    EXPECT_TRUE(SdkCounter("hide:mrec", v));
    EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace tb
