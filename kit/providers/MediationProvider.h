#pragma once
// What the kit's ads providers share over an ads SDK: one interstitial and one rewarded video kept loaded (failed
// loads retried with a growing delay), shown by placement, the bottom banner shown and hidden, and the rewarded
// outcome reported half a second after the video hides. Each provider says which SDK it drives, reads its own
// ad-unit ids and prepares the SDK (consent, keys) before it initialises; paid impressions go to OnAdRevenuePaid.
#include <memory>
#include <string>

#include "kit/providers/IAdsProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/sdk/SandboxMediation.h"

namespace Halvane::HyperCasual {

class MediationProvider : public platform::Behaviour, public IAdsProvider {
public:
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
    bool isProviderEnable = true, isVideoEnable = true, isBannerEnable = true;

    // The wait before the next load after `attempt` consecutive failures.
    static double RetryDelaySeconds(float attempt);

#define MEDIATION_PROVIDER_EVENT(name, ...)                           \
    platform::Event<__VA_ARGS__>& name() override { return name##_; } \
                                                                      \
private:                                                              \
    platform::Event<__VA_ARGS__> name##_;                             \
                                                                      \
public:
    ADS_PROVIDER_EVENTS(MEDIATION_PROVIDER_EVENT)
#undef MEDIATION_PROVIDER_EVENT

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

protected:
    using Sdk = platform::SandboxMediation;

    virtual Sdk& sdk() const = 0;
    // Fills videoId, interstitialId and bannerId.
    virtual void ReadAdUnitIds() = 0;
    // Consent, keys and ids, before the SDK initialises.
    virtual void PrepareSdk() = 0;
    virtual void OnAdRevenuePaid(const Sdk::AdInfo& info) = 0;

private:
    void OnSdkInitialized();
    void InitializeRewardedAds();
    void InitializeInterstitialAds();
    void InitializeBannerAds();
    void LoadRewardedAd();
    void LoadInterstitial();
    platform::Routine RetryAfter(double seconds, bool rewarded);
    platform::Routine VideoFailNextFrame(std::string placement);
    platform::Routine ReportVideoResult();

    bool bannerWanted_ = false;  // shown or asked for before the SDK was up, and not hidden since
    platform::Subscription sdkInitialized_;
    platform::SubscriptionSet sdk_;
};

}  // namespace Halvane::HyperCasual
