#pragma once
// The game's only contact with the ad SDK: initialises it, keeps one ad of each full-screen
// format loaded (retrying failed loads after 2^min(6, failures) seconds of game time), shows
// ads on request and turns a finished rewarded ad into its reward (RewardDispatch). One per
// run: it survives scene loads, and a later copy removes itself when created.
//
// Its Start runs before every default-order Start, so `instance` is set before the boot
// scene's own start asks for the medium rectangle.
#include <string>

#include "platform/ads/AdSdk.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class AdManager : public Component {
    TB_COMPONENT_TYPE(AdManager)
public:
    static constexpr int kExecutionOrder = -1000;
    static inline Ref<AdManager> instance;

    std::string rewardType;
    bool isBannerShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int appOpenRetryAttempt = 0;

    static void Reflect(TypeBuilder<AdManager>& t);

    void Awake() override;
    void Start() override;

    // Public operations.
    void ShowAppOpen();
    void ShowInterstitial();
    void ShowRewardedAd(std::string name);
    void ShowBanner();
    void HideBanner();
    void ShowMRec();
    void HideMRec();

    // Scheduled by name.
    void LoadInterstitial();
    void LoadRewardedAd();
    void LoadAppOpen();
    void ToggleBannerVisibility();

    // Format set-up, run once from the SDK-ready handler, in this order.
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeAppOpenAds();
    void InitializeBannerAds();
    void InitializeMRecAds();

    // SDK event handlers.
    void OnSdkInitializedEvent(const SdkConfiguration& configuration);

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const AdError& error);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const AdError& error, const AdInfo& info);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info);

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdError& error, const AdInfo& info);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& info);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info);

    void OnAppOpenLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenFailedEvent(const std::string& adUnitId, const AdError& error);
    void AppOpenFailedToDisplayEvent(const std::string& adUnitId, const AdError& error, const AdInfo& info);
    void OnAppOpenDismissedEvent(const std::string& adUnitId, const AdInfo& info);

    void OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnBannerAdFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnBannerAdClickedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info);

    void OnMRecAdLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnMRecAdFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnMRecAdClickedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnMRecAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info);

private:
    std::string m_shownRewardType;  // rewardType when the rewarded ad on show was requested

    // What the three full-screen formats share: the log label, the retry counter and the name
    // of the load operation that a failed load schedules.
    struct FullScreen {
        AdFormat format;
        const char* label;  // "Interstitial", "Rewarded ad", "AppOpen"
        int AdManager::*counter;
        const char* loadOperation;
    };
    static const FullScreen kInterstitial, kRewarded, kAppOpen;

    void Loaded(const FullScreen& f);
    void LoadFailed(const FullScreen& f, const AdError& error);
    void DisplayFailed(const FullScreen& f, const AdError& error);
    void Dismissed(const FullScreen& f);
    void Load(AdFormat format);
    void ShowIfReady(AdFormat format);

    // Subscribes a handler that runs only while this facade is alive, inside the engine's
    // guard, so a throwing handler writes one log line like any other callback.
    template <class... Args>
    void Bind(AdEvent<Args...>& event, const char* name, void (AdManager::*handler)(const Args&...));

    bool m_duplicate = false;
};

}  // namespace tb
