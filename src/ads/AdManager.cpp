/*
 * Runs the ad SDK from one component that survives scene loads. Start subscribes to the SDK's
 * ready event and initialises it. The ready handler then binds the events of each format, requests
 * the first full-screen ads and creates the banner and medium-rectangle views. Full-screen results
 * come back as events, whose handlers request the next ad, so subscriptions have to be in place
 * before a load. The reward name passes from ShowRewardedAd to the reward handler through
 * m_shownRewardType, and isBannerShowing holds the banner state that the show, hide and toggle
 * operations share.
 */
#include "ads/AdManager.h"

#include "platform/ads/AdConfig.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace tb {

namespace {
AdSdk& Sdk() {
    return AdSdk::Current();
}
// The id is looked up on each call instead of being stored, so an SDK call uses the configuration
// that is current at that moment.
const std::string& Unit(AdFormat format) {
    return AdConfig::Current().units.For(format);
}
}  // namespace

// The member pointer selects the counter that a load result changes. The last string is handed to
// Invoke after a failed load and is the same name that Reflect registers for the load operation,
// so change the two together.
const AdManager::FullScreen AdManager::kInterstitial{AdFormat::Interstitial, "Interstitial",
                                                     &AdManager::interstitialRetryAttempt, "LoadInterstitial"};
const AdManager::FullScreen AdManager::kRewarded{AdFormat::Rewarded, "Rewarded ad", &AdManager::rewardedRetryAttempt,
                                                 "LoadRewardedAd"};
const AdManager::FullScreen AdManager::kAppOpen{AdFormat::AppOpen, "AppOpen", &AdManager::appOpenRetryAttempt,
                                                "LoadAppOpen"};

// These strings are separate from the C++ identifiers, so renaming a member does not rename its
// entry. The three load names and "ToggleBannerVisibility" are also passed to Invoke.
void AdManager::Reflect(TypeBuilder<AdManager>& t) {
    t.ExecutionOrder(kExecutionOrder);
    t.Instance(&instance);
    t.Field("rewardType", &AdManager::rewardType);
    t.Field("isBannerShowing", &AdManager::isBannerShowing);
    t.Field("interstitialRetryAttempt", &AdManager::interstitialRetryAttempt);
    t.Field("rewardedRetryAttempt", &AdManager::rewardedRetryAttempt);
    t.Field("appOpenRetryAttempt", &AdManager::appOpenRetryAttempt);
    t.Op("ShowAppOpen", &AdManager::ShowAppOpen);
    t.Op("ShowInterstitial", &AdManager::ShowInterstitial);
    t.Op("ShowRewardedAd", &AdManager::ShowRewardedAd);
    t.Op("ShowBanner", &AdManager::ShowBanner);
    t.Op("HideBanner", &AdManager::HideBanner);
    t.Op("ShowMRec", &AdManager::ShowMRec);
    t.Op("HideMRec", &AdManager::HideMRec);
    t.Op("LoadInterstitial", &AdManager::LoadInterstitial);
    t.Op("LoadRewardedAd", &AdManager::LoadRewardedAd);
    t.Op("LoadAppOpen", &AdManager::LoadAppOpen);
    t.Op("ToggleBannerVisibility", &AdManager::ToggleBannerVisibility);
}

// --- start-up ------------------------------------------------------------------------------

void AdManager::Awake() {
    AdManager* current = instance.get();
    if (current && current != this) {
        // The first facade keeps its SDK set-up and subscriptions; this copy goes. The object
        // lives until the end of the frame, so Start must know to do nothing.
        m_duplicate = true;
        GameObject::Destroy(gameObject());
        return;
    }
    GameObject::DontDestroyOnLoad(gameObject());
}

void AdManager::Start() {
    if (m_duplicate) return;
    instance = this;
    // Subscribed before Initialize, so the ready event is caught even if the SDK raises it during
    // that call.
    Bind(Sdk().InitializedEvent(), "OnSdkInitializedEvent", &AdManager::OnSdkInitializedEvent);
    Sdk().SetSdkKey(AdConfig::Current().sdkKey);
    Sdk().Initialize();
    // The toggle flips the state it finds: with isBannerShowing still false after two seconds, it
    // shows the banner.
    Invoke("ToggleBannerVisibility", 2.0);
}

// Must run once: each set-up method adds its subscriptions anew, so a second run would make every
// bound handler answer an event twice and count one failed load as two.
void AdManager::OnSdkInitializedEvent(const SdkConfiguration&) {
    Log::Write("Ad SDK initialized");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeAppOpenAds();
    InitializeBannerAds();
    InitializeMRecAds();
}

// The stored lambda holds a Ref, not a raw pointer, so an event that arrives after the component
// is gone finds null and returns. It keeps only the pointer to name, which is why callers pass
// string literals. The inner lambda captures by reference and so relies on Guard running it before
// returning.
template <class... Args>
void AdManager::Bind(AdEvent<Args...>& event, const char* name, void (AdManager::*handler)(const Args&...)) {
    event.Subscribe([self = Ref<AdManager>(this), name, handler](const Args&... args) {
        AdManager* facade = self.get();
        if (!facade) return;
        World::Current().Guard(*facade, name, [&] { (facade->*handler)(args...); });
    });
}

// --- format set-up -------------------------------------------------------------------------

void AdManager::InitializeInterstitialAds() {
    AdFormatEvents& e = Sdk().Events(AdFormat::Interstitial);
    Bind(e.loaded, "OnInterstitialLoadedEvent", &AdManager::OnInterstitialLoadedEvent);
    Bind(e.loadFailed, "OnInterstitialFailedEvent", &AdManager::OnInterstitialFailedEvent);
    Bind(e.displayFailed, "InterstitialFailedToDisplayEvent", &AdManager::InterstitialFailedToDisplayEvent);
    Bind(e.hidden, "OnInterstitialDismissedEvent", &AdManager::OnInterstitialDismissedEvent);
    Bind(e.revenuePaid, "OnInterstitialRevenuePaidEvent", &AdManager::OnInterstitialRevenuePaidEvent);
    // Comes last, so the result of this first load reaches the handlers that reset the counter or
    // schedule a retry.
    LoadInterstitial();
}

void AdManager::InitializeRewardedAds() {
    AdFormatEvents& e = Sdk().Events(AdFormat::Rewarded);
    Bind(e.loaded, "OnRewardedAdLoadedEvent", &AdManager::OnRewardedAdLoadedEvent);
    Bind(e.loadFailed, "OnRewardedAdFailedEvent", &AdManager::OnRewardedAdFailedEvent);
    Bind(e.displayFailed, "OnRewardedAdFailedToDisplayEvent", &AdManager::OnRewardedAdFailedToDisplayEvent);
    Bind(e.displayed, "OnRewardedAdDisplayedEvent", &AdManager::OnRewardedAdDisplayedEvent);
    Bind(e.clicked, "OnRewardedAdClickedEvent", &AdManager::OnRewardedAdClickedEvent);
    Bind(e.hidden, "OnRewardedAdDismissedEvent", &AdManager::OnRewardedAdDismissedEvent);
    // Paying is separate from the dismissal handler, which only reloads. m_shownRewardType keeps
    // its value until the next ad is shown, so a reward event that follows the dismissal still
    // finds its name.
    Bind(e.rewardReceived, "OnRewardedAdReceivedRewardEvent", &AdManager::OnRewardedAdReceivedRewardEvent);
    Bind(e.revenuePaid, "OnRewardedAdRevenuePaidEvent", &AdManager::OnRewardedAdRevenuePaidEvent);
    LoadRewardedAd();
}

void AdManager::InitializeAppOpenAds() {
    AdFormatEvents& e = Sdk().Events(AdFormat::AppOpen);
    Bind(e.loaded, "OnAppOpenLoadedEvent", &AdManager::OnAppOpenLoadedEvent);
    Bind(e.loadFailed, "OnAppOpenFailedEvent", &AdManager::OnAppOpenFailedEvent);
    Bind(e.displayFailed, "AppOpenFailedToDisplayEvent", &AdManager::AppOpenFailedToDisplayEvent);
    Bind(e.hidden, "OnAppOpenDismissedEvent", &AdManager::OnAppOpenDismissedEvent);
    LoadAppOpen();
}

void AdManager::InitializeBannerAds() {
    AdFormatEvents& e = Sdk().Events(AdFormat::Banner);
    Bind(e.loaded, "OnBannerAdLoadedEvent", &AdManager::OnBannerAdLoadedEvent);
    Bind(e.loadFailed, "OnBannerAdFailedEvent", &AdManager::OnBannerAdFailedEvent);
    Bind(e.clicked, "OnBannerAdClickedEvent", &AdManager::OnBannerAdClickedEvent);
    Bind(e.revenuePaid, "OnBannerAdRevenuePaidEvent", &AdManager::OnBannerAdRevenuePaidEvent);
    // Creating the view leaves isBannerShowing alone; only the show, hide and toggle operations
    // change it here.
    Sdk().CreateView(AdFormat::Banner, Unit(AdFormat::Banner), AdViewPosition::TopCenter);
}

void AdManager::InitializeMRecAds() {
    AdFormatEvents& e = Sdk().Events(AdFormat::MRec);
    Bind(e.loaded, "OnMRecAdLoadedEvent", &AdManager::OnMRecAdLoadedEvent);
    Bind(e.loadFailed, "OnMRecAdFailedEvent", &AdManager::OnMRecAdFailedEvent);
    Bind(e.clicked, "OnMRecAdClickedEvent", &AdManager::OnMRecAdClickedEvent);
    Bind(e.revenuePaid, "OnMRecAdRevenuePaidEvent", &AdManager::OnMRecAdRevenuePaidEvent);
    Sdk().CreateView(AdFormat::MRec, Unit(AdFormat::MRec), AdViewPosition::CenterLeft);
}

// --- operations ----------------------------------------------------------------------------

void AdManager::Load(AdFormat format) {
    Sdk().Load(format, Unit(format));
}
// The load operations take no arguments so that they can be registered in Reflect and scheduled by
// name for a retry.
void AdManager::LoadInterstitial() {
    Load(AdFormat::Interstitial);
}
void AdManager::LoadRewardedAd() {
    Load(AdFormat::Rewarded);
}
void AdManager::LoadAppOpen() {
    Load(AdFormat::AppOpen);
}

void AdManager::ShowIfReady(AdFormat format) {
    // A request made while no ad is ready is dropped, not queued, and the caller gets no sign of
    // it.
    if (Sdk().IsReady(format, Unit(format))) Sdk().Show(format, Unit(format));
}

void AdManager::ShowAppOpen() {
    ShowIfReady(AdFormat::AppOpen);
}
void AdManager::ShowInterstitial() {
    ShowIfReady(AdFormat::Interstitial);
}

// For example, while an ad for "LicenseBuy" plays, a request for "FreeCoins" that finds no ready
// ad sets rewardType to "FreeCoins" but leaves m_shownRewardType at "LicenseBuy", which is what
// gets paid.
void AdManager::ShowRewardedAd(std::string name) {
    rewardType = std::move(name);
    if (!Sdk().IsReady(AdFormat::Rewarded, Unit(AdFormat::Rewarded))) return;
    // The reward pays for the button whose ad is on show, not for a later request that the
    // SDK turned down while it played.
    m_shownRewardType = rewardType;
    // The name is stored before this call, so an event raised during Show already sees it.
    Sdk().Show(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
}

void AdManager::ShowBanner() {
    // A repeated call ends here without reaching the SDK. Code that shows or hides the banner
    // elsewhere must keep the flag in step, or this test and the toggle act on a wrong state.
    if (isBannerShowing) return;
    Sdk().ShowView(AdFormat::Banner, Unit(AdFormat::Banner));
    isBannerShowing = true;
}

void AdManager::HideBanner() {
    if (!isBannerShowing) return;
    Sdk().HideView(AdFormat::Banner, Unit(AdFormat::Banner));
    isBannerShowing = false;
}

// No flag tracks this view, so each show or hide request goes straight to the SDK.
void AdManager::ShowMRec() {
    Sdk().ShowView(AdFormat::MRec, Unit(AdFormat::MRec));
}
void AdManager::HideMRec() {
    Sdk().HideView(AdFormat::MRec, Unit(AdFormat::MRec));
}

void AdManager::ToggleBannerVisibility() {
    if (isBannerShowing)
        Sdk().HideView(AdFormat::Banner, Unit(AdFormat::Banner));
    else
        Sdk().ShowView(AdFormat::Banner, Unit(AdFormat::Banner));
    isBannerShowing = !isBannerShowing;
}

TB_REGISTER_COMPONENT(AdManager)

}  // namespace tb
