/*
 * Runs the simulated ad network through loading, showing, rewards, failures and ad views, and
 * compares the events it raises with exact lists. Start builds the network and subscribes to its
 * events, Initialized takes it past its start-up, Run moves simulated time on by pumping, and Take
 * hands over what was recorded since the last call. Calls such as Show change the network's state
 * at once, but their events arrive with a later Pump, so a test must Run before it looks at them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestAdConfig.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/log/Log.h"

namespace tb {
namespace {

// Records every event of every format as "format:event[:code]".
class Recording : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    // Must come first in each test, as the other helpers use net and m_config. It subscribes
    // before Initialize is called, so the initialisation event is recorded too.
    void Start(const AdConfig& config = test::TestAdConfig()) {
        m_config = config;
        net = std::make_unique<SimulatedAdNetwork>(config);
        net->InitializedEvent().Subscribe([this](const SdkConfiguration&) { events.push_back("initialized"); });
        for (AdFormat f : kAllAdFormats) Record(f);
    }
    void Record(AdFormat f) {
        const std::string n(AdFormatName(f));
        AdFormatEvents& e = net->Events(f);
        // Makes a handler for the events that carry only a unit id and an AdInfo. The name is
        // captured by value because the handler outlives this call; what points to a string
        // literal, which lives as long as the program.
        auto plain = [this, n](const char* what) {
            return [this, n, what](const std::string&, const AdInfo&) { events.push_back(n + ":" + what); };
        };
        e.loaded.Subscribe(plain("loaded"));
        e.displayed.Subscribe(plain("displayed"));
        e.clicked.Subscribe(plain("clicked"));
        e.hidden.Subscribe(plain("hidden"));
        e.revenuePaid.Subscribe(plain("revenue"));
        e.loadFailed.Subscribe([this, n](const std::string&, const AdError& err) {
            events.push_back(n + ":loadFailed:" + std::string(err.CodeName()));
        });
        e.displayFailed.Subscribe([this, n](const std::string&, const AdError& err, const AdInfo&) {
            events.push_back(n + ":displayFailed:" + std::string(err.CodeName()));
        });
        e.rewardReceived.Subscribe(
            [this, n](const std::string&, const AdReward&, const AdInfo&) { events.push_back(n + ":reward"); });
    }
    void Initialized() {
        net->SetSdkKey(m_config.sdkKey);
        net->Initialize();
        // Two steps of 0.125 s, enough for the start-up, which the first test sees answered after
        // 0.125 s. Clearing the events lets each test begin with an empty list.
        Run(0.25);
        events.clear();
    }
    // Pumps in steps of dt until the time is reached: Run(0.375) pumps three times and Run(0) not
    // at all. The small margin keeps rounding from adding a step. A time that is no multiple of dt
    // is overshot, so Run(0.3) would pump 0.375 s.
    void Run(double seconds, double dt = 0.125) {
        for (double t = 0; t < seconds - 1e-9; t += dt) net->Pump(dt);
    }
    const std::string& Unit(AdFormat f) const { return m_config.units.For(f); }
    std::vector<std::string> Take() {
        auto out = events;
        events.clear();
        return out;
    }
    // An unknown name fails the test and returns the -1 set here, which can't be mistaken for a
    // real count.
    long long Count(const std::string& name) const {
        long long v = -1;
        EXPECT_TRUE(net->Counter(name, v)) << name;
        return v;
    }

    AdConfig m_config;
    std::unique_ptr<SimulatedAdNetwork> net;
    std::vector<std::string> events;
};

using Sim = Recording;

TEST_F(Sim, InitialisesOnlyWithTheAppsKeyAfterItsLatency) {
    Start();
    // 6 + 80 = 86 characters: the form of a key is right, so it must be refused for not being the
    // configured one. The log is searched afterwards because the refused key must not be written
    // there.
    net->SetSdkKey("Wrong_" + std::string(80, 'w'));
    net->Initialize();
    Run(1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(net->IsInitialized());
    EXPECT_EQ(Log::CountContaining("Wrong_"), 0u);

    net->SetSdkKey(m_config.sdkKey);
    net->Initialize();
    net->Initialize();  // counted, but one initialisation
    // Steps of half the usual size show the moment more closely: nothing after 0.0625 s, the event
    // at 0.125 s.
    Run(0.0625, 0.0625);
    EXPECT_TRUE(events.empty());
    Run(0.0625, 0.0625);
    EXPECT_EQ(Take(), std::vector<std::string>{"initialized"});
    // The refused call counts as well: one with the wrong key and two with the right one.
    EXPECT_EQ(Count("initialize"), 3);
    Run(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(Sim, LoadAnswersAfterLatencyThenShowFinishHides) {
    Start();
    Initialized();
    net->Load(AdFormat::Interstitial, Unit(AdFormat::Interstitial));
    // Three steps pass in silence and the fourth, at 0.5 s, brings the answer. The ad must not be
    // ready before then either.
    Run(0.375);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(net->IsReady(AdFormat::Interstitial, Unit(AdFormat::Interstitial)));
    Run(0.125);
    EXPECT_EQ(Take(), std::vector<std::string>{"interstitial:loaded"});
    EXPECT_TRUE(net->IsReady(AdFormat::Interstitial, Unit(AdFormat::Interstitial)));
    EXPECT_FALSE(net->IsReady(AdFormat::Interstitial, Unit(AdFormat::Rewarded)));

    net->Show(AdFormat::Interstitial, Unit(AdFormat::Interstitial));
    Run(0.125);
    EXPECT_EQ(Take(), (std::vector<std::string>{"interstitial:displayed", "interstitial:revenue"}));
    ASSERT_TRUE(net->onShow());
    EXPECT_EQ(net->onShow()->format, AdFormat::Interstitial);
    Run(100);  // headless: stays on show until finished
    EXPECT_TRUE(net->onShow());
    EXPECT_TRUE(net->Finish(true));
    // Nothing is on show any more after the first Finish, and the return value says so.
    EXPECT_FALSE(net->Finish(true));
    Run(0.125);
    EXPECT_EQ(Take(), std::vector<std::string>{"interstitial:hidden"});  // no reward for an interstitial
    // Showing used the ad up, so another needs a new load.
    EXPECT_FALSE(net->IsReady(AdFormat::Interstitial, Unit(AdFormat::Interstitial)));
    EXPECT_EQ(Count("load:interstitial"), 1);
    EXPECT_EQ(Count("show:interstitial"), 1);
    EXPECT_EQ(Count("hide:interstitial"), 1);
}

TEST_F(Sim, RewardOnlyWhenWatchedToTheEnd) {
    Start();
    Initialized();
    struct Case {
        const char* how;
        double watch;
        std::vector<std::string> expected;
    };
    // The countdown lasts 5 s. Closing at 4.5 s, with 0.5 s left, gives no reward; once it has run
    // out, closing counts as watched. Finish ignores the countdown and goes by its argument, which
    // is why those two cases need no watching time.
    const Case cases[] = {
        {"finish noreward", 0, {"rewarded:hidden"}},
        {"finish reward", 0, {"rewarded:reward", "rewarded:hidden"}},
        {"close during countdown", 4.5, {"rewarded:hidden"}},
        {"close after countdown", 5.0, {"rewarded:reward", "rewarded:hidden"}},
    };
    for (const Case& c : cases) {
        net->SetReady(AdFormat::Rewarded, true);
        net->Show(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
        Run(c.watch);
        if (c.watch > 0) {
            EXPECT_NEAR(net->onShow()->remaining, 5.0 - c.watch, 1e-9) << c.how;
        }
        // Brings in the loaded, displayed and revenue events so that Take can drop them and the
        // comparison below sees only the ending. It also adds 0.125 s of watching: the 4.5 s case
        // is closed at 4.625 s, still inside the countdown.
        Run(0.125);
        Take();
        std::string how = c.how;
        if (how == "finish noreward")
            net->Finish(false);
        else if (how == "finish reward")
            net->Finish(true);
        else
            net->Close();
        Run(0.125);
        EXPECT_EQ(Take(), c.expected) << c.how;
    }
}

TEST_F(Sim, WindowedAdFinishesByItselfWatched) {
    AdConfig c = test::TestAdConfig();
    c.network.windowedAutoFinish = 6;
    Start(c);
    Initialized();
    net->SetReady(AdFormat::Rewarded, true);
    net->Show(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
    Run(10);
    EXPECT_TRUE(net->onShow()) << "headless waits for the script";
    net->Finish(false);
    Run(0.125);
    Take();
    net->SetWindowed(true);
    net->SetReady(AdFormat::Rewarded, true);
    net->Show(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
    // 47 steps of 0.125 s stop just short of the 6 s set above. The next two steps go past it, and
    // the ad ends as watched, with its reward before hidden.
    Run(5.875);
    EXPECT_TRUE(net->onShow());
    Run(0.25);
    EXPECT_FALSE(net->onShow());
    EXPECT_EQ(Take(), (std::vector<std::string>{"rewarded:loaded", "rewarded:displayed", "rewarded:revenue",
                                                "rewarded:reward", "rewarded:hidden"}));
}

TEST_F(Sim, ScriptedFailuresReadyAndHold) {
    Start();
    Initialized();
    const std::string unit = Unit(AdFormat::AppOpen);
    // The count is used up by loads, one each: the first two of the three fail and the third
    // succeeds.
    net->FailNextLoads(AdFormat::AppOpen, 2, AdErrorCode::NetworkTimeout);
    for (int i = 0; i < 3; ++i) {
        net->Load(AdFormat::AppOpen, unit);
        Run(0.5);
    }
    EXPECT_EQ(Take(), (std::vector<std::string>{"appopen:loadFailed:NetworkTimeout",
                                                "appopen:loadFailed:NetworkTimeout", "appopen:loaded"}));
    // Off takes the ad away and holds loads unanswered; on answers at once and keeps it.
    net->SetReady(AdFormat::AppOpen, false);
    EXPECT_FALSE(net->IsReady(AdFormat::AppOpen, unit));
    net->Load(AdFormat::AppOpen, unit);
    Run(10);
    EXPECT_TRUE(events.empty());
    net->SetReady(AdFormat::AppOpen, true);
    EXPECT_TRUE(net->IsReady(AdFormat::AppOpen, unit));
    Run(0.125);
    EXPECT_EQ(Take(), std::vector<std::string>{"appopen:loaded"});
    // The held load was answered once, by SetReady. A second loaded event here would mean it had
    // stayed pending as well.
    Run(10);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(net->IsReady(AdFormat::AppOpen, unit));
    // A banner is a view and not a full-screen ad, so it can't be made ready this way.
    EXPECT_FALSE(net->SetReady(AdFormat::Banner, true));
}

TEST_F(Sim, FillRateZeroFailsWithNoFill) {
    AdConfig c = test::TestAdConfig();
    c.network.fillRate = 0;
    Start(c);
    Initialized();
    net->Load(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
    Run(0.5);
    EXPECT_EQ(Take(), std::vector<std::string>{"rewarded:loadFailed:NoFill"});
}

TEST_F(Sim, DisplayFailures) {
    Start();
    Initialized();
    const std::string inter = Unit(AdFormat::Interstitial), rew = Unit(AdFormat::Rewarded);
    // The calls up to Run are made without a pump in between, so the list below also checks that
    // events keep the order of the calls, across formats.
    net->Show(AdFormat::Interstitial, inter);  // nothing ready
    net->SetReady(AdFormat::Interstitial, true);
    net->SetReady(AdFormat::Rewarded, true);
    net->FailNextShows(AdFormat::Interstitial, 1, AdErrorCode::AdDisplayFailed);
    net->Show(AdFormat::Interstitial, inter);  // consumes the ad
    // The failed show took the ad with it, so the next Show needs a new one. That one succeeds and
    // holds the screen, which is what makes the rewarded show fail.
    net->SetReady(AdFormat::Interstitial, true);
    net->Show(AdFormat::Interstitial, inter);
    net->Show(AdFormat::Rewarded, rew);  // one full-screen ad at a time
    // The wrong unit id is reported even though another ad is on show, so the id is checked before
    // the screen.
    net->Show(AdFormat::Rewarded, Unit(AdFormat::AppOpen));
    Run(0.125);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "interstitial:displayFailed:FullscreenAdNotReady", "interstitial:loaded", "rewarded:loaded",
                          "interstitial:displayFailed:AdDisplayFailed", "interstitial:loaded", "interstitial:displayed",
                          "interstitial:revenue", "rewarded:displayFailed:FullscreenAdAlreadyShowing",
                          "rewarded:displayFailed:InvalidAdUnitId"}));
    EXPECT_TRUE(net->IsReady(AdFormat::Rewarded, rew)) << "a refused show keeps the ad";
}

TEST_F(Sim, ViewsCreateAtAPositionShowAndHide) {
    Start();
    Initialized();
    net->CreateView(AdFormat::Banner, Unit(AdFormat::Banner), AdViewPosition::TopCenter);
    net->ShowView(AdFormat::Banner, Unit(AdFormat::Banner));
    // Visible and loaded are separate: the view may be shown while its ad is still on the way, and
    // revenue is raised once the ad arrives.
    EXPECT_TRUE(net->View(AdFormat::Banner).visible);
    EXPECT_FALSE(net->View(AdFormat::Banner).loaded);
    Run(0.5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"banner:loaded", "banner:revenue"}));
    net->ClickView(AdFormat::Banner);
    net->HideView(AdFormat::Banner, Unit(AdFormat::Banner));
    // Showing the view again pays revenue again without a new load. Hiding raises no event of its
    // own.
    net->ShowView(AdFormat::Banner, Unit(AdFormat::Banner));
    Run(0.125);
    EXPECT_EQ(Take(), (std::vector<std::string>{"banner:clicked", "banner:revenue"}));
    EXPECT_EQ(net->View(AdFormat::Banner).position, AdViewPosition::TopCenter);

    // Creating a view starts a load, so a scripted load failure applies to it. The view keeps its
    // position although it has no ad.
    net->FailNextLoads(AdFormat::MRec, 1, AdErrorCode::NoNetwork);
    net->CreateView(AdFormat::MRec, Unit(AdFormat::MRec), AdViewPosition::CenterLeft);
    Run(0.5);
    EXPECT_EQ(Take(), std::vector<std::string>{"mrec:loadFailed:NoNetwork"});
    EXPECT_EQ(net->View(AdFormat::MRec).position, AdViewPosition::CenterLeft);
    EXPECT_EQ(Count("create:banner"), 1);
    EXPECT_EQ(Count("show:banner"), 2);
    EXPECT_EQ(Count("hide:banner"), 1);
    EXPECT_EQ(Count("create:mrec"), 1);
}

TEST_F(Sim, WrongUnitIdsFail) {
    Start();
    Initialized();
    net->Load(AdFormat::Interstitial, Unit(AdFormat::Rewarded));
    net->CreateView(AdFormat::MRec, Unit(AdFormat::Banner), AdViewPosition::Centered);
    // One step is enough: a wrong id is refused without waiting out the 0.5 s a proper load takes.
    Run(0.125);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"interstitial:loadFailed:InvalidAdUnitId", "mrec:loadFailed:InvalidAdUnitId"}));
}

TEST_F(Sim, CountersHaveTheScriptNames) {
    Start();
    long long v = 0;
    // Adding or removing a counter means changing this number too. The loop then checks that every
    // listed name is accepted, and the bad ones that names must match in full and in case.
    EXPECT_EQ(SimulatedAdNetwork::CounterNames().size(), 21u);
    for (const std::string& name : SimulatedAdNetwork::CounterNames()) EXPECT_TRUE(net->Counter(name, v)) << name;
    for (const char* bad : {"load", "load:", "load:popup", "shown:banner", "Initialize", ""})
        EXPECT_FALSE(net->Counter(bad, v)) << bad;
}

TEST_F(Sim, ThreadedDeliveryRaisesOnTheMainThreadWithinTheSamePump) {
    AdConfig c = test::TestAdConfig();
    c.network.deliverFromThread = true;
    c.network.latency = 0;
    Start(c);
    EXPECT_TRUE(net->deliversFromThread());
    const auto mainId = std::this_thread::get_id();
    int offMain = 0;
    net->Events(AdFormat::Rewarded).loaded.Subscribe([&](const std::string&, const AdInfo&) {
        if (std::this_thread::get_id() != mainId) ++offMain;
    });
    Initialized();
    // Many rounds, because a hand-over between threads that is only sometimes late could pass a
    // single one. With no latency, each Pump has to resolve the request, pass it through the
    // thread and raise its event before returning.
    for (int i = 0; i < 200; ++i) {
        net->Load(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
        net->Pump(0.125);  // resolves and delivers in the same pump, every time
        ASSERT_EQ(Take(), std::vector<std::string>{"rewarded:loaded"}) << i;
        net->Show(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
        // Show and Finish come before any Pump, so all four events of the ad's life are delivered
        // together and must still be in order.
        net->Finish(true);
        net->Pump(0.125);
        ASSERT_EQ(Take(), (std::vector<std::string>{"rewarded:displayed", "rewarded:revenue", "rewarded:reward",
                                                    "rewarded:hidden"}));
    }
    EXPECT_EQ(offMain, 0);
}

}  // namespace
}  // namespace tb
