/*
 * Drives an ad SDK for interstitials, rewarded videos and the banner, and turns its callbacks into
 * the kit's events. Initialize lets the subclass set ids and options, then starts the SDK; the ad
 * handlers are added once it reports ready. From then on each full-screen format runs in a loop:
 * load, show, load again when the ad closes or fails to display, and retry after a growing delay
 * when a load fails. Show requests made before the SDK is ready fail or do nothing, except the
 * banner's, which is remembered.
 */
#include "kit/providers/MediationProvider.h"

#include <cmath>

namespace Halvane::HyperCasual {

using Format = platform::SandboxMediation::Format;

// The delay doubles every two attempts: 1 gives about 1.4 s, 2 gives 2 s, 4 gives 4 s and 10 gives
// 32 s. Callers raise the counter first, so the first retry uses 1.
double MediationProvider::RetryDelaySeconds(float attempt) { return std::pow(2.0, attempt * 0.5); }

void MediationProvider::Initialize(bool autoCaching) {
    autoInterstitialCaching = autoCaching;
    ReadAdUnitIds();
    PrepareSdk();
    // Subscribed before InitializeSdk, so an event raised during that call is not missed.
    sdkInitialized_ = sdk().OnSdkInitializedEvent().Add([this] { OnSdkInitialized(); });
    sdk().InitializeSdk();
}

void MediationProvider::OnSdkInitialized() {
    // Ends the subscription, so a repeated event can't add every handler below a second time.
    sdkInitialized_.Reset();
    Sdk& sdk = this->sdk();
    for (Format format : {Format::Interstitial, Format::Rewarded, Format::Banner, Format::RewardedInterstitial})
        sdk_ += sdk.On(format).OnAdRevenuePaidEvent.Add(
            [this](const std::string&, const Sdk::AdInfo& info) { OnAdRevenuePaid(info); });
    InitializeRewardedAds();
    InitializeInterstitialAds();
    InitializeBannerAds();
}

void MediationProvider::InitializeRewardedAds() {
    Sdk::Callbacks& on = sdk().On(Format::Rewarded);
    sdk_ += on.OnAdLoadedEvent.Add([this](const std::string&, const Sdk::AdInfo&) {
        // A success resets the count, so the next failure starts again at the shortest delay.
        retryAttempt = 0;
        VideoCachedSuccessfulEvent_.Invoke();
    });
    sdk_ += on.OnAdLoadFailedEvent.Add([this](const std::string&, int) {
        VideoCachedFailEvent_.Invoke();
        retryAttempt += 1;
        StartCoroutine(RetryAfter(RetryDelaySeconds(retryAttempt), true));
    });
    sdk_ += on.OnAdDisplayedEvent.Add(
        [this](const std::string&, const Sdk::AdInfo&) { VideoDisplayEvent_.Invoke(lastVideoPlacement); });
    sdk_ += on.OnAdClickedEvent.Add([this](const std::string&, const Sdk::AdInfo&) { VideoClickEvent_.Invoke(); });
    // Only noted here; the game hears of the reward from ReportVideoResult once the ad has closed.
    sdk_ += on.OnAdReceivedRewardEvent.Add([this](const std::string&, const Sdk::AdInfo&) { wasRewarded = true; });
    sdk_ += on.OnAdDisplayFailedEvent.Add([this](const std::string&, int, const Sdk::AdInfo&) {
        wasRewarded = false;
        VideoFailEvent_.Invoke(lastVideoPlacement);
        isVideoShowed = false;
        LoadRewardedAd();
    });
    sdk_ += on.OnAdHiddenEvent.Add([this](const std::string&, const Sdk::AdInfo&) {
        isVideoShowed = false;
        LoadRewardedAd();
        // The outcome is reported after a pause, so a reward callback that comes just after the
        // close still counts.
        StartCoroutine(ReportVideoResult());
    });
    LoadRewardedAd();
}

void MediationProvider::InitializeInterstitialAds() {
    Sdk::Callbacks& on = sdk().On(Format::Interstitial);
    sdk_ += on.OnAdLoadedEvent.Add([this](const std::string&, const Sdk::AdInfo&) {
        retryInterstitialAttempt = 0;
        InterstitialCachedSuccessfulEvent_.Invoke();
    });
    sdk_ += on.OnAdLoadFailedEvent.Add([this](const std::string&, int) {
        InterstitialCachedFailEvent_.Invoke();
        retryInterstitialAttempt += 1;
        StartCoroutine(RetryAfter(RetryDelaySeconds(retryInterstitialAttempt), false));
    });
    sdk_ += on.OnAdDisplayedEvent.Add([this](const std::string&, const Sdk::AdInfo&) {
        InterstitialDisplayEvent_.Invoke(lastInterstitialPlacement);
    });
    sdk_ +=
        on.OnAdClickedEvent.Add([this](const std::string&, const Sdk::AdInfo&) { InterstitialClickedEvent_.Invoke(); });
    sdk_ += on.OnAdDisplayFailedEvent.Add([this](const std::string&, int, const Sdk::AdInfo&) {
        isAdShow = false;
        AdFailEvent_.Invoke();
        LoadInterstitial();
    });
    sdk_ += on.OnAdHiddenEvent.Add([this](const std::string&, const Sdk::AdInfo&) {
        // Cleared before the event, so handlers that read the flag see that no ad is showing.
        isAdShow = false;
        EndOfAdEvent_.Invoke();
        LoadInterstitial();
    });
    // Without automatic caching the first load waits for StartCachingInterstitial, but the
    // handlers above still load a new ad after each one shown.
    if (autoInterstitialCaching) LoadInterstitial();
}

void MediationProvider::InitializeBannerAds() {
    Sdk& sdk = this->sdk();
    Sdk::Callbacks& on = sdk.On(Format::Banner);
    sdk_ += on.OnAdClickedEvent.Add(
        [this](const std::string& adUnitId, const Sdk::AdInfo&) { ClickOnBannerEvent_.Invoke(adUnitId); });
    // A banner that fails to load tries again at its next refresh; nothing to tell the game.
    sdk_ += on.OnAdLoadFailedEvent.Add([](const std::string&, int) {});
    sdk.CreateBanner(bannerId, "BottomCenter");
    // Carries out a ShowBanner that came before the SDK was ready, unless HideBanner withdrew it
    // since.
    if (bannerWanted_) ShowBanner();
}

void MediationProvider::LoadRewardedAd() {
    GetVideoRequestEvent_.Invoke();
    sdk().LoadRewardedAd(videoId);
}

void MediationProvider::LoadInterstitial() {
    Sdk& sdk = this->sdk();
    // StartCachingInterstitial may come before the SDK is ready; the call is then dropped, with no
    // request event, and not kept for later.
    if (!sdk.IsInitialized()) return;
    sdk.LoadInterstitial(interstitialId);
    GetInterstitialRequestEvent_.Invoke();
}

platform::Routine MediationProvider::RetryAfter(double seconds, bool rewarded) {
    co_await platform::WaitForSecondsRealtime{static_cast<float>(seconds)};
    if (rewarded)
        LoadRewardedAd();
    else
        LoadInterstitial();
}

void MediationProvider::StartCachingInterstitial() {
    if (!autoInterstitialCaching) LoadInterstitial();
}

// The placement is ignored because one ad unit serves all of them; it matters only for showing and
// reporting.
bool MediationProvider::IsInterstitialReady(const std::string&) {
    Sdk& sdk = this->sdk();
    return sdk.IsInitialized() && sdk.IsInterstitialReady(interstitialId);
}

void MediationProvider::ShowAdWithLocation(const std::string& placement) {
    // Returns without raising an event, so a caller that waits for an end or failure must check
    // readiness first.
    if (!IsInterstitialReady(placement)) return;
    lastInterstitialPlacement = placement;
    sdk().ShowInterstitial(interstitialId, placement);
    isAdShow = true;
}

bool MediationProvider::IsVideoAvailable(const std::string&) {
    Sdk& sdk = this->sdk();
    return sdk.IsInitialized() && sdk.IsRewardedAdReady(videoId);
}

void MediationProvider::ShowVideo(const std::string& placement) {
    if (!IsVideoAvailable(placement)) {
        // The failure names the placement that asked, not the last video shown.
        StartCoroutine(VideoFailNextFrame(placement));
        return;
    }
    isVideoShowed = true;
    // Stored before the show call, because the display and failure handlers report this placement.
    lastVideoPlacement = placement;
    sdk().ShowRewardedAd(videoId, placement);
}

// Takes the placement by value: the coroutine outlives the call, and a reference to the caller's
// string could dangle. Waiting a frame lets ShowVideo return before the failure event is raised.
platform::Routine MediationProvider::VideoFailNextFrame(std::string placement) {
    co_await platform::NextFrame{};
    VideoFailEvent_.Invoke(placement);
}

platform::Routine MediationProvider::ReportVideoResult() {
    co_await platform::WaitForSecondsRealtime{VideoResultDelaySeconds};
    if (wasRewarded)
        VideoSuccessEvent_.Invoke();
    else
        VideoCaneceledEvent_.Invoke();
    // Reset for the next video, which would otherwise count as rewarded even when closed early.
    wasRewarded = false;
}

void MediationProvider::ShowBanner() {
    Sdk& sdk = this->sdk();
    // The kit's first banner request comes as the provider is created, before its SDK is up: kept for then, or
    // the banner would not appear until the game asked again.
    bannerWanted_ = true;
    if (!sdk.IsInitialized()) return;
    BannerShowEvent_.Invoke();
    sdk.ShowBanner(bannerId);
}

void MediationProvider::HideBanner() {
    Sdk& sdk = this->sdk();
    // Cleared even before the SDK is ready, so an early hide cancels a remembered show request.
    bannerWanted_ = false;
    if (!sdk.IsInitialized()) return;
    sdk.HideBanner(bannerId);
    BannerHideEvent_.Invoke();
}

}  // namespace Halvane::HyperCasual
