#pragma once
// The ads provider over the mediation SDK of the Google Play build: keeps one interstitial and one rewarded video
// loaded (retrying failed loads with a growing delay), shows them by placement, shows and hides the bottom banner,
// passes the player's consent on, and turns every paid impression into analytics revenue data.
#include <memory>
#include <string>

#include "kit/providers/IAdsProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/sdk/SandboxMediation.h"

namespace Halvane::HyperCasual {

class AdImpressionTracker;

class AppLovinProvider : public platform::Behaviour, public IAdsProvider {
public:
    static constexpr const char* ObjectName = "AppLovinProvider";
    static constexpr const char* AdMediationName = "AppLovinMAX";
    static constexpr const char* DisableImpressionDataKey = "QXSDK_DISABLE_SENDING_IMPRESSION_DATA_IS";
    static constexpr float VideoResultDelaySeconds = 0.5f;

    std::string videoId, interstitialId, bannerId;
    bool consent = false;
    bool autoInterstitialCaching = true;
    bool isVideoShowed = false;
    bool wasRewarded = false;
    bool isAdShow = false;
    std::string lastVideoPlacement, lastInterstitialPlacement;
    float retryAttempt = 0;
    float retryInterstitialAttempt = 0;
    platform::Ref<AdImpressionTracker> impressionTracker;
    bool isProviderEnable = true, isVideoEnable = true, isBannerEnable = true;

    // The wait before the next load after `attempt` consecutive failures.
    static double RetryDelaySeconds(float attempt);
    // Registers this provider as the Google Play storefront's.
    static void Register();

#define APPLOVIN_PROVIDER_EVENT(name, ...)                            \
    platform::Event<__VA_ARGS__>& name() override { return name##_; } \
                                                                      \
private:                                                              \
    platform::Event<__VA_ARGS__> name##_;                             \
                                                                      \
public:
    APPLOVIN_PROVIDER_EVENT(AdFailEvent)
    APPLOVIN_PROVIDER_EVENT(EndOfAdEvent)
    APPLOVIN_PROVIDER_EVENT(InterstitialCachedSuccessfulEvent)
    APPLOVIN_PROVIDER_EVENT(InterstitialCachedFailEvent)
    APPLOVIN_PROVIDER_EVENT(InterstitialDisplayEvent, std::string)
    APPLOVIN_PROVIDER_EVENT(InterstitialClickedEvent)
    APPLOVIN_PROVIDER_EVENT(GetInterstitialRequestEvent)
    APPLOVIN_PROVIDER_EVENT(VideoCachedSuccessfulEvent)
    APPLOVIN_PROVIDER_EVENT(VideoCachedFailEvent)
    APPLOVIN_PROVIDER_EVENT(VideoDisplayEvent, std::string)
    APPLOVIN_PROVIDER_EVENT(VideoSuccessEvent)
    APPLOVIN_PROVIDER_EVENT(VideoFailEvent, std::string)
    APPLOVIN_PROVIDER_EVENT(VideoCaneceledEvent)
    APPLOVIN_PROVIDER_EVENT(VideoClickEvent)
    APPLOVIN_PROVIDER_EVENT(GetVideoRequestEvent)
    APPLOVIN_PROVIDER_EVENT(BannerShowEvent)
    APPLOVIN_PROVIDER_EVENT(BannerHideEvent)
    APPLOVIN_PROVIDER_EVENT(BannerIsNotShownEvent)
    APPLOVIN_PROVIDER_EVENT(ClickOnBannerEvent, std::string)
#undef APPLOVIN_PROVIDER_EVENT

    void Initialize(bool autoInterstitialCaching) override;
    void SetConsent(bool hasConsent) override { consent = hasConsent; }
    void StartCachingInterstitial() override;
    bool IsInterstitialReady(const std::string& placement) override;
    void ShowAdWithLocation(const std::string& placement) override;
    bool IsVideoAvailable(const std::string& placement) override;
    bool IsVideoShowed() override { return isVideoShowed; }
    void ShowVideo(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;

private:
    using Sdk = platform::SandboxMediation;

    void OnSdkInitialized();
    void InitializeRewardedAds();
    void InitializeInterstitialAds();
    void InitializeBannerAds();
    void LoadRewardedAd();
    void LoadInterstitial();
    void OnAdRevenuePaid(const Sdk::AdInfo& info);
    platform::Routine RetryAfter(double seconds, bool rewarded);
    platform::Routine VideoFailNextFrame(std::string placement);
    platform::Routine ReportVideoResult();

    platform::Subscription sdkInitialized_;
    platform::SubscriptionSet sdk_;
};

}  // namespace Halvane::HyperCasual
