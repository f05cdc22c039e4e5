/*
 * Drives the ad facade frame by frame against a simulated network and checks what comes out: the
 * network's call counters, the log, the retry counters and the Coins preference. A test changes
 * config before it calls StartFacade or Running, because the network is built from that config
 * there. Most steps then follow one pattern: a call on the facade or the network, a frame or more
 * of game time to deliver the events, and a look at the results. Delays are counted in scaled game
 * time, so pausing is tested through the time scale.
 */
#include <thread>

#include "FacadeFixture.h"
#include "ads/NativeAdsShow.h"
#include "ads/dontDestroyAds.h"

namespace tb::test {
namespace {

using Facade = FacadeTest;

// One frame starts the facade and asks the SDK to initialise. Only after that answer are the
// formats loaded and the two views created, so the checks come in two stages with frames between
// them.
TEST_F(Facade, StartInitialisesOnceAndSetsUpEveryFormatInOrder) {
    AdManager& m = StartFacade();
    EXPECT_FALSE(AdManager::instance) << "empty until the facade's scene starts";
    // The facade has already moved to the persistent scene before any frame has run, which is what
    // lets it outlive scene switches.
    EXPECT_EQ(m.gameObject().scene(), &world.persistentScene());
    Run(kDt);
    EXPECT_EQ(AdManager::instance.get(), &m);
    EXPECT_EQ(Count("initialize"), 1);
    EXPECT_EQ(Count("load:interstitial"), 0) << "formats wait for the SDK";
    // Latencies are zero in the fixture, so these two frames are enough for the initialisation
    // answer and then for the first load results.
    Run(2 * kDt);
    EXPECT_EQ(Log::CountExact("Ad SDK initialized"), 1u);
    for (const char* c : {"load:interstitial", "load:rewarded", "load:appopen", "create:banner", "create:mrec"})
        EXPECT_EQ(Count(c), 1) << c;
    EXPECT_EQ(Count("show:banner"), 0) << "created, not shown";
    EXPECT_EQ(net->View(AdFormat::Banner).position, AdViewPosition::TopCenter);
    EXPECT_EQ(net->View(AdFormat::MRec).position, AdViewPosition::CenterLeft);
    for (const char* line :
         {"Interstitial loaded", "Rewarded ad loaded", "AppOpen loaded", "Banner ad loaded", "MRec ad loaded"})
        EXPECT_EQ(Log::CountExact(line), 1u) << line;
    // Each handler subscribed exactly once.
    EXPECT_EQ(net->Events(AdFormat::Rewarded).rewardReceived.handlerCount(), 1u);
    // More than one handler here would repeat the facade's reaction to a single event; zero, as in
    // the two checks below, means the facade does not listen to that event at all.
    EXPECT_EQ(net->Events(AdFormat::Interstitial).loaded.handlerCount(), 1u);
    EXPECT_EQ(net->Events(AdFormat::AppOpen).revenuePaid.handlerCount(), 0u);
    EXPECT_EQ(net->Events(AdFormat::Banner).hidden.handlerCount(), 0u);
}

// Six failures retry after 2, 4, 8, 16, 32 and 64 s, the seventh after 64; a success resets.
TEST_F(Facade, FailedLoadsRetryWithGrowingDelayInGameTime) {
    // The pair is the number of loads to fail and the code to fail them with. Seven failures mean
    // the eighth load fills.
    config.network.failures[static_cast<std::size_t>(AdFormat::Interstitial)] = {7, AdErrorCode::NoFill};
    AdManager& m = StartFacade();
    std::vector<double> failedAt, loadedAt;
    std::vector<int> counters;
    // Subscribed before the first frame, so the very first failure is recorded as well.
    net->Events(AdFormat::Interstitial).loadFailed.Subscribe([&](const std::string&, const AdError&) {
        failedAt.push_back(Time::time());
    });
    long long loads = 0;
    // Steps whole frames and, whenever the load count has grown, notes the game time and the retry
    // counter at that moment. The variable loads lives outside the lambda, so a later call records
    // only loads issued since the previous one.
    auto runWatchingLoads = [&](double seconds) {
        // The small tolerance keeps rounding in t from adding a frame: 10 s gives exactly 40
        // frames.
        for (double t = 0; t < seconds - 1e-9; t += kDt) {
            world.Frame(kDt);
            if (Count("load:interstitial") > loads) {
                loads = Count("load:interstitial");
                loadedAt.push_back(Time::time());
                counters.push_back(m.interstitialRetryAttempt);
            }
        }
    };
    // The expected delays add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s, so 200 s covers every
    // retry with some time to spare.
    runWatchingLoads(200);
    ASSERT_EQ(failedAt.size(), 7u);
    ASSERT_EQ(loadedAt.size(), 8u);
    std::vector<double> delays;
    // Load 0 is the initial one, so failure i is answered by load i + 1. That is why there must be
    // one more load than failures.
    for (std::size_t i = 0; i < failedAt.size(); ++i) delays.push_back(loadedAt[i + 1] - failedAt[i]);
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    // The counter goes on to 7 although the delay stops growing at 64 s: the limit applies to the
    // delay, not to the counter.
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(m.interstitialRetryAttempt, 0) << "the eighth load filled";
    EXPECT_EQ(Log::CountExact("Interstitial failed to load with error code: NoFill"), 7u);
    EXPECT_EQ(Log::CountExact("Interstitial loaded"), 1u);

    // After a success the next failure waits 2 s again.
    net->FailNextLoads(AdFormat::Interstitial, 1, AdErrorCode::NetworkError);
    m.ShowInterstitial();
    Run(kDt);
    net->Finish(false);
    // Only the two time lists start afresh; loads keeps its value so that old loads are not
    // recorded again.
    failedAt.clear();
    loadedAt.clear();
    runWatchingLoads(10);
    ASSERT_EQ(failedAt.size(), 1u);
    ASSERT_EQ(loadedAt.size(), 2u);  // the reload after dismissal, then the retry
    EXPECT_EQ(loadedAt[1] - failedAt[0], 2.0);
    EXPECT_EQ(Log::CountExact("Interstitial dismissed"), 1u);
    EXPECT_EQ(Log::CountExact("Interstitial failed to load with error code: NetworkError"), 1u);
}

// Two formats fail at the same time with different numbers of failures, so a shared counter would
// show up as a wrong value in one of them.
TEST_F(Facade, RetriesOfEachFormatUseTheirOwnCounterAndWaitWhilePaused) {
    config.network.failures[static_cast<std::size_t>(AdFormat::Rewarded)] = {2, AdErrorCode::NoNetwork};
    config.network.failures[static_cast<std::size_t>(AdFormat::AppOpen)] = {1, AdErrorCode::NoFill};
    AdManager& m = StartFacade();
    Run(3 * kDt);
    EXPECT_EQ(m.rewardedRetryAttempt, 1);
    EXPECT_EQ(m.appOpenRetryAttempt, 1);
    EXPECT_EQ(m.interstitialRetryAttempt, 0);
    EXPECT_EQ(Log::CountExact("Rewarded ad failed to load with error code: NoNetwork"), 1u);
    EXPECT_EQ(Log::CountExact("AppOpen failed to load with error code: NoFill"), 1u);
    // At time scale 0 the frames still run but game time stands still. Thirty seconds of them are
    // far more than the 2 s delay, so a retry timed by real frames would have fired.
    Time::SetTimeScale(0);
    Run(30);
    EXPECT_EQ(Count("load:rewarded"), 1) << "a paused game holds the retry";
    Time::SetTimeScale(1);
    // Both first retries are due within these 2 s. The answers come a frame later: the rewarded ad
    // fails again and counts 2, the app-open ad fills and resets to 0.
    Run(2);
    EXPECT_EQ(Count("load:rewarded"), 2);
    EXPECT_EQ(Count("load:appopen"), 2);
    Run(kDt);
    EXPECT_EQ(m.rewardedRetryAttempt, 2);
    EXPECT_EQ(m.appOpenRetryAttempt, 0);
    // The second failure waits 4 s, and the third load then fills, which clears the rewarded
    // counter as well.
    Run(4);
    EXPECT_EQ(Count("load:rewarded"), 3);
    Run(kDt);
    EXPECT_EQ(m.rewardedRetryAttempt, 0);
}

// The retry counter belongs to failed loads only. A failed display asks for a new load immediately
// and leaves the counter as it was, whether that is 0, 2 or 3.
TEST_F(Facade, DisplayFailureReloadsAtOnceWithoutTouchingTheCounter) {
    AdManager& m = Running();
    net->FailNextShows(AdFormat::Interstitial, 1, AdErrorCode::AdDisplayFailed);
    m.ShowInterstitial();
    EXPECT_EQ(Count("show:interstitial"), 1);
    Run(kDt);
    EXPECT_EQ(Log::CountExact("Interstitial failed to display with error code: AdDisplayFailed"), 1u);
    EXPECT_EQ(Count("load:interstitial"), 2);
    EXPECT_EQ(m.interstitialRetryAttempt, 0);

    // With failures counted, a display failure still leaves the counter alone.
    const AdError noFill{AdErrorCode::NoFill, ""};
    // The handlers are called directly, so no frame passes. Both failures only schedule retries,
    // and the rise from 2 loads to 3 therefore comes from the display failure alone.
    m.OnInterstitialFailedEvent(config.units.interstitial, noFill);
    m.OnInterstitialFailedEvent(config.units.interstitial, noFill);
    m.InterstitialFailedToDisplayEvent(config.units.interstitial, {AdErrorCode::AdDisplayFailed, ""}, AdInfo{});
    EXPECT_EQ(m.interstitialRetryAttempt, 2);
    EXPECT_EQ(Count("load:interstitial"), 3);

    // A second full-screen ad while one is on show fails to display and reloads.
    net->SetReady(AdFormat::Interstitial, true);
    // Lets the answer to the load still outstanding arrive first, since a filled load resets the
    // counter and would wipe out the value set next. Only three frames, 0.75 s, run from here on,
    // which is less than the 2 s of the earliest scheduled retry.
    Run(kDt);
    m.interstitialRetryAttempt = 3;  // as if loads had failed meanwhile
    m.ShowRewardedAd("FreeCoins");
    Run(kDt);
    m.ShowInterstitial();
    Run(kDt);
    EXPECT_EQ(Log::CountExact("Interstitial failed to display with error code: FullscreenAdAlreadyShowing"), 1u);
    EXPECT_EQ(m.interstitialRetryAttempt, 3);
}

// Requests made while nothing is ready are dropped, not queued: when the app-open ad becomes ready
// later, it takes a new request to show it, and it is shown once.
TEST_F(Facade, ShowRequestsWhenNothingIsReadyDoNothing) {
    AdManager& m = Running();
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) net->SetReady(f, false);
    m.ShowInterstitial();
    m.ShowAppOpen();
    m.ShowRewardedAd("FreeCoins");
    Run(kDt);
    EXPECT_EQ(Count("show:interstitial") + Count("show:appopen") + Count("show:rewarded"), 0);
    // The type is stored even though no ad was shown for it.
    EXPECT_EQ(m.rewardType, "FreeCoins");
    net->SetReady(AdFormat::AppOpen, true);
    m.ShowAppOpen();
    Run(kDt);
    net->Finish(true);
    Run(kDt);
    EXPECT_EQ(Count("show:appopen"), 1);
    EXPECT_EQ(Log::CountExact("AppOpen dismissed"), 1u);
    // One initial load and one reload after the dismissal.
    EXPECT_EQ(Count("load:appopen"), 2);
    EXPECT_EQ(Prefs::GetInt("Coins"), 0) << "an app-open ad pays nothing";
}

// The banner toggle runs 2 s of game time after the facade's start.
TEST_F(Facade, BannerToggleAndMenuRequests) {
    // The toggle acts on the flag as it finds it. With the menu at 1 s the flag is already true at
    // 2 s, so the toggle hides the banner; with the menu at 3 s the toggle has shown it and the
    // request finds nothing to do.
    struct Case {
        const char* name;
        double menuAt;  // seconds after start when the menu asks to show the banner
        long long shows, hides;
        bool flag;
    };
    const Case cases[] = {
        {"menu within 2 s: the toggle hides it", 1.0, 1, 1, false},
        {"menu later: the toggle shows it, the menu changes nothing", 3.0, 1, 0, true},
    };
    for (const Case& c : cases) {
        // Rebuilds the fixture by hand so that each case begins with fresh counters and time. The
        // first pass tears down a fixture without a network or pump, which resetting empty
        // pointers allows.
        TearDown();
        SetUp();
        AdManager& m = StartFacade();
        Run(kDt);  // started
        Run(c.menuAt);
        m.ShowBanner();
        // Every case runs 5 s after the start in total, well past the toggle at 2 s.
        Run(5 - c.menuAt);
        EXPECT_EQ(Count("show:banner"), c.shows) << c.name;
        EXPECT_EQ(Count("hide:banner"), c.hides) << c.name;
        EXPECT_EQ(m.isBannerShowing, c.flag) << c.name;
        // The world is not rebuilt between cases. A facade left in it would win over the one of
        // the next case, so it is destroyed and a frame is run while its network still exists.
        GameObject::Destroy(m.gameObject());
        Run(kDt);
    }
}

// Banner requests are filtered by isBannerShowing, so a repeated show or hide never reaches the
// network. The medium rectangle has no such filter, and both of its show calls are counted. These
// calls take effect at once, without a frame in between.
TEST_F(Facade, BannerTogglePausesWithGameTimeAndRequestsAreFlagged) {
    AdManager& m = StartFacade();
    Run(kDt);
    Time::SetTimeScale(0);
    Run(10);
    EXPECT_EQ(Count("show:banner"), 0);
    Time::SetTimeScale(1);
    Run(2);
    EXPECT_EQ(Count("show:banner"), 1);
    EXPECT_TRUE(m.isBannerShowing);
    m.ShowBanner();
    EXPECT_EQ(Count("show:banner"), 1);
    m.HideBanner();
    m.HideBanner();
    EXPECT_EQ(Count("hide:banner"), 1);
    EXPECT_FALSE(m.isBannerShowing);
    m.ShowMRec();
    m.ShowMRec();
    m.HideMRec();
    EXPECT_EQ(Count("show:mrec"), 2) << "no flag for the medium rectangle";
    EXPECT_EQ(Count("hide:mrec"), 1);
    EXPECT_EQ(Log::CountExact("Ad SDK initialized"), 1u);
}

// Each visit brings another object with its own facade. The newcomer must go away without
// initialising the SDK, loading or subscribing; a second reward handler would pay 200 coins for
// one ad instead of 100.
TEST_F(Facade, ReturningToTheBootSceneKeepsTheFirstFacade) {
    AdManager& first = Running();
    for (int visit = 0; visit < 2; ++visit) {
        auto boot = std::make_unique<Scene>("Boot", 0);
        auto object = std::make_unique<GameObject>("Ads");
        object->AddComponent<AdManager>();
        boot->AddRoot(std::move(object));
        world.SwitchScene(std::move(boot));
        Run(3 * kDt);
    }
    EXPECT_EQ(world.FindAll(TypeOf<AdManager>()), std::vector<Component*>{&first});
    EXPECT_EQ(AdManager::instance.get(), &first);
    EXPECT_EQ(Count("initialize"), 1);
    EXPECT_EQ(Count("load:rewarded"), 1);
    EXPECT_EQ(net->Events(AdFormat::Rewarded).rewardReceived.handlerCount(), 1u);
    WatchRewarded(first, "FreeCoins", true);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    EXPECT_EQ(Log::CountExact("Rewarded ad received reward"), 1u);
}

// An ad that is cut short is still displayed, paid for by the network and dismissed; only the
// reward is missing. Coins therefore separates watched ads from merely shown ones.
TEST_F(Facade, RewardOnlyWhenWatchedAndForTheLatestRequest) {
    AdManager& m = Running();
    WatchRewarded(m, "FreeCoins", false);
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(Log::CountExact("Rewarded ad dismissed"), 1u);
    EXPECT_EQ(Log::CountExact("Rewarded ad displayed"), 1u);
    EXPECT_EQ(Log::CountExact("Rewarded ad revenue paid"), 1u);
    EXPECT_EQ(Log::CountExact("Rewarded ad received reward"), 0u);

    // A request with nothing ready is lost; the later ad pays the later request's type.
    net->SetReady(AdFormat::Rewarded, false);
    m.ShowRewardedAd("UnlockLevel");
    Run(kDt);
    WatchRewarded(m, "FreeCoins", true);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    EXPECT_EQ(Log::CountExact("Rewarded ad received reward"), 1u);

    // Closed by the viewer: only after the countdown.
    net->SetReady(AdFormat::Rewarded, true);
    m.ShowRewardedAd("FreeCoins");
    // Four seconds fall short of the configured countdown, so closing ends the ad without a reward
    // and Coins stays at 100. After the full countdown below, the same call pays and gives 200.
    Run(4);
    net->Close();
    Run(kDt);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    net->SetReady(AdFormat::Rewarded, true);
    m.ShowRewardedAd("FreeCoins");
    Run(config.network.countdown);
    net->Close();
    Run(kDt);
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
    net->Click();
    EXPECT_EQ(Log::CountExact("Rewarded ad clicked"), 0u) << "nothing on show to click";
}

// rewardType follows the latest request, even one that shows nothing, so it may change while an ad
// is playing. The payout has to use the type the ad was shown with: 100 coins for FreeCoins, not
// an unlock.
TEST_F(Facade, ARewardPaysForTheRequestWhoseAdWasShown) {
    AdManager& m = Running();
    net->SetReady(AdFormat::Rewarded, true);
    Run(kDt);
    m.ShowRewardedAd("FreeCoins");
    Run(kDt);
    // Another button while the ad plays: nothing is ready, so it is not shown...
    m.ShowRewardedAd("UnlockLevel");
    EXPECT_EQ(m.rewardType, "UnlockLevel");
    ASSERT_TRUE(net->Finish(true));
    Run(kDt);
    // ...and the ad that was watched pays what it was shown for.
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    EXPECT_EQ(Count("show:rewarded"), 1);
}

// No handler is registered for DoubleCoins here, so the dispatch throws and the facade's event
// handler never gets to its log line. The exception is logged under that handler's name instead.
// An unknown type matches no row, throws nothing and pays nothing.
TEST_F(Facade, RewardForAnAbsentControllerStopsBeforeTheLogLine) {
    AdManager& m = Running();
    WatchRewarded(m, "DoubleCoins", true);
    EXPECT_EQ(Log::CountExact("Rewarded ad received reward"), 0u);
    EXPECT_EQ(Log::CountContaining("OnRewardedAdReceivedRewardEvent"), 1u);
    WatchRewarded(m, "unknown reward", true);
    EXPECT_EQ(Log::CountExact("Rewarded ad received reward"), 1u) << "no row matches, the line is still written";
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
}

// Events come through the worker thread; the SDK also gets reward callbacks from a thread of
// its own while the game runs. Every reward pays once, on the main thread.
TEST_F(Facade, ThreadedDeliveryPaysEveryRewardOnceOnTheMainThread) {
    config.network.deliverFromThread = true;
    AdManager& m = Running();
    ASSERT_TRUE(net->deliversFromThread());
    const auto mainId = std::this_thread::get_id();
    int offMain = 0, rewards = 0;
    // Counts every delivery, and separately those raised on a thread other than the one running
    // the frames.
    net->Events(AdFormat::Rewarded).rewardReceived.Subscribe([&](const std::string&, const AdReward&, const AdInfo&) {
        ++rewards;
        if (std::this_thread::get_id() != mainId) ++offMain;
    });
    constexpr int kThreadRewards = 2000, kWatched = 150;
    // The thread raises nothing itself: it posts closures that the main thread runs later. They
    // refer to the network's events, so the network must outlive them, while the unit id is copied
    // into each.
    std::thread sdkThread([&] {
        AdFormatEvents& events = net->Events(AdFormat::Rewarded);
        const std::string unit = config.units.rewarded;
        for (int i = 0; i < kThreadRewards; ++i)
            net->bridge().Post([&events, unit] { events.rewardReceived.Raise(unit, AdReward{}, AdInfo{}); });
    });
    // Posted rewards may be delivered before the first ad is shown, so the type is set before any
    // frame can run them.
    m.rewardType = "FreeCoins";
    for (int i = 0; i < kWatched; ++i) WatchRewarded(m, "FreeCoins", true);
    // Joining first guarantees that everything has been posted, so the one frame after it can
    // deliver the rest. The total is 2000 + 150 = 2150 rewards, or 215000 coins.
    sdkThread.join();
    Run(kDt);
    EXPECT_EQ(rewards, kThreadRewards + kWatched);
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100 * (kThreadRewards + kWatched));
    EXPECT_EQ(Log::CountExact("Rewarded ad received reward"), static_cast<std::size_t>(kThreadRewards + kWatched));
    EXPECT_EQ(Log::CountExact("Rewarded ad dismissed"), static_cast<std::size_t>(kWatched));
}

// Goes through loads, a load failure, shows, a reward and a click so that many kinds of log line
// are written before the log is searched for the key and the unit ids.
TEST_F(Facade, KeyAndUnitIdsNeverReachTheLog) {
    config.network.failures[static_cast<std::size_t>(AdFormat::Banner)] = {1, AdErrorCode::NoFill};
    AdManager& m = Running();
    m.ShowInterstitial();
    Run(kDt);
    net->Finish(true);
    WatchRewarded(m, "FreeCoins", true);
    m.ShowBanner();
    m.ShowMRec();
    net->ClickView(AdFormat::MRec);
    Run(kDt);
    // Guards the zero counts that follow, which would also hold for an empty log.
    EXPECT_GT(Log::CountContaining("ad"), 10u);
    EXPECT_EQ(Log::CountContaining(config.sdkKey), 0u);
    EXPECT_EQ(Log::CountContaining("TestKey_"), 0u);
    for (AdFormat f : kAllAdFormats) EXPECT_EQ(Log::CountContaining(config.units.For(f)), 0u) << AdFormatName(f);
    EXPECT_EQ(Log::CountExact("MRec ad clicked"), 1u);
    EXPECT_EQ(Log::CountExact("Banner ad failed to load with error code: NoFill"), 1u);
}

// NativeAdsShow asks the facade for the medium rectangle when it starts. The scene switch then
// removes its object, while the one with dontDestroyAds is kept.
TEST_F(Facade, NativeAdsShowAndDontDestroyAds) {
    Running();
    GameObject::Create("Native").AddComponent<NativeAdsShow>();
    GameObject& keep = GameObject::Create("Keep");
    keep.AddComponent<dontDestroyAds>();
    Run(kDt);
    EXPECT_EQ(Count("show:mrec"), 1);
    world.SwitchScene(std::make_unique<Scene>("Next"));
    Run(kDt);
    EXPECT_NE(world.Find("/Keep"), nullptr);
    EXPECT_EQ(world.Find("/Native"), nullptr);
}

// Without StartFacade there is no facade to call and net is null, so Count must not be used here.
// The exception from Start is caught and logged, and the frame still completes.
TEST_F(Facade, NativeAdsShowWithoutAFacadeLogsOneLine) {
    GameObject::Create("Native").AddComponent<NativeAdsShow>();
    world.Frame(kDt);
    EXPECT_EQ(Log::CountContaining("Exception in NativeAdsShow.Start"), 1u);
}

}  // namespace
}  // namespace tb::test
