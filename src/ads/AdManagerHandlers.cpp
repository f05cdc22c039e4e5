// The facade's SDK event handlers: one fixed log line each; the full-screen formats also keep
// their retry counter and reload.
#include <algorithm>
#include <cmath>

#include "ads/AdManager.h"
#include "ads/RewardDispatch.h"
#include "platform/log/Log.h"

namespace tb {

// A successful load ends the run of failures, so the next failure starts again from the shortest
// wait of 2 seconds.
void AdManager::Loaded(const FullScreen& f) {
    Log::Write(std::string(f.label) + " loaded");
    this->*f.counter = 0;
}

// Keeps a format trying until it has an ad: the scheduled load ends in Loaded, which resets the
// counter, or comes back here with a longer wait.
void AdManager::LoadFailed(const FullScreen& f, const AdError& error) {
    // A reference, so the increment lands in the facade's own field and lasts until the next
    // event.
    int& counter = this->*f.counter;
    ++counter;
    // Only the exponent is capped while the counter goes on rising: failures 1, 2 and 3 wait 2, 4
    // and 8 seconds, and the sixth and later ones wait 64.
    const double delay = std::pow(2.0, std::min(6, counter));
    Log::Write(std::string(f.label) + " failed to load with error code: " + std::string(error.CodeName()));
    Invoke(f.loadOperation, delay);
}

// Requests a new ad at once and leaves the retry counter as it is. If that load fails too,
// LoadFailed takes over with its growing wait.
void AdManager::DisplayFailed(const FullScreen& f, const AdError& error) {
    Log::Write(std::string(f.label) + " failed to display with error code: " + std::string(error.CodeName()));
    Load(f.format);
}

// Requests the next ad as soon as this one closes, so that a later show request can find one
// ready. A failure of this load goes through LoadFailed.
void AdManager::Dismissed(const FullScreen& f) {
    Log::Write(std::string(f.label) + " dismissed");
    Load(f.format);
}

// --- interstitial --------------------------------------------------------------------------

void AdManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    // The unit id is not needed, because each format's events are bound to handlers of their own
    // and the descriptor supplies the label and counter.
    Loaded(kInterstitial);
}
void AdManager::OnInterstitialFailedEvent(const std::string&, const AdError& error) {
    LoadFailed(kInterstitial, error);
}
void AdManager::InterstitialFailedToDisplayEvent(const std::string&, const AdError& error, const AdInfo&) {
    DisplayFailed(kInterstitial, error);
}
void AdManager::OnInterstitialDismissedEvent(const std::string&, const AdInfo&) {
    Dismissed(kInterstitial);
}
void AdManager::OnInterstitialRevenuePaidEvent(const std::string&, const AdInfo&) {
    Log::Write("Interstitial revenue paid");
}

// --- rewarded ------------------------------------------------------------------------------

void AdManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    Loaded(kRewarded);
}
void AdManager::OnRewardedAdFailedEvent(const std::string&, const AdError& error) {
    LoadFailed(kRewarded, error);
}
void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError& error, const AdInfo&) {
    DisplayFailed(kRewarded, error);
}
void AdManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    // Only logged: the next load waits for the dismissal or a display failure.
    Log::Write("Rewarded ad displayed");
}
void AdManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {
    Log::Write("Rewarded ad clicked");
}
void AdManager::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&) {
    // Closing the ad pays nothing by itself; the reward depends on its own event.
    Dismissed(kRewarded);
}

// The SDK's AdReward is ignored: the effect depends only on the name given to ShowRewardedAd. An
// exception from the dispatch leaves this handler and ends up in the guard that Bind wraps around
// it.
void AdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
    // A row whose controller is gone throws here, and the line below is not written.
    RewardDispatch::Run(m_shownRewardType);
    Log::Write("Rewarded ad received reward");
}

void AdManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&) {
    Log::Write("Rewarded ad revenue paid");
}

// --- app-open ------------------------------------------------------------------------------

void AdManager::OnAppOpenLoadedEvent(const std::string&, const AdInfo&) {
    Loaded(kAppOpen);
}
void AdManager::OnAppOpenFailedEvent(const std::string&, const AdError& error) {
    LoadFailed(kAppOpen, error);
}
void AdManager::AppOpenFailedToDisplayEvent(const std::string&, const AdError& error, const AdInfo&) {
    DisplayFailed(kAppOpen, error);
}
void AdManager::OnAppOpenDismissedEvent(const std::string&, const AdInfo&) {
    Dismissed(kAppOpen);
}

// --- banner and medium rectangle: logged only ----------------------------------------------

void AdManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {
    Log::Write("Banner ad loaded");
}
void AdManager::OnBannerAdFailedEvent(const std::string&, const AdError& error) {
    // Unlike the full-screen formats, a failed banner load has no counter and schedules no retry
    // here.
    Log::Write("Banner ad failed to load with error code: " + std::string(error.CodeName()));
}
void AdManager::OnBannerAdClickedEvent(const std::string&, const AdInfo&) {
    Log::Write("Banner ad clicked");
}
void AdManager::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo&) {
    Log::Write("Banner ad revenue paid");
}

void AdManager::OnMRecAdLoadedEvent(const std::string&, const AdInfo&) {
    Log::Write("MRec ad loaded");
}
void AdManager::OnMRecAdFailedEvent(const std::string&, const AdError& error) {
    Log::Write("MRec ad failed to load with error code: " + std::string(error.CodeName()));
}
void AdManager::OnMRecAdClickedEvent(const std::string&, const AdInfo&) {
    Log::Write("MRec ad clicked");
}
void AdManager::OnMRecAdRevenuePaidEvent(const std::string&, const AdInfo&) {
    Log::Write("MRec ad revenue paid");
}

}  // namespace tb
