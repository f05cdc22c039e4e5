#pragma once
// A world with the simulated network, its pump, an in-memory preference store and the ad
// facade. Frames of 0.25 s keep game time exact, so delays compare with ==.
#include <gtest/gtest.h>

#include <memory>

#include "../platform/ads/TestAdConfig.h"
#include "ads/AdManager.h"
#include "platform/ads/AdEventPump.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb::test {

class FacadeTest : public ::testing::Test {
protected:
    static constexpr double kDt = 0.25;

    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        config = TestAdConfig();
        config.network.latency = 0;
        config.network.initLatency = 0;
    }
    void TearDown() override {
        pump.reset();
        net.reset();
        Prefs::Use(nullptr);
    }
    // The network as configured, then a facade on a new object (awake at once, started with
    // the next frame).
    AdManager& StartFacade() {
        AdConfig::Use(config);
        net = std::make_unique<SimulatedAdNetwork>(config);
        AdSdk::Use(net.get());
        pump = std::make_unique<AdEventPump>(world, *net);
        return GameObject::Create("Ads").AddComponent<AdManager>();
    }
    // Started, SDK initialised, first loads answered.
    AdManager& Running() {
        AdManager& m = StartFacade();
        Run(3 * kDt);
        return m;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kDt) world.Frame(kDt);
    }
    long long Count(const std::string& name) const {
        long long v = -1;
        EXPECT_TRUE(net->Counter(name, v)) << name;
        return v;
    }
    // A rewarded ad ready, requested with `type`, watched or not.
    void WatchRewarded(AdManager& m, const std::string& type, bool toTheEnd) {
        net->SetReady(AdFormat::Rewarded, true);
        Run(kDt);
        m.ShowRewardedAd(type);
        Run(kDt);
        ASSERT_TRUE(net->Finish(toTheEnd));
        Run(kDt);
    }

    World world;
    AdConfig config;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<SimulatedAdNetwork> net;
    std::unique_ptr<AdEventPump> pump;
};

}  // namespace tb::test
