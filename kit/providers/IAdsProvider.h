#pragma once
// The kit's adapter over an ad-mediation SDK, as the start-up and the ad mechanisms use it: it keeps one
// interstitial and one rewarded video ready, shows them by placement, shows and hides the banner and passes the
// player's consent on. Its events are raised on the main thread.
#include <string>

#include "platform/core/Event.h"

namespace Halvane::HyperCasual {

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    virtual platform::Event<>& AdFailEvent() = 0;
    virtual platform::Event<>& EndOfAdEvent() = 0;
    virtual platform::Event<>& InterstitialCachedSuccessfulEvent() = 0;
    virtual platform::Event<>& InterstitialCachedFailEvent() = 0;
    virtual platform::Event<std::string>& InterstitialDisplayEvent() = 0;
    virtual platform::Event<>& InterstitialClickedEvent() = 0;
    virtual platform::Event<>& GetInterstitialRequestEvent() = 0;
    virtual platform::Event<>& VideoCachedSuccessfulEvent() = 0;
    virtual platform::Event<>& VideoCachedFailEvent() = 0;
    virtual platform::Event<std::string>& VideoDisplayEvent() = 0;
    virtual platform::Event<>& VideoSuccessEvent() = 0;
    virtual platform::Event<std::string>& VideoFailEvent() = 0;
    virtual platform::Event<>& VideoCaneceledEvent() = 0;
    virtual platform::Event<>& VideoClickEvent() = 0;
    virtual platform::Event<>& GetVideoRequestEvent() = 0;
    virtual platform::Event<>& BannerShowEvent() = 0;
    virtual platform::Event<>& BannerHideEvent() = 0;
    virtual platform::Event<>& BannerIsNotShownEvent() = 0;
    virtual platform::Event<std::string>& ClickOnBannerEvent() = 0;

    virtual void Initialize(bool autoInterstitialCaching) = 0;
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void StartCachingInterstitial() = 0;
    virtual bool IsInterstitialReady(const std::string& placement) = 0;
    virtual void ShowAdWithLocation(const std::string& placement) = 0;
    virtual bool IsVideoAvailable(const std::string& placement) = 0;
    virtual bool IsVideoShowed() = 0;
    virtual void ShowVideo(const std::string& placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace Halvane::HyperCasual
