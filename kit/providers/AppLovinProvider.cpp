#include "kit/providers/AppLovinProvider.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "kit/QXSDK.h"
#include "kit/providers/AdImpressionTracker.h"
#include "kit/providers/AdsProviderFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/sdk/SandboxAttribution.h"
#include "platform/sdk/SandboxFacebook.h"

namespace Halvane::HyperCasual {

using Format = platform::SandboxMediation::Format;

double AppLovinProvider::RetryDelaySeconds(float attempt) { return std::pow(2.0, attempt * 0.5); }

void AppLovinProvider::Register() {
    AdsProviderFactory::Register(AndroidUtils::Storefront::GooglePlayStore, [](platform::GameObject& root) {
        auto& child = platform::GameObject::Create(ObjectName, &root.transform());
        return static_cast<IAdsProvider*>(&child.AddComponent<AppLovinProvider>());
    });
}

void AppLovinProvider::Initialize(bool autoCaching) {
    auto& trackerObject = platform::GameObject::Create(AdImpressionTracker::ObjectName, &transform());
    AdImpressionTracker& tracker = trackerObject.AddComponent<AdImpressionTracker>();
    tracker.Load();
    impressionTracker = &tracker;

    autoInterstitialCaching = autoCaching;
    videoId = QXSDK::GetLocalParameter("applovin_video_id");
    interstitialId = QXSDK::GetLocalParameter("applovin_interstitial_id");
    bannerId = QXSDK::GetLocalParameter("applovin_banner_id");

    Sdk& sdk = Sdk::Instance();
    if (consent) platform::SandboxFacebook::SetDataProcessingOptions({});
    sdk.SetHasUserConsent(consent);
    sdk.SetDoNotSell(!consent);

    // The attribution SDK's id for this installation ties ad revenue to the install.
    sdk.SetUserId(platform::SandboxAttribution::getInstance().getAppsFlyerId());
    sdk.SetSdkKey(QXSDK::GetLocalParameter("AppLovin_id"));
    sdkInitialized_ = sdk.OnSdkInitializedEvent().Add([this] { OnSdkInitialized(); });
    sdk.InitializeSdk();
}

void AppLovinProvider::OnSdkInitialized() {
    sdkInitialized_.Reset();
    Sdk& sdk = Sdk::Instance();
    for (Format format : {Format::Interstitial, Format::Rewarded, Format::Banner, Format::RewardedInterstitial})
        sdk_ += sdk.On(format).OnAdRevenuePaidEvent.Add(
            [this](const std::string&, const Sdk::AdInfo& info) { OnAdRevenuePaid(info); });
    InitializeRewardedAds();
    InitializeInterstitialAds();
    InitializeBannerAds();
}

void AppLovinProvider::InitializeRewardedAds() {
    Sdk::Callbacks& on = Sdk::Instance().On(Format::Rewarded);
    sdk_ += on.OnAdLoadedEvent.Add([this](const std::string&, const Sdk::AdInfo&) {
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
        StartCoroutine(ReportVideoResult());
    });
    LoadRewardedAd();
}

void AppLovinProvider::InitializeInterstitialAds() {
    Sdk::Callbacks& on = Sdk::Instance().On(Format::Interstitial);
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
        isAdShow = false;
        EndOfAdEvent_.Invoke();
        LoadInterstitial();
    });
    if (autoInterstitialCaching) LoadInterstitial();
}

void AppLovinProvider::InitializeBannerAds() {
    Sdk& sdk = Sdk::Instance();
    Sdk::Callbacks& on = sdk.On(Format::Banner);
    sdk_ += on.OnAdClickedEvent.Add(
        [this](const std::string& adUnitId, const Sdk::AdInfo&) { ClickOnBannerEvent_.Invoke(adUnitId); });
    // A banner that fails to load tries again at its next refresh; nothing to tell the game.
    sdk_ += on.OnAdLoadFailedEvent.Add([](const std::string&, int) {});
    sdk.CreateBanner(bannerId, "BottomCenter");
}

void AppLovinProvider::LoadRewardedAd() {
    GetVideoRequestEvent_.Invoke();
    Sdk::Instance().LoadRewardedAd(videoId);
}

void AppLovinProvider::LoadInterstitial() {
    Sdk& sdk = Sdk::Instance();
    if (!sdk.IsInitialized()) return;
    sdk.LoadInterstitial(interstitialId);
    GetInterstitialRequestEvent_.Invoke();
}

platform::Routine AppLovinProvider::RetryAfter(double seconds, bool rewarded) {
    co_await platform::WaitForSecondsRealtime{static_cast<float>(seconds)};
    if (rewarded)
        LoadRewardedAd();
    else
        LoadInterstitial();
}

void AppLovinProvider::StartCachingInterstitial() {
    if (!autoInterstitialCaching) LoadInterstitial();
}

bool AppLovinProvider::IsInterstitialReady(const std::string&) {
    Sdk& sdk = Sdk::Instance();
    return sdk.IsInitialized() && sdk.IsInterstitialReady(interstitialId);
}

void AppLovinProvider::ShowAdWithLocation(const std::string& placement) {
    if (!IsInterstitialReady(placement)) return;
    lastInterstitialPlacement = placement;
    Sdk::Instance().ShowInterstitial(interstitialId, placement);
    isAdShow = true;
}

bool AppLovinProvider::IsVideoAvailable(const std::string&) {
    Sdk& sdk = Sdk::Instance();
    return sdk.IsInitialized() && sdk.IsRewardedAdReady(videoId);
}

void AppLovinProvider::ShowVideo(const std::string& placement) {
    if (!IsVideoAvailable(placement)) {
        // The failure names the placement that asked, not the last video shown.
        StartCoroutine(VideoFailNextFrame(placement));
        return;
    }
    isVideoShowed = true;
    lastVideoPlacement = placement;
    Sdk::Instance().ShowRewardedAd(videoId, placement);
}

platform::Routine AppLovinProvider::VideoFailNextFrame(std::string placement) {
    co_await platform::NextFrame{};
    VideoFailEvent_.Invoke(placement);
}

platform::Routine AppLovinProvider::ReportVideoResult() {
    co_await platform::WaitForSecondsRealtime{VideoResultDelaySeconds};
    if (wasRewarded)
        VideoSuccessEvent_.Invoke();
    else
        VideoCaneceledEvent_.Invoke();
    wasRewarded = false;
}

void AppLovinProvider::ShowBanner() {
    Sdk& sdk = Sdk::Instance();
    if (!sdk.IsInitialized()) return;
    BannerShowEvent_.Invoke();
    sdk.ShowBanner(bannerId);
}

void AppLovinProvider::HideBanner() {
    Sdk& sdk = Sdk::Instance();
    if (!sdk.IsInitialized()) return;
    sdk.HideBanner(bannerId);
    BannerHideEvent_.Invoke();
}

void AppLovinProvider::OnAdRevenuePaid(const Sdk::AdInfo& info) {
    if (QXSDK::GetParameter(DisableImpressionDataKey) != "TRUE" && impressionTracker.get())
        impressionTracker->Increase(info.revenue);
    QXSDK::SendEvent("ad_impression", {{"ad_platform", "appLovinMAX"},
                                       {"ad_source", info.networkName},
                                       {"ad_format", info.placement},
                                       {"ad_unit_name", info.adUnitId},
                                       {"currency", "USD"},
                                       {"value", info.revenue}});
}

}  // namespace Halvane::HyperCasual
